// The language picker's data: the flag pictures of the languages and where each flag lies in
// the picker's grid. The button and its menu are built by the screens (language_button.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glimora {

// "t_language/<code>.png".
std::string flagImage(std::string_view code);
// Drawn behind the flag of the current language.
inline constexpr const char* flagHighlightImage = "t_language/highlight.png";

// Flags lie 6 units apart.
inline constexpr float flagGap = 6;

struct FlagPlace {
  float x = 0, y = 0;  // top-left corner in the grid
};
struct FlagGrid {
  std::vector<FlagPlace> places;  // one per flag, in list order
  float width = 0, height = 0;    // of the full rows
};
// The i-th flag lies in column i mod perRow and row i div perRow; a last row that is not full is
// moved right by floor(half the grid's width - half the row's width), so it sits centred under
// the full rows. A perRow below 1 counts as 1.
FlagGrid flagGrid(size_t count, int perRow, float flagWidth, float flagHeight);

}  // namespace glimora
