// The category session as the player meets it: which screen opens for the stored score, the
// slide between words, going back in the middle of a win, and the score of each language.
#include "support/game_fixture.h"

namespace glimora::testing {
namespace {

class SessionFlowTest : public GameFixture {};

TEST_F(SessionFlowTest, OpensOnTheScreenOfTheStoredScore) {
  useRealCatalogue();  // stored scores up to the last of the 299 shipped words
  struct Case {
    std::optional<int> stored;
    bool completed;
    int level;
  };
  for (const Case& c : {Case{std::nullopt, false, 1}, Case{57, false, 57}, Case{299, false, 299},
                        Case{300, true, 0}, Case{1000, true, 0}}) {
    start();
    if (c.stored) db().updateScore("arcade", *c.stored, true);
    play();
    auto s = session();
    ASSERT_TRUE(s);
    EXPECT_EQ(options().currentSlideType, "quiz");
    EXPECT_EQ(topBar()->currentMode, "quiz");
    if (c.completed) {
      EXPECT_TRUE(std::dynamic_pointer_cast<CompletedGroup>(s->q)) << *c.stored;
    } else {
      ASSERT_TRUE(question()) << c.level;
      EXPECT_EQ(question()->number(), c.level);
      EXPECT_EQ(s->theWordKey, lookupLevel("arcade", c.level, language)->wordKey);
    }
    shutDown();
    reopenBoxes();
    boxes->open("snd")->clear();
  }
}

TEST_F(SessionFlowTest, NextWordSlidesInAndTheOldScreenGoesOnlyWhenItsSlideEnds) {
  start();
  play();
  skipTutorial();
  auto first = question();
  solve();
  tapOn(winOverlay()->nextButton);
  auto second = question();
  ASSERT_NE(first, second);
  EXPECT_EQ(second->number(), 2);
  EXPECT_EQ(session()->prev, first);
  // Both move at once: the new one from one screen width to the right, the old one to the left.
  EXPECT_GT(second->x, 0);
  advance(kSlideMs - 60);
  EXPECT_FALSE(first->isRemoved()) << "still sliding out";
  EXPECT_LT(first->x, 0);
  advance(80);
  EXPECT_TRUE(first->isRemoved());
  EXPECT_FALSE(session()->prev);
  EXPECT_FLOAT_EQ(second->x, 0);
}

TEST_F(SessionFlowTest, BackDuringTheWinPauseKeepsTheScoreAndShowsNoOverlay) {
  start();
  play();
  skipTutorial();
  auto q = question();
  const int reveals = db().getReveals();
  typeWord();
  ASSERT_TRUE(q->isSolved());
  // Back 300 ms before the overlay is due: the screen is still sliding out when the timer fires.
  advance(40.0 * static_cast<double>(q->wordArray().size()) + 800 - 300);
  key("Escape");
  EXPECT_EQ(options().currentSlideType, "mainmenu");
  advance(3000);
  EXPECT_FALSE(q->winGroup());
  EXPECT_EQ(db().getReveals(), reveals);
  EXPECT_EQ(db().getScore("arcade"), 2);
  EXPECT_FALSE(session()) << "the session left with its slide";
  EXPECT_EQ(menu()->shownLevel, 2);
  play();
  EXPECT_EQ(question()->number(), 2);
}

TEST_F(SessionFlowTest, ALeavingSessionShowsNoNextWordUnderTheMenu) {
  struct Case {
    const char* how;
  };
  for (const Case& c : {Case{"enter"}, Case{"tap"}}) {
    start();
    play();
    skipTutorial();
    const int next = question()->number() + 1;
    solve();
    auto s = session();
    auto w = winOverlay();
    ASSERT_TRUE(w);
    const auto b = w->nextButton->worldBounds();
    const int questions = eventCount("game_newQuestion");
    key("Escape");
    // The overlay slides out with its session; its button is still there for a moment.
    if (std::string(c.how) == "enter") {
      key("Return");
    } else {
      tap((b.xMin + b.xMax) / 2 + 20, (b.yMin + b.yMax) / 2);
    }
    EXPECT_EQ(options().currentSlideType, "mainmenu") << c.how;
    EXPECT_EQ(eventCount("game_newQuestion"), questions) << c.how;
    advance(kSlideMs + 50);
    EXPECT_TRUE(s->isRemoved()) << c.how;
    EXPECT_EQ(options().currentSlideType, "mainmenu") << c.how;
    play();
    EXPECT_EQ(question()->number(), next) << c.how;
    shutDown();
  }
}

TEST_F(SessionFlowTest, EachLanguageResumesAtItsOwnScore) {
  useRealCatalogue();  // resumes at word 12, past the fixture's words
  start();
  db().updateScore("arcade", 12);
  lang.set("de");
  main();
  play();
  EXPECT_EQ(question()->number(), 1);
  EXPECT_EQ(question()->word(), lookupLevel("arcade", 1, "de")->word);
  key("Escape");
  advance(kSlideMs + 50);
  lang.set("en");
  main();
  play();
  EXPECT_EQ(question()->number(), 12);
}

TEST_F(SessionFlowTest, OpeningASessionDropsPendingNamedTimersAndReportsIt) {
  start();
  int fired = 0;
  engine::timerPool().add("someSound", 300, [&] { ++fired; });
  play();
  advance(500);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(eventCount("game_showCategory_arcade"), 1);
  EXPECT_EQ(eventCount("game_showCategory"), 1);
}

TEST_F(SessionFlowTest, SlidesRunBothWaysAndWithOneScreenMissing) {
  start();
  struct Case {
    const char* direction;
    bool withOut, withIn;
    float outEnd, inStart;
  };
  for (const Case& c : {Case{"left", true, true, -sw, sw}, Case{"right", true, true, sw, -sw},
                        Case{"left", false, true, 0, sw}, Case{"right", true, false, sw, 0}}) {
    auto out = c.withOut ? engine::Group::create() : nullptr;
    auto in = c.withIn ? engine::Group::create() : nullptr;
    for (auto& g : {out, in})
      if (g) sg->insert(g);
    int done = 0;
    animateSlides(out, in, c.direction, [&] { ++done; });
    if (in) {
      EXPECT_FLOAT_EQ(in->x, c.inStart) << c.direction;
    }
    advance(kSlideMs + 20);
    EXPECT_EQ(done, 1) << c.direction << c.withOut << c.withIn;
    if (out) {
      EXPECT_TRUE(out->isRemoved());
      EXPECT_FLOAT_EQ(out->x, c.outEnd);
    }
    if (in) {
      EXPECT_FALSE(in->isRemoved());
      EXPECT_FLOAT_EQ(in->x, 0);
      in->removeSelf();
    }
  }
}

}  // namespace
}  // namespace glimora::testing
