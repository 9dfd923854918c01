// Rating: the platform's rating dialog for the game or, where it has none, the store page.
#pragma once

#include <string_view>

namespace glimora {

// `source` names the caller in the analytics events ("mainmenu", "hintmenu", "popup",
// "alertpromo", "push"); an empty one counts as "general".
void rateTheApp(std::string_view source = "general");

}  // namespace glimora
