#include "shell/current_language.h"

namespace glimora {

const std::string defaultLanguage = "en";
std::string language = defaultLanguage;

}  // namespace glimora
