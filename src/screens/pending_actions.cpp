#include "screens/pending_actions.h"

#include "game/hint_menu.h"

namespace glimora {

void showHintMenu(const std::string&) {}
void createSettingsMenu() {}
void createInfoMenu() {}
void closeHintMenu() {}
void closeInfoPanel() {}
void rateTheApp(const std::string&) {}

}  // namespace glimora
