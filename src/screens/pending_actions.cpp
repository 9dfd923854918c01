#include "screens/pending_actions.h"

#include "game/hint_menu.h"

namespace glimora {

void showHintMenu(const std::string&) {}
void closeHintMenu() {}
engine::ObjectPtr createMoreAppsButton() {
  return nullptr;
}
engine::ObjectPtr createCarousel() {
  return nullptr;
}

}  // namespace glimora
