// Options set-up: the empty record, build flags, game rules, fonts, links and ids per platform.
#pragma once

namespace glimora {
// Creates options() afresh and fills everything that does not come from the progress store.
void setupOptions();
void resetOptions();
}  // namespace glimora
