// Actions of the top bar and the main menu whose screens are not part of the game yet: the hint
// menu and the settings and how-to-play panels.
// Each does nothing for now; the unit that builds the screen replaces its definition.
#pragma once

#include <string>

#include "engine/display.h"

namespace glimora {

void createSettingsMenu();
void createInfoMenu();
// The close operations of the open panels (the top bar's close icon calls them).
void closeHintMenu();
void closeInfoPanel();

}  // namespace glimora
