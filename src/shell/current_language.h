// The language the game speaks now. The texts change it (lang.set); the progress store keys the
// levels by it, so it lives below both.
#pragma once

#include <string>

namespace glimora {

extern const std::string defaultLanguage;  // "en"
// The current language code; changes only through lang.set.
extern std::string language;

}  // namespace glimora
