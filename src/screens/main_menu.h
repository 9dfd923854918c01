// The top bar and the main menu.
#pragma once

#include "engine/display.h"

namespace glimora {

engine::GroupPtr createTopBar();
engine::GroupPtr createMainMenu();

}  // namespace glimora
