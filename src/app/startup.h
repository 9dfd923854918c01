// Bringing the game up, and down again.
#pragma once

#include "screens/main_menu.h"  // main(), which start-up calls last

namespace glimora {

// Runs the whole start-up in its fixed order and leaves the main menu on screen.
void startGame();

// Tears every global down (options, db, propertyBag, texts, layers, timers).
void shutDown();

}  // namespace glimora
