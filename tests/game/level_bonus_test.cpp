// The level-bonus decision on its own: a small table of bonus levels and grant rows.
#include "game/level_bonus.h"

#include <gtest/gtest.h>

namespace glimora {
namespace {

TEST(LevelBonus, DecisionAcrossTheCategory) {
  const std::map<std::string, std::vector<int>> levels{{"arcade", {10, 20, 30}}};
  // Only two rows for three bonus levels: steps 1 and 2 take their own row, and step 3 at level 30
  // has none left and gets `standard`.
  const std::vector<LevelBonus> rows{{.reveals = 1}, {.bombs = 1}};
  const LevelBonus standard{.reveals = 2, .bombs = 3};
  struct Case {
    const char* category;
    int level;
    bool complete;
    // When both flags are false a bonus still lies ahead. At level 11 the first bonus is behind,
    // so the step is 2, the next bonus level 20 and the distance 20 - 11 = 9.
    bool isBonus, noBonus;
    int step, next, left;
    LevelBonus row;
  } cases[] = {
      {"arcade", 1, false, false, false, 1, 10, 9, {}},
      {"arcade", 9, false, false, false, 1, 10, 1, {}},
      {"arcade", 10, false, true, false, 1, 0, 0, {.reveals = 1}},
      {"arcade", 11, false, false, false, 2, 20, 9, {}},
      {"arcade", 20, false, true, false, 2, 0, 0, {.bombs = 1}},
      {"arcade", 30, false, true, false, 3, 0, 0, {.reveals = 2, .bombs = 3}},  // past the rows
      {"arcade", 31, false, false, true, 0, 0, 0, {}},                          // past the last bonus
      {"arcade", 10, true, false, true, 0, 0, 0, {}},                           // solved before
      {"animals", 10, false, false, true, 0, 0, 0, {}},                         // no table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.category) + " " + std::to_string(c.level) + (c.complete ? " complete" : ""));
    const auto d = decideLevelBonus(c.category, c.level, c.complete, levels, rows, standard);
    EXPECT_EQ(d.isLevelBonus, c.isBonus);
    EXPECT_EQ(d.noLevelBonus, c.noBonus);
    EXPECT_EQ(d.levelBonusStep, c.step);
    EXPECT_EQ(d.nextLevel, c.next);
    // levelsLeft is asked only while a bonus lies ahead. In the other cases nextLevel is 0, so the
    // 0 in the table's `left` column is never compared.
    if (!c.isBonus && !c.noBonus) {
      EXPECT_EQ(d.levelsLeft(c.level), c.left);
    }
    EXPECT_EQ(d.row.reveals, c.row.reveals);
    EXPECT_EQ(d.row.bombs, c.row.bombs);
  }
}

}  // namespace
}  // namespace glimora
