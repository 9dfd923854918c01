// Actions of the top bar and the main menu whose screens are not part of the game yet: the hint
// menu.
// Each does nothing for now; the unit that builds the screen replaces its definition.
#pragma once

#include <string>

#include "engine/display.h"

namespace glimora {

// The close operation of the hint menu (the top bar's close icon calls it).
void closeHintMenu();
// menu.

}  // namespace glimora
