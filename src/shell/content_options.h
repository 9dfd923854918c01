// The game rules: categories, hint kinds and their costs, keyboard size, level and action bonuses.
#pragma once

namespace glimora {
// Fills the rule fields of options(); the bonus action list depends on isAndroid.
void loadContentOptions();
}  // namespace glimora
