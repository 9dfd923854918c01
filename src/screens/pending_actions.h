// Actions of the top bar and the main menu whose screens are not part of the game yet: the hint
// menu, and the more-apps button and carousel.
// Each does nothing for now; the unit that builds the screen replaces its definition.
#pragma once

#include <string>

#include "engine/display.h"

namespace glimora {

// The close operation of the hint menu (the top bar's close icon calls it).
void closeHintMenu();
// The main menu's more-apps button (bottom-left corner) and the carousel in the button column;
// null while they do not exist.
engine::ObjectPtr createMoreAppsButton();
engine::ObjectPtr createCarousel();

}  // namespace glimora
