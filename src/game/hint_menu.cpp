#include "game/hint_menu.h"

namespace glimora {

// The menu itself arrives with its own screen; until then the hint buttons open nothing.
void showHintMenu(const std::string&) {}

}  // namespace glimora
