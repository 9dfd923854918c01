// The win overlay and the level bonus, played through the real catalogue by typing each word.
#include "support/game_fixture.h"

namespace glimora::testing {
namespace {

class WinBonusTest : public GameFixture {
 protected:
  // The catalogue is switched before start(), so the game comes up with the real words. The pop-up
  // hook is replaced after it and merely counts, which lets the tests assert that a granted bonus
  // opens no pop-up.
  void SetUp() override {
    GameFixture::SetUp();
    useRealCatalogue();  // the bonus rows run through all the shipped words
    start();
    db().showPurchasePopup = [this](const std::string&, int) { ++popups; };
  }
  // Opens the category on `level` and solves it.
  void solveLevel(int level) {
    db().updateScore("arcade", level, true);
    db().updateCompletedScore("arcade", level, true);  // solved for the first time
    play();
    skipTutorial();
    solve();
  }
  // Needs a win overlay on screen, as its result is dereferenced without a check.
  std::string bonusText() { return joinedTexts(winOverlay()->bonusBlock); }
  int popups = 0;
};

TEST_F(WinBonusTest, FirstTenLevelsCountDownToTheRevealAndARestartGrantsItNoMore) {
  play();
  skipTutorial();
  const int reveals = db().getReveals(), bombs = db().getBombs();
  for (int level = 1; level <= 10; ++level) {
    ASSERT_EQ(question()->number(), level);
    solve();
    auto w = winOverlay();
    ASSERT_TRUE(w) << level;
    // rfind(prefix, 0) == 0 means "starts with". The "oneleft" keys also start with the general
    // "noreward_" prefix, so the branch for levels 1 to 8 has to rule them out separately.
    if (level == 9) {
      EXPECT_EQ(w->bonusTextKey.rfind("win_coinbonus_noreward_oneleft_", 0), 0u) << w->bonusTextKey;
    } else if (level < 10) {
      EXPECT_EQ(w->bonusTextKey.rfind("win_coinbonus_noreward_", 0), 0u) << w->bonusTextKey;
      EXPECT_EQ(w->bonusTextKey.find("oneleft"), std::string::npos);
      // The distance to the next bonus level: at level 3 the text must contain "7". XNUMBERX is
      // the placeholder that this number replaces.
      const std::string left = std::to_string(10 - level);
      EXPECT_NE(bonusText().find(left), std::string::npos) << level << ": " << bonusText();
      EXPECT_EQ(bonusText().find("XNUMBERX"), std::string::npos);
    } else {
      EXPECT_EQ(w->bonusTextKey, "win_bonus_headline");
      EXPECT_NE(bonusText().find(makeUppercase(lang.get("win_bonus_headline"))), std::string::npos);
      EXPECT_TRUE(question()->levelBonus().isLevelBonus);
      EXPECT_EQ(question()->levelBonus().levelBonusStep, 1);
    }
    // Read while the overlay is still up: the reveal of level 10 is granted before the player
    // presses on, and levels 1 to 9 leave the count alone.
    EXPECT_EQ(db().getReveals(), reveals + (level == 10 ? 1 : 0)) << level;
    pressNext();
  }
  EXPECT_EQ(db().getBombs(), bombs);
  EXPECT_EQ(options().revealAmount, reveals + 1);
  EXPECT_EQ(popups, 0) << "the overlay is the reward: no pop-up";

  // Restart the category from word 1: every word has been solved before.
  db().updateScore("arcade", 300, true);
  key("Escape");
  advance(kSlideMs + 50);
  play();
  // With the score at 300 the category opens on a CompletedGroup instead of a question; the cast
  // gives null for anything else and the test stops there.
  auto completed = std::dynamic_pointer_cast<CompletedGroup>(session()->q);
  ASSERT_TRUE(completed);
  tapOn(completed->restartButton);
  advance(kSlideMs + 50);
  for (int level = 1; level <= 10; ++level) {
    ASSERT_EQ(question()->number(), level);
    solve();
    // Level 10 is included: a word solved before gets this text even on a bonus level, and the
    // final count of reveals + 1 shows that it pays nothing more.
    EXPECT_EQ(winOverlay()->bonusTextKey, "win_coinbonus_alreadycomplete") << level;
    EXPECT_FLOAT_EQ(asGroup(winOverlay()->bonusBlock->child(0)).child(0)->alpha, 0.8f);
    pressNext();
  }
  EXPECT_EQ(db().getReveals(), reveals + 1);
}

TEST_F(WinBonusTest, BonusDecisionAcrossTheCategory) {
  struct Case {
    int level;
    size_t rows;  // rows of levelBonuses kept (0: all)
    const char* keyPrefix;
    int reveals, bombs;
    const char* left;  // the number the text must name, if any
  };
  // Bonuses fall on every tenth level, so 11 is 9 away from 20 and 18 is 2 away. 290 is the last
  // level here with a bonus; 291 and 299 have none ahead and fall back to the long win texts. In
  // the last case level 30 is the third bonus but just two rows are kept.
  const Case cases[] = {
      {11, 0, "win_coinbonus_noreward_", 0, 0, "9"},
      {18, 0, "win_coinbonus_noreward_", 0, 0, "2"},
      {19, 0, "win_coinbonus_noreward_oneleft_", 0, 0, nullptr},
      {20, 0, "win_bonus_headline", 0, 1, nullptr},
      {290, 0, "win_bonus_headline", 1, 0, nullptr},
      {291, 0, "wintext_long_", 0, 0, nullptr},
      {299, 0, "wintext_long_", 0, 0, nullptr},
      {30, 2, "win_bonus_headline", 0, 1, nullptr},  // past the rows: the standard row, one bomb
  };
  // A copy, because the loop shortens the live table. Restoring it at the top of each round keeps
  // one case's resize out of the next.
  const auto allRows = options().levelBonuses;
  for (const Case& c : cases) {
    options().levelBonuses = allRows;
    if (c.rows) options().levelBonuses.resize(c.rows);
    // Taken anew for each case, since earlier cases have already added to the stock.
    const int reveals = db().getReveals(), bombs = db().getBombs();
    solveLevel(c.level);
    auto w = winOverlay();
    ASSERT_TRUE(w) << c.level;
    EXPECT_EQ(w->bonusTextKey.rfind(c.keyPrefix, 0), 0u) << c.level << " " << w->bonusTextKey;
    if (std::string(c.keyPrefix) == "win_coinbonus_noreward_") {
      EXPECT_EQ(w->bonusTextKey.find("oneleft"), std::string::npos) << c.level;
    }
    if (c.left) {
      EXPECT_NE(bonusText().find(c.left), std::string::npos) << c.level << ": " << bonusText();
    }
    EXPECT_EQ(db().getReveals() - reveals, c.reveals) << c.level;
    EXPECT_EQ(db().getBombs() - bombs, c.bombs) << c.level;
    // One icon block per granted kind, showing its amount.
    const int icons = (c.reveals > 0) + (c.bombs > 0);
    int found = 0;
    for (const auto& ch : asGroup(w->bonusBlock->child(0)).children())
      if (ch->name.rfind("bonus_", 0) == 0) ++found;
    EXPECT_EQ(found, icons) << c.level;
    key("Escape");
    advance(kSlideMs + 50);
  }
  EXPECT_EQ(popups, 0);
}

TEST_F(WinBonusTest, EntranceTimelineAndASpaceThatStaysInvisible) {
  solveLevel(46);  // "alarm clock"
  auto q = question();
  ASSERT_EQ(q->word(), "alarm clock");
  // solve() waited for the whole entrance; replay it on a second overlay built now.
  q->winGroup()->removeSelf();
  // The old group is removed first, so that winOverlay() finds the new one, whose timeline starts
  // at zero here.
  ASSERT_TRUE(glimora::showWinGroup(*q));
  auto w = winOverlay();
  // Takes positions counted from 1, like the timeline's formula, and turns them into child indexes
  // counted from 0.
  auto tileAt = [&](int i) { return w->tiles->child(static_cast<size_t>(i - 1)); };
  // The space has a tile too, so "alarm clock" makes 11 and the tiles after the gap keep their
  // place in the timing.
  ASSERT_EQ(w->tiles->numChildren(), q->wordArray().size());
  EXPECT_FLOAT_EQ(w->alpha, 0);
  // The steps add up from the overlay's creation: the checks fall at 190, 220, 1060, 1090, 1620
  // and 2520 ms. Changing one step shifts all later checks.
  advance(190);
  EXPECT_FLOAT_EQ(w->praise->alpha, 0) << "the praise pops at 200 ms";
  advance(30);
  EXPECT_GT(w->praise->alpha, 0);
  EXPECT_FLOAT_EQ(w->praiseLine->alpha, 0);
  // Tile 7 follows the space at 6: its fade starts at 720 + 50 x 7 = 1070 ms.
  advance(1060 - 220);
  EXPECT_FLOAT_EQ(tileAt(7)->alpha, 0);
  // By the same formula tile 5 starts at 720 + 50 x 5 = 970 ms, so it is already fading in at
  // 1060.
  EXPECT_GT(tileAt(5)->alpha, 0);
  advance(30);
  EXPECT_GT(tileAt(7)->alpha, 0);
  EXPECT_FLOAT_EQ(w->bonusBlock->alpha, 0);
  EXPECT_FLOAT_EQ(w->nextButton->alpha, 0);
  advance(1620 - 1090);
  EXPECT_GT(w->bonusBlock->alpha, 0);
  EXPECT_GT(w->nextButton->alpha, 0);
  advance(900);
  EXPECT_FLOAT_EQ(tileAt(6)->alpha, 0) << "the space never shows";
  EXPECT_FLOAT_EQ(tileAt(7)->alpha, 1);
  EXPECT_FLOAT_EQ(w->alpha, 1);
  EXPECT_FLOAT_EQ(w->nextButton->xScale, 1);
  // The solved word fits into 80 % of the screen width, centred.
  const auto b = w->tiles->worldBounds();
  // 80 % of a width of 320 is 256; the extra half allows for rounding.
  EXPECT_LE(b.width(), 256.5f);
  EXPECT_NEAR((b.xMin + b.xMax) / 2, cx, 1);
}

TEST_F(WinBonusTest, TheNextWordButtonWorksOnceByTouchOrEnter) {
  struct Case {
    const char* how;
  };
  for (const Case& c : {Case{"tap twice"}, Case{"enter then tap"}, Case{"enter twice"}}) {
    // Counted before solveLevel(), which opens a question itself. One press adds the second event;
    // if the repeated press also worked, the difference would be 3.
    const int before = eventCount("game_newQuestion");
    solveLevel(2);
    // Keeps hold of the old screen, because question() returns the next one after the slide.
    auto q = question();
    auto w = winOverlay();
    ASSERT_TRUE(w);
    const std::string how = c.how;
    if (how.rfind("enter", 0) == 0)
      key("Return");
    else
      tapOn(w->nextButton);
    // The second action is Enter just for "enter twice"; "enter then tap" and "tap twice" both end
    // with a tap.
    if (how.find("twice") != std::string::npos && how.rfind("enter", 0) == 0)
      key("Return");
    else
      tapOn(w->nextButton);
    advance(kSlideMs + 50);
    EXPECT_EQ(eventCount("game_newQuestion") - before, 2) << how << ": the level and one next word";
    EXPECT_EQ(question()->number(), 3) << how;
    EXPECT_TRUE(q->isRemoved()) << how;
    EXPECT_FLOAT_EQ(q->alpha, 0) << how << ": faded out";
    key("Escape");
    advance(kSlideMs + 50);
  }
}

TEST_F(WinBonusTest, ButtonSinksWhilePressedAndEnterWaitsForIt) {
  db().updateScore("arcade", 3, true);
  play();
  skipTutorial();
  // Types the word directly instead of calling solve(), which would wait until the entrance is
  // over and the button is ready.
  typeWord();
  // Time that grows with the word's length, 40 ms a character, plus 900 ms: enough for the overlay
  // to exist, too little for its button to show.
  advance(40.0 * static_cast<double>(question()->wordArray().size()) + 800 + 100);
  auto w = winOverlay();
  ASSERT_TRUE(w);
  key("Return");
  EXPECT_FALSE(w->nextPressed) << "the button has not begun to show";
  advance(2400);
  // Read after the entrance has run, so it is the resting height that the press shifts by 4 and
  // the cancel must restore.
  const float y = w->nextButton->y;
  const auto b = w->nextButton->worldBounds();
  touch(engine::TouchPhase::Began, cx, (b.yMin + b.yMax) / 2);
  EXPECT_FLOAT_EQ(w->nextButton->y, y + 4);
  touch(engine::TouchPhase::Cancelled, cx, (b.yMin + b.yMax) / 2);
  EXPECT_FLOAT_EQ(w->nextButton->y, y);
  EXPECT_FALSE(w->nextPressed);
  EXPECT_EQ(question()->number(), 3);
}

// The overlay lays out the decision it is handed; the grant is the screen's, made once before.
TEST_F(WinBonusTest, TheOverlayShowsTheBonusButGrantsNothingItself) {
  solveLevel(10);
  // Taken after solveLevel(), so the reveal that level 10 really grants is already in the count
  // and any later change would come from the overlay built below.
  const int reveals = db().getReveals(), bombs = db().getBombs();
  LevelBonusDecision bonus;
  bonus.isLevelBonus = true;
  bonus.noLevelBonus = false;
  bonus.levelBonusStep = 1;
  // Differs from the real row of level 10, which gives one reveal and no bomb. The five items
  // still make two icons, one for each kind.
  bonus.row = {.reveals = 2, .bombs = 3};
  auto w = createWinGroup({.characters = {"a", "b"}, .level = 10, .bonus = bonus});
  ASSERT_TRUE(w);
  EXPECT_EQ(w->bonusTextKey, "win_bonus_headline");
  int icons = 0;
  for (const auto& ch : asGroup(w->bonusBlock->child(0)).children())
    if (ch->name.rfind("bonus_", 0) == 0) ++icons;
  EXPECT_EQ(icons, 2);
  EXPECT_EQ(db().getReveals(), reveals);
  EXPECT_EQ(db().getBombs(), bombs);
  EXPECT_EQ(question()->levelBonus().levelBonusStep, 1) << "the screen's own decision is untouched";
}

}  // namespace
}  // namespace glimora::testing
