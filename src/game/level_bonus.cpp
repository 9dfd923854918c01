/*
 * Finds the first bonus level at or after the solved level in its category's list and, when that
 * is the solved level itself, lets its row of hints be added to the store.
 */
#include "game/level_bonus.h"

#include "store/t_db.h"

namespace glimora {

LevelBonusDecision decideLevelBonus(const std::string& category, int level, bool categoryComplete,
                                    const std::map<std::string, std::vector<int>>& levels,
                                    const std::vector<LevelBonus>& rows, const LevelBonus& standard) {
  LevelBonusDecision d;
  if (categoryComplete) return d;
  const auto it = levels.find(category);
  if (it == levels.end()) return d;
  for (size_t k = 0; k < it->second.size(); ++k) {
    const int entry = it->second[k];
    // With bonus levels 5, 10 and 20, level 7 skips 5 and stops at 10: step 2, nextLevel 10. Level
    // 10 also stops there, but as a bonus level granted rows[1].
    if (entry < level) continue;
    d.noLevelBonus = false;
    d.levelBonusStep = static_cast<int>(k) + 1;
    if (entry == level) {
      d.isLevelBonus = true;
      d.row = k < rows.size() ? rows[k] : standard;
    } else {
      d.nextLevel = entry;
    }
    break;
  }
  return d;
}

LevelBonusDecision decideLevelBonus(const std::string& category, int level, bool categoryComplete) {
  const Options& o = options();
  return decideLevelBonus(category, level, categoryComplete, o.levels, o.levelBonuses, o.levelBonusStandard);
}

void grantLevelBonus(const LevelBonusDecision& decision) {
  if (!decision.isLevelBonus) return;
  if (decision.row.reveals > 0) db().changeReveals(decision.row.reveals, true);
  if (decision.row.bombs > 0) db().changeBombs(decision.row.bombs, true);
}

}  // namespace glimora
