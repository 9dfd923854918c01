// The win overlay laid over a solved question screen: praise, the solved word in tiles, the level
// bonus block and the next-word button. It only lays out what it is handed: the level bonus is
// decided and granted before (game/level_bonus.h), and nothing is written back into the screen.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "game/level_bonus.h"

namespace glimora {

// What the overlay shows, handed over by the question screen.
struct WinArgs {
  std::vector<std::string> characters{};                      // the solved word's characters
  std::function<engine::ObjectPtr(size_t index)> makeTile{};  // the finished tile of character `index`
  bool categoryComplete = false;
  int level = 1;
  LevelBonusDecision bonus{};
  std::weak_ptr<engine::DisplayObject> screen{};  // kept alive while the next word takes over
  std::function<void()> leave{};                  // fades the screen away after the next-word press
};

class WinGroup : public engine::Group {
 public:
  static constexpr double kUnitMs = 400;  // the overlay's animation unit

  std::weak_ptr<engine::DisplayObject> screen;
  std::function<void()> leave;
  engine::GroupPtr praise, praiseLine, tiles, bonusBlock, nextButton;
  std::string praiseKey, praiseLineKey;
  std::string bonusTextKey;  // the text key the bonus block shows ("win_bonus_headline" on a bonus level)
  bool nextPressed = false;  // the next-word button works once

  // The icon of `kind` ("reveals" or "bombs") with a small "x" and the amount to its right; the
  // group's origin is its left edge, at mid-height.
  engine::GroupPtr createBonusGroup(const std::string& kind, int amount);
  // The next-word button's action: the session shows the next screen and this one fades away.
  // False when it has been pressed before.
  bool pressNext();

  ~WinGroup() override;

 private:
  friend std::shared_ptr<WinGroup> createWinGroup(const WinArgs& args);
  int keyHandler_ = 0;
};

// Builds the overlay (not yet placed: the question screen lays it over itself).
std::shared_ptr<WinGroup> createWinGroup(const WinArgs& args);

}  // namespace glimora
