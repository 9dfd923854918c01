/*
 * Checks what startGame() sets up at once and what its timers do afterwards: the launch fade, the
 * suspension flag, the badge, the main group, the start sound and the option tables. A test first
 * sets up the fake device, because the platform, the screen height and the simulator flag must be
 * in place when startGame() runs. It then moves the clock with advance() and reads the results
 * from options(), the audio log and the global groups. Tests that start the game twice call
 * shutDown() in between.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/runtime.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "support/game_fixture.h"

namespace glimora {
namespace {

// Start-up itself: these tests call startGame() and look at the first moments, so they skip the
// fixture's start() and its wait for the launch fade.
using StartupTest = testing::GameFixture;

// Touches are tried at 400 and 700 ms, so the test pins the end of the fade to that span and not
// to an exact moment.
TEST_F(StartupTest, LaunchFadeSwallowsEveryTouchForTheFirst600ms) {
  startGame();
  int touches = 0;
  sg->insert(touchCatcher(touches));

  advance(400);
  tap(cx, cy);
  EXPECT_EQ(touches, 0) << "the fade is still up at 400 ms";
  advance(300);  // now past 700 ms
  tap(cx, cy);
  EXPECT_EQ(touches, 1);
  for (const auto& child : engine::runtime().stage()->children()) EXPECT_NE(child->name, "launchFade");
}

// Each Resume starts a ten-second timer of its own and a later one does not cancel it. The flag is
// still set at 4000 + 1000 + 4900 = 9900 ms and clear at 10100, although the second resume came at
// 5000.
TEST_F(StartupTest, RecentlySuspendedFlagAcrossTwoSuspensions) {
  startGame();
  EXPECT_FALSE(options().pushItWasSuspended);
  device.fire(platform::SystemEvent::Suspend);
  EXPECT_TRUE(options().pushItWasSuspended);
  device.fire(platform::SystemEvent::Resume);  // t = 0: clears at 10000
  advance(4000);
  EXPECT_TRUE(options().pushItWasSuspended);
  device.fire(platform::SystemEvent::Suspend);
  advance(1000);
  device.fire(platform::SystemEvent::Resume);  // t = 5000: clears at 15000
  advance(4900);
  EXPECT_TRUE(options().pushItWasSuspended);
  advance(200);  // t = 10100: the first resume's timer has fired
  EXPECT_FALSE(options().pushItWasSuspended);
  device.fire(platform::SystemEvent::Suspend);
  advance(5000);  // t = 15100: the second resume's timer fires even though we are suspended again
  EXPECT_FALSE(options().pushItWasSuspended);
  EXPECT_EQ(device.badgeNumber, 0);
}

TEST_F(StartupTest, BadgeIsResetAfterStartAndEverySystemEvent) {
  device.badgeNumber = 7;
  startGame();
  EXPECT_EQ(device.badgeNumber, 0);
  device.setBadge(3);
  device.fire(platform::SystemEvent::Resume);
  EXPECT_EQ(device.badgeNumber, 0);
}

TEST_F(StartupTest, MainTwiceLeavesOneMainGroupAndOneTopBar) {
  startGame();
  main();
  EXPECT_EQ(std::count(sg->children().begin(), sg->children().end(), mg), 1);
  EXPECT_EQ(sg->numChildren(), 1u);
  // The bar hangs under tg and not under mg, so counting the children of sg would not reveal a
  // second bar. This count does.
  EXPECT_EQ(tg->numChildren(), 1u);
  EXPECT_EQ(mg->bar->parent(), tg.get());
  EXPECT_EQ(mg->main->parent(), mg.get());
  EXPECT_EQ(options().currentSlideType, "mainmenu");
}

TEST_F(StartupTest, TopBarIsStretchedOnlyOnShortDevices) {
  struct Case {
    int height;
    float yScale;
  };
  // The stretch is the tall height over the real one: 1136 / 960 = 1.1833333.
  for (const Case& c : {Case{1136, 1.0f}, Case{960, 1.1833333f}}) {
    device.pixelH = c.height;
    startGame();
    EXPECT_FLOAT_EQ(mg->bar->yScale, c.yScale) << c.height;
    shutDown();
  }
}

TEST_F(StartupTest, StartSoundPlaysAfter100msExceptInTheSimulator) {
  startGame();
  advance(50);
  EXPECT_EQ(soundCount("correct_screen"), 0);
  advance(100);
  EXPECT_EQ(soundCount("correct_screen"), 1);
  shutDown();

  // The sound of the first run is still in the log and would be counted again.
  audio.log.clear();
  device.simulator = true;
  startGame();
  advance(500);
  EXPECT_EQ(soundCount("correct_screen"), 0);
}

TEST_F(StartupTest, RulesCountersAndCatalogueAreReadyAfterStart) {
  useRealCatalogue();  // the level table of the shipped words
  startGame();
  const Options& o = options();
  EXPECT_EQ(o.bombsAmount, 2);
  EXPECT_EQ(o.revealAmount, 3);
  EXPECT_EQ(o.letterKeyboardAmount, 14);
  ASSERT_EQ(o.levels.count("arcade"), 1u);
  // One bonus level for each full ten of the shipped words, so 29 levels end at 29 * 10 = 290.
  EXPECT_EQ(o.levels.at("arcade").size(), 29u);
  EXPECT_EQ(o.levels.at("arcade").back(), 290);
  EXPECT_EQ(o.levelBonuses.size(), 60u);
  EXPECT_EQ(o.levelBonuses[0].reveals, 1);
  EXPECT_EQ(o.levelBonuses[1].bombs, 1);
  EXPECT_EQ(o.appFont, "Curse Casual JVE");
  EXPECT_EQ(o.shopItems.bonus.front(), "facebook");
}

TEST_F(StartupTest, AndroidBuildTakesItsOwnFontsLinksAndActions) {
  device.platform = "Android";
  startGame();
  EXPECT_TRUE(isAndroid);
  EXPECT_FALSE(isTall);
  EXPECT_EQ(options().appFont, "t_appfont");
  EXPECT_EQ(options().photoByLineFont, "Roboto");
  EXPECT_EQ(options().shopItems.bonus.front(), "moreapps");
  EXPECT_TRUE(options().completedMoreAppsButtonLink.empty());
  // rfind with position 0 can match at the start alone, which makes this a prefix test.
  EXPECT_EQ(options().rateLink.rfind("market://details?id=", 0), 0u);
}

}  // namespace
}  // namespace glimora
