// The hints of a question screen: the skip key, the reveal and the bomb in a row under the board,
// the zoom control under the first picture, and the timer that pops the buttons now and then.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display.h"

namespace glimora {

class WordPuzzle;
class HintGroup;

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
  // Asking friends for help (help_share.cpp): the share buttons by service, "email" and
  // "facebook", and while a capture is prepared the overlay drawn over the puzzle.
  std::map<std::string, engine::GroupPtr> shareButtons;
  engine::GroupPtr shareOverlay;

  // Captures the puzzle laid out for sharing and sends it with `service` ("email", "facebook").
  void sharePic(const std::string& service);
  // Lays the puzzle out for the share picture: bar, hints, keyboard, zoom control and badge
  // hidden, board and pictures moved, logo and texts over them.
  void prepareScreenShot();
  // Saves the screen as it now stands to the share picture; false when it could not be written.
  bool takeScreenShot();
  // Puts the question screen back as it was before prepareScreenShot.
  void restoreScreenShot();

 private:
  std::vector<std::pair<std::weak_ptr<engine::DisplayObject>, bool>> hiddenForShot_;
  float boardY_ = 0, pictureY_ = 0;
};

// What the hints need of the question in front: its puzzle to ask, a redraw after they changed
// it, whether it takes presses, and its hint buttons.
class HintTarget {
 public:
  virtual WordPuzzle& puzzle() = 0;
  // Mirrors the puzzle into the tiles and gives the verdict if the change filled the board.
  virtual void puzzleChanged() = 0;
  virtual bool canPressButtons() const = 0;
  virtual std::shared_ptr<HintGroup> hintGroup() const = 0;

 protected:
  ~HintTarget() = default;
};

class ZoomControl : public engine::Group {
 public:
  std::string category;                                              // the zoom is remembered per category
  std::weak_ptr<engine::DisplayObject> screen;                       // the question screen it belongs to
  std::weak_ptr<engine::DisplayObject> widerPicture, solvedPicture;  // pictures 2 and 3
  // normal: fade picture 2 in with a sound and remember the zoom; restoring: picture 2 at once,
  // silently; solved: fade picture 3 in. Every mode hides the control.
  void zoomOut(bool solved = false, bool restoring = false);
};

// The label pair (black copy under white text) shared by the hint buttons and the zoom control,
// fitted into `maxWidth` and right-aligned at `rightEdge` of the owner's coordinates.
engine::GroupPtr hintLabel(const std::string& text, float size, float maxWidth, float rightEdge);

// Builds the hint group of `q` with its buttons and the attention timer, and publishes it as
// hintButtonHolder of the options. The buttons hold `q` weakly.
std::shared_ptr<HintGroup> createHintButtons(const std::shared_ptr<HintTarget>& q);
// Lets the progress store redraw the bomb and reveal labels of the question in front whenever
// their counters change elsewhere (a level bonus, a bonus action), so that a label never reads
// "More" while hints are in stock and a press uses one. Installed once at start-up.
void installHintRefresh();
// Builds the zoom control of a question screen of `category` (not yet placed).
std::shared_ptr<ZoomControl> createZoomControl(const std::string& category,
                                               std::weak_ptr<engine::DisplayObject> screen,
                                               std::weak_ptr<engine::DisplayObject> widerPicture,
                                               std::weak_ptr<engine::DisplayObject> solvedPicture);

// The hints: each asks the puzzle what to take, then lets the screen show it.
void useBomb(HintTarget& q);
void useReveal(HintTarget& q);
void useKey(HintTarget& q);
void bombAction(HintTarget& q);
void revealAction(HintTarget& q);

}  // namespace glimora
