#include "screens/pending_actions.h"

namespace glimora {

void createSettingsMenu() {}
void createInfoMenu() {}
void closeHintMenu() {}
void closeInfoPanel() {}

}  // namespace glimora
