// The hint menu with the bonus actions.
#pragma once

#include <string>

namespace glimora {

// Opens the menu for `reason` ("bombhint", "revealhint", "mainmenubutton", "topbar").
void showHintMenu(const std::string& reason);

}  // namespace glimora
