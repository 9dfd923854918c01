// The level bonus of a solved level: every bonus level of the category grants its row of hints
// the first time it is solved in a language; other levels tell how far the next bonus level is.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "shell/options.h"

namespace glimora {

struct LevelBonusDecision {
  bool isLevelBonus = false;  // this level grants `row`
  bool noLevelBonus = true;   // no bonus level at or after this one (or the category is complete)
  int levelBonusStep = 0;     // 1-based place of this (or the next) bonus level in the category's list
  int nextLevel = 0;          // the next bonus level, when this one is none
  LevelBonus row;             // what this level grants (only with isLevelBonus)

  // Levels still to solve before the next bonus level.
  int levelsLeft(int level) const { return nextLevel - level; }
};

// The decision for `level` of `category`. A complete category (every word solved before) grants
// nothing. `levels` holds the bonus levels of each category in rising order; `rows` the grant of
// the k-th bonus level, `standard` the grant past the last row.
LevelBonusDecision decideLevelBonus(const std::string& category, int level, bool categoryComplete,
                                    const std::map<std::string, std::vector<int>>& levels,
                                    const std::vector<LevelBonus>& rows, const LevelBonus& standard);
// The same, from the game's rules in the options.
LevelBonusDecision decideLevelBonus(const std::string& category, int level, bool categoryComplete);

// Adds the decision's hints to the store, silently (the win overlay is the reward). Nothing when
// the level is no bonus level.
void grantLevelBonus(const LevelBonusDecision& decision);

}  // namespace glimora
