/*
 * Builds the std::string default from the header's constant, the code's single source.
 */
#include "shell/current_language.h"

namespace glimora {

const std::string defaultLanguage = defaultLanguageCode;

}  // namespace glimora
