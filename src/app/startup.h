// Bringing the game up, and down again.
#pragma once

namespace glimora {

// Runs the whole start-up in its fixed order and leaves the main menu on screen.
void startGame();

// Rebuilds the top bar and the main menu (start-up, language change, restart).
void main();

// Tears every global down (options, db, propertyBag, texts, layers, timers).
void shutDown();

}  // namespace glimora
