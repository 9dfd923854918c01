// The language the game speaks now. The texts change it (lang.set); the progress store keys the
// levels by it, so it lives below both.
#pragma once

#include <string>

namespace glimora {

inline constexpr const char* defaultLanguageCode = "en";
extern const std::string defaultLanguage;  // "en"
// The current language code (a part of the run state); changes only through lang.set.
extern std::string& language;

}  // namespace glimora
