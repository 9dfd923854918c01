// Re-layout functions run after the player picks another language. Any unit may register under a
// name of its own; registering again under that name replaces the earlier function.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace glimora {

// A part of the run state: shutDown() drops every registration.
extern std::map<std::string, std::function<void()>>& languageChangeFunctions;

// Runs every registered function (in no particular order).
void runLanguageChangeFunctions();

}  // namespace glimora
