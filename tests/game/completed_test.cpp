// The screen past the last word: reached by solving word 299 or by a score past the end, its
// link and its restart.
#include "support/game_fixture.h"

namespace glimora::testing {
namespace {

class CompletedTest : public GameFixture {
 protected:
  // Gives null both when no session is open and when the session holds another screen, such as a
  // question, so a single ASSERT_TRUE on the result covers both cases.
  std::shared_ptr<CompletedGroup> completed() {
    auto s = session();
    return s ? std::dynamic_pointer_cast<CompletedGroup>(s->q) : nullptr;
  }
};

TEST_F(CompletedTest, SolvingTheLastWordLeadsHere) {
  useRealCatalogue();  // word 299 is the last one shipped
  start();
  // The score stands on the last word itself, so play() still opens a question that has to be
  // solved. The tests that store 300 land on the completed screen directly.
  db().updateScore("arcade", 299, true);
  db().updateCompletedScore("arcade", 299, true);
  play();
  skipTutorial();
  solve();
  // rfind with start position 0 can match only at the very beginning, so this is a prefix test: a
  // key holding the words further in gives npos and fails.
  EXPECT_EQ(winOverlay()->bonusTextKey.rfind("wintext_long_", 0), 0u);
  pressNext();
  auto c = completed();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->category, "arcade");
  EXPECT_EQ(soundCount("final_screen"), 1);
  EXPECT_EQ(eventCount("game_completedGategory"), 1);
  EXPECT_EQ(eventCount("game_completedGategory_arcade"), 1);
  EXPECT_TRUE(db().isUnlocked("completed_arcade"));
  const std::string shown = joinedTexts(c);
  EXPECT_NE(shown.find(makeUppercase(lang.get("completed_category_headline"))), std::string::npos);
  EXPECT_NE(shown.find(makeUppercase(lang.get("completed_category_resetbutton"))), std::string::npos);
  EXPECT_EQ(options().currentSlideType, "quiz");
  EXPECT_TRUE(topBar()->backIcon->isVisible);
}

TEST_F(CompletedTest, RestartPressedTwiceShowsWordOneOnceAndKeepsTheCompletedScore) {
  start();
  db().updateScore("arcade", 300, true);
  db().updateCompletedScore("arcade", 300, true);
  play();
  auto c = completed();
  ASSERT_TRUE(c);
  // Taken before the first tap, so the difference below counts only the questions that the restart
  // opens.
  const int questions = eventCount("game_newQuestion");
  tapOn(c->restartButton);
  const float restY = c->restartButton->y;
  // The second press is sent as separate phases because the button's y has to be read while the
  // finger is down. It comes before the slide is given time to finish, which is when a double
  // restart would show as a second question.
  touch(engine::TouchPhase::Began, cx, c->restartButton->worldBounds().yMin + 5);
  EXPECT_FLOAT_EQ(c->restartButton->y, restY) << "a used restart button no longer sinks";
  touch(engine::TouchPhase::Ended, cx, c->restartButton->worldBounds().yMin + 5);
  advance(kSlideMs + 50);
  EXPECT_EQ(eventCount("game_newQuestion") - questions, 1);
  EXPECT_EQ(eventCount("game_categoryReset"), 1);
  ASSERT_TRUE(question());
  EXPECT_EQ(question()->number(), 1);
  EXPECT_TRUE(question()->categoryIsComplete());
  EXPECT_TRUE(c->isRemoved());
  EXPECT_EQ(db().getScore("arcade"), 1);
  // Two scores are at work: the running one drops from 300 to 1, while the completed one stays at
  // 300 and makes word 1 count as part of a finished category.
  EXPECT_EQ(db().getCompletedScore("arcade"), 300);
  EXPECT_TRUE(db().isUnlocked("completed_arcade"));
  key("Escape");
  advance(kSlideMs + 50);
  EXPECT_EQ(menu()->shownLevel, 1);
}

TEST_F(CompletedTest, BackAndPlayBringTheSameScreenAgain) {
  start();
  // The completed score is left alone here, so the running score past the end is enough to bring
  // the screen.
  db().updateScore("arcade", 300, true);
  play();
  ASSERT_TRUE(completed());
  key("Escape");
  advance(kSlideMs + 50);
  play();
  EXPECT_TRUE(completed());
  EXPECT_EQ(soundCount("final_screen"), 2);
}

TEST_F(CompletedTest, TheLinkOpensEveryTimeAndIsAbsentWithoutALink) {
  start();
  ASSERT_FALSE(options().completedMoreAppsButtonLink.empty());
  db().updateScore("arcade", 300, true);
  play();
  auto c = completed();
  ASSERT_TRUE(c && c->linkButton);
  tapOn(c->linkButton);
  tapOn(c->linkButton);
  ASSERT_EQ(urls.opened.size(), 2u);
  EXPECT_EQ(urls.opened[1], options().completedMoreAppsButtonLink);
  EXPECT_EQ(eventCount("completed_checkMoreApps"), 2);
  EXPECT_TRUE(completed()) << "the link leaves the screen where it is";

  // Emptied before leaving and coming back, so that the checks look at a screen entered without a
  // link.
  options().completedMoreAppsButtonLink.clear();  // as on Android
  key("Escape");
  advance(kSlideMs + 50);
  play();
  ASSERT_TRUE(completed());
  EXPECT_FALSE(completed()->linkButton);
  EXPECT_TRUE(completed()->restartButton);
}

TEST_F(CompletedTest, NothingBeneathTakesATouch) {
  start();
  db().updateScore("arcade", 300, true);
  play();
  int beneath = 0;
  // Index 0 puts the catcher below everything else in the session, so it counts only touches that
  // the completed screen lets through.
  session()->insert(0, touchCatcher(beneath));
  tap(cx, 200);
  tap(20, 550);
  EXPECT_EQ(beneath, 0);
}

}  // namespace
}  // namespace glimora::testing
