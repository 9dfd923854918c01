// The first-play tutorial: five slides on the very first question screen, never again.
#include "support/game_fixture.h"

namespace glimora::testing {
namespace {

class TutorialTest : public GameFixture {
 protected:
  // Null both when no question screen is up and when the screen's tut() is no Tutorial, so a test
  // can assert absence as well as presence with it.
  std::shared_ptr<Tutorial> tutorial() {
    auto q = question();
    return q ? std::dynamic_pointer_cast<Tutorial>(q->tut()) : nullptr;
  }
  // Dereferences tutorial() unchecked: call it only while a tutorial is showing. Each comparison
  // adds 0 or 1 to the count.
  int arrows() {
    int n = 0;
    for (const auto& c : tutorial()->slide->children()) n += c->name == "tutorial_arrow";
    return n;
  }
};

TEST_F(TutorialTest, FreshInstallWalksThroughFiveSlidesThenThePlayerCanType) {
  start();
  play();
  auto t = tutorial();
  ASSERT_TRUE(t);
  EXPECT_TRUE(db().isUnlocked("first_play"));
  const int pops = soundCount("pop_effect");  // the play button's click is one too
  const int expectedArrows[] = {1, 1, 3, 2, 1};
  for (int n = 1; n <= 5; ++n) {
    advance(300);
    EXPECT_EQ(t->currentSlide, n);
    EXPECT_EQ(arrows(), expectedArrows[n - 1]) << "slide " << n;
    // Only the first eight bytes of the translated text have to be found, so a difference further
    // on does not fail the check.
    EXPECT_NE(joinedTexts(t->slide).find(lang.get("tutorial_text_" + std::to_string(n)).substr(0, 8)),
              std::string::npos)
        << n;
    // Nothing beneath takes the touch: the keyboard tile stays where it is.
    tapOn(question()->kb()->tiles[0]);
    EXPECT_FALSE(question()->kb()->tiles[0]->isHidden) << n;
  }
  EXPECT_EQ(soundCount("pop_effect") - pops, 5);
  advance(400);
  EXPECT_TRUE(t->isRemoved()) << "gone within 400 ms of the fifth touch";
  tapOn(question()->kb()->tiles[0]);
  EXPECT_TRUE(question()->kb()->tiles[0]->isHidden) << "the keyboard takes touches again";
}

TEST_F(TutorialTest, OnlyABeganAdvancesAndTheTopStripStaysFree) {
  start();
  play();
  auto t = tutorial();
  ASSERT_TRUE(t);
  advance(300);
  // These three go to the same spot as the tap at the end, which does advance, so it is the
  // missing Began and not the position that keeps slide 1.
  touch(engine::TouchPhase::Moved, cx, 300);
  touch(engine::TouchPhase::Ended, cx, 300);
  touch(engine::TouchPhase::Cancelled, cx, 300);
  EXPECT_EQ(t->currentSlide, 1);
  tap(cx, 15);  // above the dimmed part: the tutorial does not take it
  EXPECT_EQ(t->currentSlide, 1);
  tap(cx, 300);
  EXPECT_EQ(t->currentSlide, 2);
}

TEST_F(TutorialTest, NeverShownAgainOnLaterScreensRestartsOrLanguages) {
  start();
  play();
  ASSERT_TRUE(tutorial());
  skipTutorial();
  solve();
  pressNext();
  EXPECT_FALSE(tutorial()) << "second question screen";
  // The closing and reopening leaves just the stored state to remember that the tutorial was seen.
  shutDown();
  reopenBoxes();
  start();
  lang.set("fr");
  main();
  play();
  EXPECT_FALSE(tutorial()) << "after a restart and a change of language";
}

TEST_F(TutorialTest, LeavingDuringTheTutorialDoesNotBringItBack) {
  start();
  play();
  ASSERT_TRUE(tutorial());
  // Leaves on the first slide without a touch. "first_play" is already unlocked while the tutorial
  // is up, so finishing the slides is not what counts.
  key("Escape");
  advance(kSlideMs + 50);
  play();
  EXPECT_FALSE(tutorial());
}

}  // namespace
}  // namespace glimora::testing
