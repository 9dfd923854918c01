// Where the picker's flags lie: rows of `perRow`, 6 units apart, a short last row centred.
#include "texts/t_language.h"

#include <gtest/gtest.h>

namespace glimora {
namespace {

struct GridCase {
  const char* name;
  size_t count;
  int perRow;
  float width, height;  // of the grid
  std::vector<FlagPlace> places;
};

// Flags are 50 by 50, so neighbours start 56 apart and a full row of four is 4 * 50 + 3 * 6 = 218
// wide. The grid is as wide as its longest row: two flags in rows of four give 106 and start at 0,
// with nothing to centre. A row length of 0 puts one flag in each row.
TEST(FlagGrid, RowsColumnsAndTheCentredLastRow) {
  const GridCase cases[] = {
      {"eight by four: two full rows",
       8,
       4,
       218,
       106,
       {{0, 0}, {56, 0}, {112, 0}, {168, 0}, {0, 56}, {56, 56}, {112, 56}, {168, 56}}},
      // floor(274 / 2 - 162 / 2) = 56
      {"eight by five: three centred",
       8,
       5,
       274,
       106,
       {{0, 0}, {56, 0}, {112, 0}, {168, 0}, {224, 0}, {56, 56}, {112, 56}, {168, 56}}},
      // floor(218 / 2 - 50 / 2) = 84
      {"five by four: one alone", 5, 4, 218, 106, {{0, 0}, {56, 0}, {112, 0}, {168, 0}, {84, 56}}},
      // floor(162 / 2 - 106 / 2) = 28: the half unit is dropped
      {"five by three", 5, 3, 162, 106, {{0, 0}, {56, 0}, {112, 0}, {28, 56}, {84, 56}}},
      {"fewer than a row", 2, 4, 106, 50, {{0, 0}, {56, 0}}},
      {"no row length", 2, 0, 50, 106, {{0, 0}, {0, 56}}},
      {"none", 0, 4, 0, 0, {}},
  };
  for (const auto& c : cases) {
    const FlagGrid g = flagGrid(c.count, c.perRow, 50, 50);
    EXPECT_FLOAT_EQ(g.width, c.width) << c.name;
    EXPECT_FLOAT_EQ(g.height, c.height) << c.name;
    // Fatal, unlike the size checks above, because the loop below indexes both lists with the same
    // position and would run past the end of a shorter one.
    ASSERT_EQ(g.places.size(), c.places.size()) << c.name;
    for (size_t i = 0; i < c.places.size(); ++i) {
      EXPECT_FLOAT_EQ(g.places[i].x, c.places[i].x) << c.name << " flag " << i;
      EXPECT_FLOAT_EQ(g.places[i].y, c.places[i].y) << c.name << " flag " << i;
    }
  }
}

TEST(FlagGrid, FlagPictureOfACode) {
  EXPECT_EQ(flagImage("sv"), "t_language/sv.png");
}

}  // namespace
}  // namespace glimora
