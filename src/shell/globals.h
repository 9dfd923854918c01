// The run's globals: screen metrics, device flags and display layers. They live in the run state,
// set by start-up (t_includes) and dropped by shutDown() (app/startup.h), so a test can start the
// game again in the same process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"

namespace glimora {

inline constexpr float screenWidth = 320, sw = 320;
inline constexpr float screenHeight = 568, sh = 568;
inline constexpr float cx = 160, cy = 284;

// Parts of the run state (app/run_state.h), under the names the game uses.
extern bool& isAndroid;
extern bool& isIpad;
extern bool& isTall;
extern std::vector<std::string>& launchArgs;

// What the game below the screens may ask of the top bar; the screens' bar implements it.
class BarControl {
 public:
  virtual ~BarControl() = default;
  // "mainmenu" or "quiz": the left slot shows the icon the mode calls for.
  virtual void setBarMode(const std::string& mode) = 0;
  // A panel opened or closed: the close icon takes the left slot, or gives it back.
  virtual void showBarClose() = 0;
  virtual void hideBarClose() = 0;
};

// The main group: holds the main menu or the category session; `bar` lies in tg.
struct MainGroup : engine::Group {
  engine::GroupPtr bar;   // top bar (placed in tg)
  engine::GroupPtr main;  // main menu
  engine::GroupPtr cat;   // category session

  // Switches the bar's mode; nothing while there is no bar.
  void setBarMode(const std::string& mode) const {
    if (auto* control = dynamic_cast<BarControl*>(bar.get())) control->setBarMode(mode);
  }
  void showBarClose() const {
    if (auto* control = dynamic_cast<BarControl*>(bar.get())) control->showBarClose();
  }
  void hideBarClose() const {
    if (auto* control = dynamic_cast<BarControl*>(bar.get())) control->hideBarClose();
  }
};

extern engine::GroupPtr& sg;  // screen layer: mg, and the open info panel as `sgInfo`
extern engine::GroupPtr& pg;  // pop-up layer: the hint menu
extern engine::GroupPtr& tg;  // top layer: the top bar
extern engine::GroupPtr& sgInfo;
extern std::shared_ptr<MainGroup>& mg;

}  // namespace glimora
