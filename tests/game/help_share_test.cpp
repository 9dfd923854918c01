/*
 * Checks that sharing a puzzle sends a picture cleared of its controls and leaves the game screen
 * as it was. The capture service is wrapped, so that the scene is read into `seen` at the instant
 * of the capture and the call then goes on to the recording double. A test can therefore compare
 * three states: before the tap, during the capture and afterwards. What leaves the game is read
 * from the recorded mail drafts, alerts and Facebook logins, some of which need a short advance of
 * the clock before they appear.
 */
#include "game/help_share.h"

#include <filesystem>

#include "app/startup.h"
#include "game/hints.h"
#include "game/question_fixture.h"
#include "screens/top_bar.h"

namespace glimora {
namespace {

// What the screen showed at the moment of the capture, read off the scene.
struct Seen {
  // The defaults are the opposite of what a share picture must show, so a field that look() left
  // unset would fail the test instead of passing by accident.
  bool bar = true, hints = true, keyboard = true, zoom = true, badge = true;
  bool logo = false;
  std::vector<std::string> texts;
  float boardY = 0;
  std::string board;
};

class HelpShareTest : public QuestionFixture {
 protected:
  // Records the scene, then lets the recording double write its small JPEG.
  class SceneCapture : public platform::ScreenCapture {
   public:
    explicit SceneCapture(HelpShareTest& t) : t_(t) {}
    bool captureJpeg(const std::filesystem::path& file) override {
      // The scene is read before the double is called, while it is still arranged for the picture.
      // The double's result is handed back as it is, so setting capture.result to false reaches
      // the sharing code as a failed capture.
      t_.seen.push_back(t_.look());
      return t_.capture.captureJpeg(file);
    }

   private:
    HelpShareTest& t_;
  };

  void SetUp() override {
    QuestionFixture::SetUp();
    // Set after the base set-up, so that this wrapper is the capture service in place when a test
    // opens its question.
    platform::services().capture = &sceneCapture;
  }

  static bool hasImage(const engine::ObjectPtr& o, const std::string& part) {
    // A hidden object ends the search of its whole branch: an image inside an invisible group does
    // not count as shown, even if its own flag says visible.
    if (!o || !o->isVisible) return false;
    if (o->kind() == engine::Kind::Image)
      return static_cast<engine::Image&>(*o).path().find(part) != std::string::npos;
    if (o->kind() == engine::Kind::Group)
      for (auto& c : static_cast<engine::Group&>(*o).children())
        if (hasImage(c, part)) return true;
    return false;
  }

  Seen look() {
    Seen s;
    s.bar = mg->bar->worldVisible();
    s.hints = q->hg()->worldVisible();
    s.keyboard = q->kb()->worldVisible();
    s.zoom = q->z()->worldVisible();
    s.badge = q->badge()->worldVisible();
    // Both this search and the text search start at the question, so a logo or text elsewhere on
    // the stage is not counted.
    s.logo = hasImage(q, "bar_logo_");
    texts(q, s.texts);
    s.boardY = q->wc()->y;
    s.board = board();
    return s;
  }
  bool seenText(const Seen& s, const std::string& part) {
    for (auto& t : s.texts)
      if (t.find(part) != std::string::npos) return true;
    return false;
  }
  // at() throws when the service has no button, so a missing button fails the test at the tap.
  void share(const std::string& service) { tap(*q->hg()->shareButtons.at(service)); }
  std::filesystem::path picture() { return files->path(kSharePicture, platform::Dir::Temporary); }

  SceneCapture sceneCapture{*this};
  std::vector<Seen> seen;
};

TEST_F(HelpShareTest, TheSharePictureShowsThePuzzleAndNothingToPlayWith) {
  open(1);
  const std::string w = q->wordNoSpace();
  // Two letters are placed first, so that the picture has to show a partly filled board; an empty
  // board would not prove that the player's letters are kept.
  typeTiles(w.substr(0, 2));
  const std::string placed = board();
  const float boardY = q->wc()->y;
  share("email");
  ASSERT_EQ(seen.size(), 1u);
  const Seen& s = seen[0];
  EXPECT_FALSE(s.bar);
  EXPECT_FALSE(s.hints);
  EXPECT_FALSE(s.keyboard);
  EXPECT_FALSE(s.zoom);
  EXPECT_FALSE(s.badge);
  EXPECT_TRUE(s.logo);
  EXPECT_TRUE(seenText(s, "What's this?"));
  EXPECT_TRUE(seenText(s, "Play Glimora")) << "the invitation with its title filled in";
  EXPECT_FALSE(seenText(s, "http://"));
  EXPECT_FLOAT_EQ(s.boardY, 444);
  EXPECT_EQ(s.board, placed) << "the letters placed so far";

  // Back to the normal screen at once, and the picture went out with the mail.
  const Seen after = look();
  EXPECT_TRUE(after.bar && after.hints && after.keyboard && after.zoom && after.badge);
  EXPECT_FALSE(after.logo);
  EXPECT_FLOAT_EQ(after.boardY, boardY);
  EXPECT_TRUE(std::filesystem::exists(picture()));
  EXPECT_FALSE(std::filesystem::exists(picture().string() + ".part"));
  advance(50);
  ASSERT_FALSE(composers.drafts().empty());
  const auto& mail = composers.drafts().back();
  EXPECT_EQ(mail.kind, "email");
  EXPECT_TRUE(mail.isHtml);
  EXPECT_NE(mail.subject.find("Glimora"), std::string::npos);
  ASSERT_TRUE(mail.attachment);
  EXPECT_EQ(mail.attachment->filename(), kSharePicture);
}

TEST_F(HelpShareTest, AZoomedOutLevelKeepsItsZoomControlHidden) {
  open(1);
  q->z()->zoomOut();
  advance(600);
  // The control must already be hidden before the share, or the next check would prove nothing.
  // After the capture each control has to return to its earlier state: the zoom control stays
  // hidden while the keyboard comes back.
  ASSERT_FALSE(q->z()->isVisible);
  share("email");
  EXPECT_FALSE(q->z()->isVisible);
  EXPECT_TRUE(q->kb()->isVisible);
}

TEST_F(HelpShareTest, AFailedCaptureSendsNothing) {
  capture.result = false;
  open(1);
  share("email");
  share("facebook");
  advance(50);
  EXPECT_TRUE(composers.drafts().empty());
  EXPECT_EQ(alerts.alerts().size(), 0u);
  EXPECT_FALSE(std::filesystem::exists(picture()));
  EXPECT_TRUE(q->kb()->isVisible);
}

TEST_F(HelpShareTest, TheFacebookExplanationComesUntilItIsAccepted) {
  open(1);
  struct Step {
    std::string how;  // how the alert is answered: "cancel", "dismiss", "ok", or "-" for no alert
    bool posts;
  };
  // The order matters, since each step starts from what the one before left stored. Cancel and
  // dismiss leave the explanation due and the login count at 0, "ok" accepts it and makes 1, and
  // the last step posts without an alert and makes 2.
  const Step steps[] = {{"cancel", false}, {"dismiss", false}, {"ok", true}, {"-", true}};
  size_t logins = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.how);
    const size_t alertsBefore = alerts.alerts().size();
    share("facebook");
    advance(50);
    if (step.how == "-") {
      EXPECT_EQ(alerts.alerts().size(), alertsBefore) << "no explanation once accepted";
    } else {
      ASSERT_TRUE(alerts.open());
      EXPECT_EQ(alerts.open()->title, lang.get("fbhint_headline"));
      EXPECT_EQ(alerts.open()->buttons,
                (std::vector<std::string>{lang.get("fbhint_cancel"), lang.get("fbhint_ok")}));
      // Alert buttons are numbered from 1 in the order of the list above: 1 is cancel, 2 is ok.
      if (step.how == "cancel") alerts.press(1);
      if (step.how == "dismiss") alerts.dismiss();
      if (step.how == "ok") alerts.press(2);
      advance(50);
    }
    EXPECT_EQ(db().isUnlocked("facebookhintbuttonpressed"), step.posts);
    if (step.posts) ++logins;
    EXPECT_EQ(facebook.logins.size(), logins);
    advance(4000);  // past any status message
  }

  // Across a restart: no explanation either.
  q.reset();
  // The acceptance has to survive in the stored boxes, so the game is closed and they are reopened
  // before the question is built again.
  shutDown();
  reopenBoxes();
  startGame();
  advance(700);
  readyToPlay();
  open(1);
  const size_t alertsBefore = alerts.alerts().size();
  share("facebook");
  advance(50);
  EXPECT_EQ(alerts.alerts().size(), alertsBefore);
  // The recorder keeps its entries across the restart, so the count goes from 2 to 3.
  EXPECT_EQ(facebook.logins.size(), logins + 1);
}

TEST_F(HelpShareTest, TheAndroidBuildHasNoShareButtons) {
  // The flag is set before open() because the buttons are made with the question; opening again
  // with it off brings both back.
  isAndroid = true;
  open(1);
  EXPECT_TRUE(q->hg()->shareButtons.empty());
  isAndroid = false;
  open(1);
  EXPECT_EQ(q->hg()->shareButtons.size(), 2u);
}

}  // namespace
}  // namespace glimora
