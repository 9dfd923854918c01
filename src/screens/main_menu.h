// The main menu: the first screen. A column of large buttons (play, hints, settings and, until it
// was used once, rate) with the player's level on the play button, the more-apps button and the
// carousel of the maker's apps.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "screens/top_bar.h"

namespace glimora {

class MainMenu : public engine::Group {
 public:
  std::vector<std::string> buttonKinds;
  std::map<std::string, engine::GroupPtr> buttons;
  engine::GroupPtr column;      // the buttons and the carousel
  engine::GroupPtr levelBadge;  // on the play button
  int shownLevel = 1;
  bool buttonsPressed = false;  // play was pressed: every button is dead from then on
  engine::ObjectPtr moreAppsButton, carousel;

  // What a button does on release; false when it did nothing.
  bool press(const std::string& kind);
};

std::shared_ptr<MainMenu> createMainMenu();

// Rebuilds the top bar and the main menu (start-up, a language change, a restart).
void main();

}  // namespace glimora
