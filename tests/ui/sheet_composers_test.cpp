// The desktop's composer sheets: what they show, and that only a message the system took counts
// as sent.
#include "ui/sheet_composers.h"

#include <gtest/gtest.h>

#include <set>

#include "share/t_shareclass.h"
#include "support/game_fixture.h"
#include "ui/overlays.h"

namespace glimora::testing {
namespace {

// Stands in for the desktop programs that would take a message, so the composer sheets can be
// tested without starting any. A share call opens a sheet through the composers service, the
// player's answer decides whether the draft is handed over, and the value returned here decides
// whether it counts as sent. Drafts are logged before that value is returned, so a refused one
// still leaves an entry.
class RecordingHandoff : public platform::SystemHandoff {
 public:
  bool available(std::string_view kind) override { return !missing.count(std::string(kind)); }
  bool tweet(const platform::TweetDraft& d) override { return log.push_back("tweet " + d.message), takes; }
  bool sms(const platform::SmsDraft& d) override { return log.push_back("sms " + d.body), takes; }
  bool email(const platform::MailDraft& d) override { return log.push_back("email " + d.subject), takes; }
  std::set<std::string> missing;
  bool takes = true;
  std::vector<std::string> log;
};

class SheetComposersTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    start();
    // Share calls such as postToTwitter reach the composer through this service pointer, so it
    // must point at these sheets before a test shares anything.
    platform::services().composers = &sheets;
  }
  std::string shown() { return statusOnShow() ? joinedTexts(statusOnShow()) : ""; }
  // Must stay declared before sheets, which is constructed from it. Tests change its settings
  // afterwards and expect the sheets to follow.
  RecordingHandoff handoff;
  SheetComposers sheets{handoff};
};

TEST_F(SheetComposersTest, TheSheetShowsWhatWillBeSent) {
  // The body is an HTML link whose address and visible text are the same. The sheet has to show
  // the address without its tags, and the picture by its file name without the folder.
  sendEmail(R"(Look: <a href="https://go.example.com/g">https://go.example.com/g</a>)", "Stuck",
            ShareFile{"images/bgr.jpg"});
  ASSERT_TRUE(sheets.open());
  const std::string all = joinedTexts(find("composer"));
  for (const std::string& part :
       {lang.get("composer_email"), std::string("Look:"), std::string("https://go.example.com/g"),
        lang.get("composer_subject") + ": Stuck", lang.get("composer_picture") + ": bgr.jpg",
        lang.get("composer_send"), lang.get("composer_cancel")})
    EXPECT_NE(all.find(part), std::string::npos) << part << " in: " << all;
  EXPECT_EQ(all.find("<a"), std::string::npos) << "no markup on the sheet";
}

TEST_F(SheetComposersTest, OnlyAMessageTheSystemTookCountsAsSent) {
  struct Case {
    const char* name;
    bool takes;
    std::function<void()> answer;
    int completions;
    const char* status;  // key, or ""
  };
  // Only the first row completes. A send that the system refuses ends like a cancel, with no
  // completion and the error status.
  const Case cases[] = {
      {"send", true, [this] { tapOn(find("composer_button1")); }, 1, ""},
      {"the browser would not start", false, [this] { tapOn(find("composer_button1")); }, 0, "tweeterror"},
      {"cancel", true, [this] { tapOn(find("composer_button2")); }, 0, "tweeterror"},
      {"Escape", true, [this] { key("Escape"); }, 0, "tweeterror"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    handoff.takes = c.takes;
    handoff.log.clear();
    // Clears the status left by the previous row; otherwise an old error text could satisfy this
    // row's check.
    if (auto s = statusOnShow()) s->removeSelf();
    int sent = 0;
    postToTwitter("Guess my word!", {}, [&] { ++sent; });
    ASSERT_TRUE(sheets.open());
    c.answer();
    advance(kFrameMs);
    EXPECT_FALSE(sheets.open());
    EXPECT_EQ(sent, c.completions);
    EXPECT_EQ(shown(), *c.status ? makeUppercase(lang.get(c.status)) : "");
    // The refused send is expected in the log too: it was handed over and turned down, whereas
    // cancel and Escape never reach the handoff.
    EXPECT_EQ(handoff.log.empty(), std::string(c.name) == "cancel" || std::string(c.name) == "Escape");
  }
}

TEST_F(SheetComposersTest, AKindTheDesktopCannotHandOnIsNotAvailable) {
  handoff.missing = {"sms", "email"};
  EXPECT_FALSE(postSMS("hi"));
  EXPECT_FALSE(sheets.open());
  sendEmail("hi");
  EXPECT_FALSE(sheets.open());
  // The missing mail program is reported as a status text, read after a frame; the SMS call above
  // reports its failure through its return value.
  advance(kFrameMs);
  EXPECT_EQ(shown(), makeUppercase(lang.get("noemail")));
}

TEST_F(SheetComposersTest, TheSheetIsModal) {
  postSMS("hi");
  tapOn(menu()->buttons.at("play"));
  advance(600);
  EXPECT_FALSE(session());
  // Answers the sheet directly, without a tap. That it succeeds shows the tap on the menu beneath
  // did not close the sheet, and the single log entry below shows it sent nothing either.
  EXPECT_TRUE(sheets.answer("sent"));
  advance(kFrameMs);
  EXPECT_EQ(handoff.log, std::vector<std::string>{"sms hi"});
}

}  // namespace
}  // namespace glimora::testing
