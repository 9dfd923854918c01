// The hint menu: the panel where the player earns extra hints by one-time bonus actions (shares,
// follows, the newsletter, the maker's other apps). A done action stays dimmed for good.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/scroll_view.h"

namespace glimora {

// One bonus action's row: its plate, icon, amount, label and arrow.
class BonusRow : public engine::Group {
 public:
  std::string action;
  std::string hint;  // "reveals" or "bombs"
  int amount = 0;
  bool ignoresTouches = false;  // set by deactivate() in release builds
  float restY = 0;              // where the row sits when not pressed

  // Dims the row to 40 %; in release builds it ignores touches from then on.
  void deactivate();
};

class HintMenu : public engine::Group {
 public:
  std::string reason;
  std::shared_ptr<engine::ScrollView> scroll;
  std::vector<std::shared_ptr<BonusRow>> rows;

  // Builds one row for `action` (not yet placed).
  std::shared_ptr<BonusRow> createBonusButton(const std::string& action);
  // Removes the menu, forgets it as the open one and gives the top bar's left slot back.
  void close();
};

// Opens the menu for `reason` ("bombhint", "revealhint", "mainmenubutton", "topbar"; any other
// gets the general texts). Null, doing nothing, while the hint menu or another panel is open.
std::shared_ptr<HintMenu> showHintMenu(const std::string& reason);

// The open menu, if any.
std::shared_ptr<HintMenu> openHintMenu();
// Closes the open menu (the top bar's close icon and Escape on the desktop).
void closeHintMenu();

}  // namespace glimora
