// The hint labels of the question in front follow counter changes made elsewhere.
#include "game/hints.h"
#include "support/game_fixture.h"

namespace glimora::testing {
namespace {

class HintRefreshTest : public GameFixture {
 protected:
  std::string label(const std::string& type) {
    return joinedTexts(question()->hg()->hintButtons.at(type)->label);
  }
};

TEST_F(HintRefreshTest, LevelBonusShowsOnTheRevealLabelUnderTheWinOverlay) {
  useRealCatalogue();  // the level bonus comes every ten words, more than the fixture holds
  start();
  db().updateScore("arcade", 10, true);
  db().updateCompletedScore("arcade", 10, true);
  play();
  skipTutorial();
  ASSERT_EQ(question()->number(), 10);
  EXPECT_NE(label("reveal").find("3"), std::string::npos) << label("reveal");
  solve();
  ASSERT_TRUE(winOverlay());
  EXPECT_EQ(db().getReveals(), 4);
  EXPECT_NE(label("reveal").find("4"), std::string::npos) << label("reveal");
}

TEST_F(HintRefreshTest, CounterChangedFromOutsideRedrawsTheBombLabel) {
  start();
  play();
  skipTutorial();
  db().changeBombs(5, /*silent=*/true);
  EXPECT_NE(label("bomb").find("7"), std::string::npos) << label("bomb");
}

}  // namespace
}  // namespace glimora::testing
