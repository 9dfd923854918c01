// The win overlay laid over a solved question screen: praise, the solved word in tiles, the level
// bonus block and the next-word button. Every tenth level grants its bonus row the first time it
// is solved in a language; other levels say how far the next bonus is.
#pragma once

#include <memory>
#include <string>

#include "engine/display.h"

namespace glimora {

class QuestionScreen;

class WinGroup : public engine::Group {
 public:
  static constexpr double kUnitMs = 400;  // the overlay's animation unit

  std::weak_ptr<QuestionScreen> screen;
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
  friend bool showWinGroup(QuestionScreen& q);
  int keyHandler_ = 0;
};

// Builds the overlay and grants the level bonus; false when it does nothing (the screen is gone
// or the main menu is in front).
bool showWinGroup(QuestionScreen& q);

}  // namespace glimora
