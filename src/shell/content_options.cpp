/*
 * Writes fixed rule values straight into the shared options() record through a reference. Because
 * the bonus action list is chosen here and not looked at again, isAndroid must have its final
 * value before the call. setupOptions() empties the record just before this runs, so a later reset
 * would lose these rules.
 */
#include "shell/content_options.h"

#include "shell/globals.h"
#include "shell/options.h"

namespace glimora {

void loadContentOptions() {
  Options& o = options();
  o.categories = {"arcade"};
  o.hintTypes = {"key", "reveal", "bomb"};
  o.hintStartValues = {{"key", 0}, {"reveal", 3}, {"bomb", 2}};
  o.hintBombCost = 1;
  o.hintRevealCost = 1;
  o.bombRemoveAmount = 3;
  o.standardCoins = 100;
  if (isAndroid) {
    o.shopItems.bonus = {"moreapps", "fblike", "twitterfollow", "newsletter", "instagramfollow"};
  } else {
    o.shopItems.bonus = {"facebook",   "twitter",         "fblike", "twitterfollow",
                         "newsletter", "instagramfollow", "sms"};
  }
  // Both tables cover the two platform lists together, plus "rate", which neither list holds.
  o.bonusActionsValues = {
      {"rate", {"bombs", 1}},          {"facebook", {"reveals", 2}},      {"twitter", {"bombs", 1}},
      {"moreapps", {"bombs", 1}},      {"newsletter", {"bombs", 1}},      {"fblike", {"reveals", 1}},
      {"twitterfollow", {"bombs", 1}}, {"instagramfollow", {"bombs", 1}}, {"sms", {"reveals", 1}},
  };
  o.bonusActionsColors = {
      {"rate", {150, 50, 240}},         {"facebook", {150, 50, 240}},       {"twitter", {80, 220, 220}},
      {"moreapps", {80, 240, 50}},      {"newsletter", {250, 80, 0}},       {"fblike", {0, 140, 255}},
      {"twitterfollow", {0, 190, 225}}, {"instagramfollow", {160, 80, 20}}, {"sms", {10, 225, 100}},
  };
  o.levelBonusSteps = 10;
  // Odd bonus levels (10, 30, ...) give a reveal, even ones (20, 40, ...) a bomb.
  o.levelBonuses.clear();
  // Row k lands at index k - 1: k = 3 stands for level 30, is levelBonuses[2] and gives a reveal.
  // The 60 rows reach level 600.
  for (int k = 1; k <= 60; ++k) {
    o.levelBonuses.push_back(k % 2 == 1 ? LevelBonus{.reveals = 1, .bombs = 0}
                                        : LevelBonus{.reveals = 0, .bombs = 1});
  }
  o.levelBonusStandard = {.reveals = 0, .bombs = 1};
}

}  // namespace glimora
