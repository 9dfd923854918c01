/*
 * Pure layout arithmetic with no state between calls: one function joins a picture path, the other
 * turns a flag count and flag size into positions and a total size.
 */
#include "texts/t_language.h"

#include <algorithm>
#include <cmath>

namespace glimora {

std::string flagImage(std::string_view code) {
  std::string path = "t_language/";
  path += code;
  path += ".png";
  return path;
}

FlagGrid flagGrid(size_t count, int perRow, float flagWidth, float flagHeight) {
  FlagGrid grid;
  if (count == 0) return grid;
  const size_t columns = static_cast<size_t>(std::max(perRow, 1));
  const size_t rows = (count + columns - 1) / columns;
  const size_t widest = std::min(count, columns);
  // n flags have n - 1 gaps, so the trailing gap comes off again: 3 flags of width 40 span 3 * 46
  // - 6 = 132. The early return above keeps n at 1 or more.
  const auto span = [](size_t n, float size) { return static_cast<float>(n) * (size + flagGap) - flagGap; };
  grid.width = span(widest, flagWidth);
  grid.height = span(rows, flagHeight);
  const size_t inLastRow = count - (rows - 1) * columns;
  const float lastRowShift = std::floor(grid.width / 2 - span(inLastRow, flagWidth) / 2);
  for (size_t i = 0; i < count; ++i) {
    const size_t column = i % columns, row = i / columns;
    FlagPlace place{static_cast<float>(column) * (flagWidth + flagGap),
                    static_cast<float>(row) * (flagHeight + flagGap)};
    if (row == rows - 1) place.x += lastRowShift;
    grid.places.push_back(place);
  }
  return grid;
}

}  // namespace glimora
