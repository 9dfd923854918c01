// The reward pop-up: shows hints received outside the win screen (bonus actions, the skip key).
#pragma once

#include <string>

#include "engine/display.h"

namespace glimora {

// "reveal", "bomb" or "key"; the amount shows for reveals and bombs when above 0. Fades in over
// 600 ms, starts fading out 2000 ms after it was made, and is gone 600 ms later. Takes no touches.
engine::GroupPtr showPurchasePopup(const std::string& type = "reveal", int amount = 0);

// Lets the progress store show the pop-up when it adds hints without the silent flag.
void installPurchasePopup();

}  // namespace glimora
