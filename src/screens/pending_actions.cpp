#include "screens/pending_actions.h"

namespace glimora {

void createSettingsMenu() {}
void createInfoMenu() {}
void closeHintMenu() {}
void closeInfoPanel() {}
engine::ObjectPtr createMoreAppsButton() {
  return nullptr;
}
engine::ObjectPtr createCarousel() {
  return nullptr;
}

}  // namespace glimora
