// Analytics events, JSON and file helpers, share-text placeholders and the shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "shell/config.h"
#include "ui/t_general.h"
#include "ui/ui_fixture.h"

namespace {

using glimora::options;

// Checks the general helpers by what they return and by what they leave behind: events in the
// analytics double, lines in the console recorder, files in the documents folder and an open
// alert. The fixture resets the options around each test, so a test may overwrite links and build
// settings without restoring them. Console text only accumulates within a test, so a search that
// an earlier line could satisfy has to start from a remembered offset.
class MessagesTest : public UiFixture {};

TEST_F(MessagesTest, TrackEventGoesToAnalyticsOnlyInReleaseBuildsOnADevice) {
  struct Case {
    bool release, simulator, wired;
    bool sent;
  };
  // The first row meets all three conditions and each later row breaks exactly one, so every
  // condition is shown to block sending by itself.
  const Case cases[] = {
      {true, false, true, true},
      {false, false, true, false},  // development build: console only
      {true, true, true, false},    // the simulator: console only
      {true, false, false, false},  // no analytics service
  };
  for (const auto& c : cases) {
    analytics.events.clear();
    options().releaseBuild = c.release;
    device.simulator = c.simulator;
    platform::services().analytics = c.wired ? &analytics : nullptr;
    // Every row tracks the same event, so searching from the current end keeps a line logged by an
    // earlier row from counting for this one.
    const size_t before = console().size();
    // The result is true even when the event only reaches the console; it does not tell whether
    // analytics received it.
    EXPECT_TRUE(glimora::trackEvent("wonWord", "game"));
    const bool logged = console().find("game_wonWord", before) != std::string::npos;
    EXPECT_EQ(analytics.events,
              c.sent ? std::vector<std::string>{"game_wonWord"} : std::vector<std::string>{});
    // Exactly one of the two outputs gets the event: a sent event is not logged, and an unsent one
    // is.
    EXPECT_EQ(logged, !c.sent) << c.release << c.simulator << c.wired;
  }
}

TEST_F(MessagesTest, TrackEventNamesAndCategories) {
  EXPECT_FALSE(glimora::trackEvent(""));  // no name: nothing at all
  EXPECT_TRUE(glimora::trackEvent("x"));
  EXPECT_TRUE(glimora::trackEvent("y", ""));
  EXPECT_TRUE(glimora::trackEvent(10, "level"));
  EXPECT_TRUE(glimora::trackEvent(2.5));
  // Four entries for five calls, as the empty name left none. A missing category and an empty one
  // both become "misc", and numbers are written without padding: 10 gives "10" and 2.5 gives
  // "2.5".
  EXPECT_EQ(analytics.events, (std::vector<std::string>{"misc_x", "misc_y", "level_10", "misc_2.5"}));
}

TEST_F(MessagesTest, GetJsonNeverThrows) {
  // With true as second argument the string is parsed as JSON itself; without it, as further down,
  // the string is a file name.
  auto list = glimora::getJson("[1,2]", true);
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, nlohmann::json::array({1, 2}));
  EXPECT_NE(console().find("Parsed JSON correctly!"), std::string::npos);

  // A cut-off array, empty text, a key without a value and bytes that are not valid UTF-8 each
  // give an empty result instead of an exception.
  for (const char* broken : {"[1,", "", "{\"a\":}", "\xff\xfe"}) {
    EXPECT_FALSE(glimora::getJson(broken, true)) << broken;
  }
  EXPECT_NE(console().find("Error parsing JSON"), std::string::npos);

  EXPECT_FALSE(glimora::getJson("no/such/file.json"));
  auto fonts = glimora::getJson("fonts/fonts.json");  // a resource file
  ASSERT_TRUE(fonts);
  EXPECT_TRUE(fonts->is_object());
}

TEST_F(MessagesTest, JsonFileReadsFromTheGivenDirectory) {
  ASSERT_TRUE(files->writeWhole("feed.json", "{\"v\":1}", platform::Dir::Documents));
  // The file's text comes back as written, not parsed. The same name without a directory finds
  // nothing, so the documents folder is not searched as a fallback.
  EXPECT_EQ(glimora::jsonFile("feed.json", platform::Dir::Documents), "{\"v\":1}");
  EXPECT_FALSE(glimora::jsonFile("feed.json"));  // not a resource
}

TEST_F(MessagesTest, CheckIfFileExistsReportsEitherWay) {
  EXPECT_FALSE(glimora::checkIfFileExists("missing.jpg", platform::Dir::Documents));
  EXPECT_TRUE(glimora::checkIfFileExists("fonts/fonts.json"));
  // No name: the directory itself, which the sharing code counts on.
  EXPECT_TRUE(glimora::checkIfFileExists("", platform::Dir::Documents));
  // Each check also records one event, hit or miss, in call order, so an extra call to this helper
  // changes what analytics receives.
  EXPECT_EQ(analytics.events,
            (std::vector<std::string>{"filehandling_FileDoesNOTExist", "filehandling_FileExists",
                                      "filehandling_FileExists"}));
}

TEST_F(MessagesTest, ReplaceMessageFillsEveryPlaceholder) {
  auto& o = options();
  o.appUrl = "https://g.example/app";
  o.twitterUrl = "https://g.example/tw";
  o.fbUrl = "https://g.example/fb";
  o.smsAppUrliOS = "https://g.example/sms";
  o.smsAppUrlAndroid = "";  // not configured on this platform
  struct Case {
    const char* text;
    std::string plain, html;
  };
  const Case cases[] = {
      {"XTITLEX and XTITLEX", "Glimora and Glimora", "Glimora and Glimora"},
      {"XTWITTERINKX XTWITTERLINKX", "https://g.example/tw https://g.example/tw",
       "<a href=\"https://g.example/tw\">https://g.example/tw</a> "
       "<a href=\"https://g.example/tw\">https://g.example/tw</a>"},
      {"[XSMSLINKIOSX|XSMSLINKANDROIDX]", "[https://g.example/sms|]", "[XSMSLINKIOSX|XSMSLINKANDROIDX]"},
      {"XFBLINKX", "https://g.example/fb", "<a href=\"https://g.example/fb\">https://g.example/fb</a>"},
      {"no marks", "no marks", "no marks"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(glimora::replaceMessage(c.text), c.plain) << c.text;
    EXPECT_EQ(glimora::replaceMessageAHref(c.text), c.html) << c.text;
  }
  // An unconfigured link becomes nothing, in HTML too (no empty anchor).
  o.appUrliOS = "";
  EXPECT_EQ(glimora::replaceMessage("<XITUNESLINKX>"), "<>");
  EXPECT_EQ(glimora::replaceMessageAHref("<XITUNESLINKX>"), "<>");
  // The default text is the tell-a-friend message.
  const std::string told = glimora::replaceMessage();
  EXPECT_NE(told.find("Glimora"), std::string::npos);
  // The pieces join to XTITLEX; finding it would mean the title mark was left unfilled.
  EXPECT_EQ(told.find('X' + std::string("TITLEX")), std::string::npos);
}

TEST(BuildLinks, HoldNothingThatBreaksAnAnchorOrAShareText) {
  // The links go into href="..." of mail bodies unescaped, so they are checked here instead.
  using L = glimora::config::PlatformLinks;
  // Pointers to members let one loop read the same seven links from both platform tables, fourteen
  // checks in all. A link added to the struct is checked only once it is listed here.
  const std::string_view L::*links[] = {&L::appUrl,       &L::appUrliOS,        &L::appUrlAndroid,
                                        &L::smsAppUrliOS, &L::smsAppUrlAndroid, &L::fbUrl,
                                        &L::twitterUrl};
  for (const L* platform : {&glimora::config::ios, &glimora::config::android})
    for (auto link : links) {
      std::string_view v = platform->*link;
      // A double quote would end the href value, angle brackets and an ampersand have meaning in
      // HTML, and a space or line feed would cut the link short in plain text. An empty link
      // passes.
      EXPECT_EQ(v.find_first_of("\"<>& \n"), std::string_view::npos) << v;
    }
}

TEST_F(MessagesTest, ShuffleWithinOneSecondRepeatsItself) {
  std::vector<int> a(20), b(20);
  std::iota(a.begin(), a.end(), 0);
  std::iota(b.begin(), b.end(), 0);
  glimora::shuffle(a);
  glimora::shuffle(b);
  EXPECT_EQ(a, b);  // reseeded from the same whole second
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> all(20);
  std::iota(all.begin(), all.end(), 0);
  // Sorting gives back 0 to 19, so the shuffle lost and duplicated nothing; the next check shows
  // that it did move something.
  EXPECT_EQ(sorted, all);
  EXPECT_NE(a, all);

  std::vector<int> later = all;
  // A full 1000 ms always crosses into another whole second. The list starts in the same order as
  // a did, so only the seed can make the results differ.
  advance(1000);  // the next second starts from another state
  glimora::shuffle(later);
  EXPECT_NE(later, a);

  std::vector<std::string> one{"x"}, none;
  // Lists of one and zero elements have nothing to swap and must pass through unharmed.
  glimora::shuffle(one);
  glimora::shuffle(none);
  EXPECT_EQ(one, std::vector<std::string>{"x"});
}

TEST_F(MessagesTest, DebugAlertHasOneOkButton) {
  glimora::debugAlert("hello");
  // Stops the test when no alert is open, because the checks below dereference this pointer.
  ASSERT_NE(alerts.open(), nullptr);
  EXPECT_EQ(alerts.open()->title, "Debug");
  EXPECT_EQ(alerts.open()->message, "hello");
  EXPECT_EQ(alerts.open()->buttons, std::vector<std::string>{"OK"});
}

}  // namespace
