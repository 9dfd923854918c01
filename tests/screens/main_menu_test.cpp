// The main menu: its buttons and badge, the one-press rule for play, the rate button that goes
// for good.
#include "support/game_fixture.h"

namespace glimora::testing {
namespace {

class MainMenuTest : public GameFixture {};

// Checks the first menu after an install as a whole: which buttons it has, their spacing, and the
// badge, whose caption is the translated word in capitals.
TEST_F(MainMenuTest, FreshInstallShowsFourButtonsAndLevelOne) {
  start();
  auto m = menu();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->buttonKinds, (std::vector<std::string>{"play", "shop", "settings", "rate"}));
  EXPECT_EQ(m->shownLevel, 1);
  EXPECT_NE(joinedTexts(m->levelBadge).find("1"), std::string::npos);
  EXPECT_NE(joinedTexts(m->levelBadge).find(makeUppercase(lang.get("level"))), std::string::npos);
  // One column, 16 units between buttons, its top 70 units down, clear of the top bar.
  float lastBottom = -1;
  for (const auto& kind : m->buttonKinds) {
    const auto b = m->buttons.at(kind)->child(0)->worldBounds();  // the button's picture
    // A negative value marks the first button, which is measured against the top margin; the
    // others are measured against the bottom edge of the button before them.
    if (lastBottom < 0) {
      EXPECT_NEAR(b.yMin, 70, 0.5) << kind;
    } else {
      EXPECT_NEAR(b.yMin - lastBottom, 16, 0.5) << kind;
    }
    EXPECT_NEAR((b.xMin + b.xMax) / 2, cx, 0.5) << kind;
    lastBottom = b.yMax;
  }
  EXPECT_EQ(options().currentSlideType, "mainmenu");
}

// The second tap follows with no wait in between, while the menu has not yet slid away. It must
// start neither a second session nor a second event.
TEST_F(MainMenuTest, PlayPressedTwiceBuildsOneSession) {
  start();
  auto play = menu()->buttons.at("play");
  tapOn(play);
  tapOn(play);
  advance(kSlideMs + 50);
  EXPECT_EQ(eventCount("game_showCategory"), 1);
  int sessions = 0;
  // Sessions are counted among the children of mg, because a duplicate would show up there as an
  // extra child.
  for (const auto& c : mg->children()) sessions += std::dynamic_pointer_cast<CategorySession>(c) != nullptr;
  EXPECT_EQ(sessions, 1);
  EXPECT_FALSE(menu()) << "the menu left with its slide";
}

TEST_F(MainMenuTest, RateVanishesForGood) {
  start();
  auto m = menu();
  const float playY = m->buttons.at("play")->y;
  tapOn(m->buttons.at("rate"));
  // The menu on show just hides the button. The next menu is built without it, and its column
  // starts 30 units lower.
  EXPECT_FALSE(m->buttons.at("rate")->isVisible);
  EXPECT_TRUE(db().isUnlocked("ratemainmenu"));
  play();
  key("Escape");
  advance(kSlideMs + 50);
  m = menu();
  EXPECT_EQ(m->buttonKinds, (std::vector<std::string>{"play", "shop", "settings"}));
  EXPECT_NEAR(m->buttons.at("play")->y - playY, 30, 0.5);
  // Goes through a full stop and start, so the hidden button can come back as hidden only from
  // stored data.
  shutDown();
  reopenBoxes();
  start();
  EXPECT_EQ(menu()->buttons.count("rate"), 0u) << "also after a restart of the game";
}

// The badge takes its level when the menu is built. Solving one word moves the score from 1 to 2,
// and the menu that slides in already shows it before the slide ends.
TEST_F(MainMenuTest, BadgeShowsTheNewLevelOnTheNextMenuOnly) {
  start();
  play();
  skipTutorial();
  solve();
  pressNext();
  key("Escape");
  EXPECT_EQ(menu()->shownLevel, 2);
  advance(kSlideMs + 50);
  db().updateScore("arcade", 5);
  EXPECT_EQ(menu()->shownLevel, 2) << "a menu on show is not updated";
  // Building a new menu is what picks up the score of 5.
  main();
  EXPECT_EQ(menu()->shownLevel, 5);
}

TEST_F(MainMenuTest, ButtonSinksWhilePressedAndActsOnRelease) {
  start();
  auto rate = menu()->buttons.at("rate");
  const float y = rate->y;
  const auto b = rate->worldBounds();
  touch(engine::TouchPhase::Began, cx, (b.yMin + b.yMax) / 2);
  EXPECT_FLOAT_EQ(rate->y, y + 4);
  // A move of 2 units, still on the button, lets it rise again but keeps the press alive: the
  // action runs at the lift below.
  touch(engine::TouchPhase::Moved, cx, (b.yMin + b.yMax) / 2 + 2);
  EXPECT_FLOAT_EQ(rate->y, y);
  EXPECT_FALSE(db().isUnlocked("ratemainmenu"));
  touch(engine::TouchPhase::Ended, cx, (b.yMin + b.yMax) / 2);
  EXPECT_TRUE(db().isUnlocked("ratemainmenu"));
}

TEST_F(MainMenuTest, BuildingTheMenuDropsPendingNamedTimers) {
  start();
  int fired = 0;
  engine::timerPool().add("hintpopper", 200, [&] { ++fired; });
  main();
  // Waits twice the timer's 200 ms, so it would have fired if building the menu had left it
  // pending.
  advance(400);
  EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace glimora::testing
