// A player who slides a finger off a control before lifting it has changed their mind.
#include "support/game_fixture.h"

namespace glimora::testing {
namespace {

class SlideOffTest : public GameFixture {
 protected:
  // Presses `obj`, slides 150 units down and lifts there.
  void slideOff(const engine::ObjectPtr& obj) {
    // In a helper a failed ASSERT leaves just the helper, so the test that called it carries on.
    ASSERT_TRUE(obj);
    // Measured before the press, since some controls sink or grow while touched.
    const auto b = obj->worldBounds();
    const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    touch(engine::TouchPhase::Began, x, y);
    touch(engine::TouchPhase::Moved, x, y + 150);
    touch(engine::TouchPhase::Ended, x, y + 150);
    // Gives a wrongly started action time to show its effect before the caller checks for it.
    advance(600);
  }
  std::shared_ptr<TopBar> bar() { return std::dynamic_pointer_cast<TopBar>(mg->bar); }
};

// Goes through the four controls in one run of the game. Each slide-off must leave the state as it
// was, so the next step can build on it.
TEST_F(SlideOffTest, MenuBackIconNextWordAndPlacedTilesIgnoreALiftElsewhere) {
  start();
  slideOff(menu()->buttons.at("play"));
  EXPECT_FALSE(session()) << "play slid off";
  play();
  ASSERT_TRUE(question());
  skipTutorial();

  slideOff(bar()->backIcon);
  EXPECT_TRUE(session()) << "back slid off";
  EXPECT_EQ(options().currentSlideType, "quiz");

  // Typing the word's first letter puts a tile on the first field of the board, which is the one
  // slid off next.
  const std::string first = splitCharacters(question()->wordNoSpace()).front();
  key(makeUppercase(first), first);
  auto placed = question()->wc()->letters.front()->childTile;
  ASSERT_TRUE(placed);
  slideOff(placed);
  EXPECT_FALSE(question()->wc()->letters.front()->isEmpty) << "the tile stays on the board";

  key("Backspace");
  solve();
  ASSERT_TRUE(winOverlay());
  const int level = question()->number();
  slideOff(winOverlay()->nextButton);
  EXPECT_EQ(question()->number(), level) << "next word slid off";
  // A normal press on the same button works, so the slide-off above did nothing because of the
  // slide and not because the button was dead.
  pressNext();
  EXPECT_EQ(question()->number(), level + 1);
}

}  // namespace
}  // namespace glimora::testing
