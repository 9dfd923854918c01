// The hints of a question screen: the skip key, the reveal and the bomb in a row under the board,
// the zoom control under the first picture, and the timer that pops the buttons now and then.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/display.h"

namespace glimora {

class QuestionScreen;

class HintButton : public engine::Group {
 public:
  std::string hintType;  // "key", "reveal" or "bomb"
  engine::GroupPtr label;
  // Redraws the label (count, "hints_buymore" at 0, or the skip text); only with a quiz in front.
  void updateValue();
};

class HintGroup : public engine::Group {
 public:
  std::map<std::string, std::shared_ptr<HintButton>> hintButtons;
};

class ZoomControl : public engine::Group {
 public:
  std::weak_ptr<QuestionScreen> screen;
  // normal: fade picture 2 in with a sound and remember the zoom; restoring: picture 2 at once,
  // silently; solved: fade picture 3 in. Every mode hides the control.
  void zoomOut(bool solved = false, bool restoring = false);
};

// The label pair (black copy under white text) shared by the hint buttons and the zoom control,
// fitted into `maxWidth` and right-aligned at `rightEdge` of the owner's coordinates.
engine::GroupPtr hintLabel(const std::string& text, float size, float maxWidth, float rightEdge);

// Builds the hint group of `q` with its buttons and the attention timer, and publishes it as
// hintButtonHolder of the options.
std::shared_ptr<HintGroup> createHintButtons(QuestionScreen& q);
// Lets the progress store redraw the bomb and reveal labels of the question in front whenever
// their counters change elsewhere (a level bonus, a bonus action), so that a label never reads
// "More" while hints are in stock and a press uses one. Installed once at start-up.
void installHintRefresh();
// Builds the zoom control of `q` (not yet placed).
std::shared_ptr<ZoomControl> createZoomControl(QuestionScreen& q);

void useBomb(QuestionScreen& q);
void useReveal(QuestionScreen& q);
void useKey(QuestionScreen& q);
void bombAction(QuestionScreen& q);
void revealAction(QuestionScreen& q);

}  // namespace glimora
