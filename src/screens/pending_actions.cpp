#include "screens/pending_actions.h"

namespace glimora {

void closeHintMenu() {}
engine::ObjectPtr createMoreAppsButton() {
  return nullptr;
}
engine::ObjectPtr createCarousel() {
  return nullptr;
}

}  // namespace glimora
