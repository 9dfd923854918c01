// Options set-up: the empty record, build flags, game rules, fonts, links and ids per platform.
#pragma once

#include <string>
#include <vector>

namespace glimora {
// Creates options() afresh and fills everything that does not come from the progress store.
void setupOptions();
void resetOptions();

// The build settings a `--set NAME=VALUE` launch argument may override for the run (read from
// the launch arguments by setupOptions).
std::vector<std::string> settingNames();
}  // namespace glimora
