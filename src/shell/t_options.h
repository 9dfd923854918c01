// Options set-up: the empty record, build flags, game rules, fonts, links and ids per platform.
#pragma once

#include <string>
#include <vector>

namespace glimora {
// Creates options() afresh and fills everything that does not come from the progress store.
void setupOptions();
void resetOptions();

// Build settings overridden for this run ("NAME=VALUE" each, from the command line), so that a
// tester can point the game at links, ids and servers of their own. Applied by every setupOptions()
// until replaced. An unknown name, a line without "=" or a value holding control characters is
// reported on the console and ignored. Returns how many were taken.
int setSettingOverrides(const std::vector<std::string>& lines);
// The names --set accepts.
std::vector<std::string> settingNames();
}  // namespace glimora
