/*
 * Plays levels of the fixture catalogue with taps and keys, and checks the keyboard, the board,
 * the verdict, the win sequence and the stored score. Opening a level replaces the screen held in
 * q, so tiles fetched before belong to the old screen and must be looked up again. In the board
 * texts "_" is an empty position, while pre-filled characters stand as themselves. Animations are
 * checked by stepping the clock with advance. The last test compares the tiles with the puzzle
 * behind them after each kind of move.
 */
#include <set>

#include "game/hints.h"
#include "game/question_fixture.h"

namespace glimora {
namespace {

using QuestionScreenTest = QuestionFixture;

// A multiset ignores the order of the keyboard but keeps duplicates, so "apple" must have both its
// p tiles.
std::multiset<std::string> asSet(const std::vector<std::shared_ptr<KeyTile>>& tiles) {
  std::multiset<std::string> s;
  for (auto& t : tiles) s.insert(t->value);
  return s;
}
std::multiset<std::string> charsOf(const std::string& text) {
  auto v = splitCharacters(text);
  return {v.begin(), v.end()};
}

// Which characters end up on the keyboard, and which of them count as the answer's.
TEST_F(QuestionScreenTest, KeyboardTakesTheWordAndFillsUpWithFillerLetters) {
  struct Case {
    int level;
    const char* keyboard;  // all 14 characters
    const char* correct;
  } cases[] = {
      {1, "tigerqwxzvbnmp", "tiger"},           // 5 letters + the first 9 fillers
      {2, "accountability", "accountability"},  // 14 letters, no filler
      {3, "icecreamqwxzvb", "icecream"},        // the space is never on the keyboard
      {4, "tshirtqwxzvbnm", "tshirt"},          // nor the hyphen
      {5, "applepqwxzvbnm", "apple"},           // the third p is a filler, so wrong
      {7, "smörgåsqwxzvbn", "smörgås"},         // characters, not bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyboard);
    open(c.level);
    ASSERT_EQ(q->kb()->tiles.size(), 14u);
    EXPECT_EQ(asSet(q->kb()->tiles), charsOf(c.keyboard));
    EXPECT_EQ(asSet(q->correctTiles()), charsOf(c.correct));
    // Together with the count of 14 tiles this shows that every key is either correct or wrong:
    // "apple" gives 5 + 9.
    EXPECT_EQ(q->correctTiles().size() + q->wrongLetters().size(), 14u);
    for (auto& t : q->correctTiles()) EXPECT_TRUE(t->isCorrect);
  }
  // Of the three p tiles of "apple" the first two in layout order are the correct ones.
  open(5);
  std::vector<bool> pCorrect;
  for (auto& t : q->kb()->tiles)
    if (t->value == "p") pCorrect.push_back(t->isCorrect);
  EXPECT_EQ(pCorrect, (std::vector<bool>{true, true, false}));
}

TEST_F(QuestionScreenTest, NeverTypedCharactersArePreFilledAndCountForTheCheck) {
  open(3);  // "ice cream"
  // Nine positions, with the space at index 3 filled from the start. Typing therefore only has to
  // fill the other eight.
  EXPECT_EQ(board(), "___ _____");
  auto& gap = q->wc()->letters[3];
  EXPECT_FALSE(gap->isVisible);
  ASSERT_TRUE(gap->childTile);
  // The position itself is hidden, so its tile must be tested with its parents taken into account.
  EXPECT_FALSE(gap->childTile->worldVisible()) << "a space shows no tile";

  open(4);  // "t-shirt"
  EXPECT_EQ(board(), "_-_____");
  auto hyphen = q->wc()->letters[1]->childTile;
  ASSERT_TRUE(hyphen);
  EXPECT_TRUE(hyphen->fixed);
  EXPECT_TRUE(hyphen->worldVisible()) << "the hyphen shows on an orange tile";
  tap(*hyphen);
  EXPECT_EQ(board(), "_-_____") << "a fixed tile cannot be taken back";
  // Typing steps over the filled index 1: the t goes to 0 and the s to 2. The last t fills the
  // board, and the check sees the hyphen as part of the word.
  typeTiles("tshirt");
  EXPECT_EQ(board(), "t-shirt");
  EXPECT_TRUE(q->isSolved());
}

TEST_F(QuestionScreenTest, BoardRowShrinksToTheScreenButNeverGrows) {
  open(2);  // 14 positions of 36 units would be 504 wide
  EXPECT_NEAR(q->wc()->worldBounds().width(), 288, 1);
  auto last = q->wc()->letters.back()->worldBounds();
  // The row is centred on x = 160 and half of its 288 units is 144; the extra 1 is tolerance.
  EXPECT_LE(last.xMax, 160 + 144 + 1);
  open(1);
  // Five positions need 5 * 36 = 180 units, less than 288, so the row keeps its natural size.
  EXPECT_FLOAT_EQ(q->wc()->rowScale, 1.0f);
}

TEST_F(QuestionScreenTest, TypingFillsTheLeftmostEmptyPositionAndTakingBackReturnsTheTile) {
  open(1);  // "tiger"
  auto t = keyTile("t");
  // Taken before the tile is typed, to compare with its place once it has come back.
  const float tx = t->x, ty = t->y;
  typeTiles("tig");
  EXPECT_EQ(board(), "tig__");
  EXPECT_FALSE(t->isVisible);
  EXPECT_EQ(soundCount("tile_pressed"), 3);

  tap(*q->wc()->letters[0]->childTile);
  EXPECT_EQ(board(), "_ig__");
  EXPECT_EQ(soundCount("tileback"), 1);
  EXPECT_TRUE(t->isVisible);
  EXPECT_FALSE(t->isHidden);
  EXPECT_LT(t->xScale, 1.0f) << "the tile pops back in";
  advance(400);
  EXPECT_FLOAT_EQ(t->xScale, 1.0f);
  EXPECT_FLOAT_EQ(t->x, tx);
  EXPECT_FLOAT_EQ(t->y, ty) << "back at its old place";

  // Positions 0, 3 and 4 are all empty here; the q must go to 0, not after the letters already
  // placed.
  typeTiles("q");
  EXPECT_EQ(board(), "qig__") << "the gap is filled first";
}

TEST_F(QuestionScreenTest, WrongFullBoardFlashesRedAndBlocksTypingUntilATileLeaves) {
  open(1);  // "tiger"
  typeTiles("tiqer");
  EXPECT_EQ(board(), "tiqer");
  // A full wrong board stops typing only. The buttons still work, so the player can use a hint to
  // get on.
  EXPECT_EQ(q->canAddLetters(), false);
  EXPECT_TRUE(q->canPressButtons());
  EXPECT_EQ(soundCount("wrong_word"), 1);
  EXPECT_EQ(std::count(analytics.events.begin(), analytics.events.end(), "game_wrongWord"), 1);
  advance(50);
  EXPECT_TRUE(findVerdict("Wrong!"));
  EXPECT_GT(q->wc()->letters[0]->childTile->red->alpha, 0.0f);

  auto g = keyTile("g");
  tap(*g);
  EXPECT_EQ(board(), "tiqer") << "typing is blocked on a full board";
  EXPECT_TRUE(g->isVisible);
  key("G", "g");
  EXPECT_EQ(board(), "tiqer") << "so is the desktop keyboard";

  tap(*q->wc()->letters[2]->childTile);
  EXPECT_EQ(board(), "ti_er");
  tap(*g);
  EXPECT_EQ(board(), "tiger") << "exactly the freed position";
  EXPECT_TRUE(q->isSolved());
  advance(1000);
  EXPECT_FALSE(findVerdict("Wrong!")) << "the verdict is gone after 800 ms";
}

TEST_F(QuestionScreenTest, RightLettersInAnotherOrderAreWrong) {
  // All five tiles used are correct ones, so this fails only if the check compares positions and
  // not just the set of letters.
  open(1);
  typeTiles("tigre");
  EXPECT_FALSE(q->isSolved());
  EXPECT_EQ(soundCount("wrong_word"), 1);
}

TEST_F(QuestionScreenTest, WinSavesProgressFlashesGreenAndOpensTheOverlayAfter40PerLetterPlus800) {
  // Set beforehand so that the win can be seen to clear it.
  db().unlock("zoomed_arcade");
  open(6);  // "carrot", 6 letters
  typeTiles("carro");
  EXPECT_EQ(db().getScore("arcade"), 1);
  typeTiles("t");
  const double solvedAt = engine::runtime().now();
  EXPECT_TRUE(q->isSolved());
  EXPECT_FALSE(q->canPressButtons());
  // The stored score is the next level to play, so solving level 6 stores 7. Until the last letter
  // it was still 1.
  EXPECT_EQ(db().getScore("arcade"), 7);
  EXPECT_EQ(db().getCompletedScore("arcade"), 7);
  EXPECT_FALSE(db().isUnlocked("zoomed_arcade"));
  EXPECT_EQ(soundCount("correct_word"), 1);

  // Position i's green overlay comes up from 40 i - 1 ms, and goes from 40 n + 40 i - 1 ms.
  advance(60);
  // At 60 ms position 0 has been lighting up since about 0 ms, while position 5 starts only at 40
  // * 5 - 1 = 199 ms.
  EXPECT_GT(q->wc()->letters[0]->childTile->green->alpha, 0.0f);
  EXPECT_FLOAT_EQ(q->wc()->letters[5]->childTile->green->alpha, 0.0f);
  advance(320 - 60);
  // At 320 ms position 5 is fully lit, and it does not begin to fade before 240 + 200 - 1 = 439
  // ms.
  EXPECT_FLOAT_EQ(q->wc()->letters[5]->childTile->green->alpha, 1.0f);
  EXPECT_FALSE(q->z()->isVisible);
  advance(600 - 320);
  EXPECT_FLOAT_EQ(q->pictures()[2]->alpha, 1.0f) << "picture 3 has faded in over 400 ms";
  for (auto& p : q->wc()->letters) EXPECT_FLOAT_EQ(p->childTile->green->alpha, 0.0f);

  // The overlay is due at 40 * 6 + 800 = 1040 ms. The clock stops 1 ms before that and then steps
  // 2 ms past it.
  advance(1039 - 600);
  EXPECT_LT(winCalledAt, 0) << "not before 1040 ms";
  EXPECT_EQ(soundCount("win_screen"), 1) << "the second win sound follows after 1000 ms";
  advance(2);
  EXPECT_NEAR(winCalledAt - solvedAt, 1040, 1);
}

TEST_F(QuestionScreenTest, EveryInputIsIgnoredAfterAWin) {
  open(1);
  typeTiles("tiger");
  ASSERT_TRUE(q->isSolved());
  const int bombs = db().getBombs(), reveals = db().getReveals();
  // Remembers where the log ends, so that the tile sounds made while typing the word are not
  // counted below.
  const size_t sounds = audio.log.size();
  for (auto& t : q->kb()->tiles)
    if (t->isVisible) tap(*t);
  tap(*q->wc()->letters[4]->childTile);
  for (auto& [type, button] : q->hg()->hintButtons) tap(*button);
  key("Q", "q");
  key("Backspace");
  EXPECT_EQ(board(), "tiger");
  EXPECT_EQ(db().getBombs(), bombs);
  EXPECT_EQ(db().getReveals(), reveals);
  // Searching for "tile" covers both the typing sound and the one for taking a tile back. Other
  // sounds may still be logged.
  for (size_t i = sounds; i < audio.log.size(); ++i)
    EXPECT_EQ(audio.log[i].find("tile"), std::string::npos) << audio.log[i];
}

TEST_F(QuestionScreenTest, PhysicalKeyboardTypesCaseInsensitivelyAndBackspaceTakesBack) {
  open(7);  // "smörgås"
  key("S", "S");
  // The capital Ö must find the ö tile, so ignoring case has to work beyond plain ASCII letters.
  key("O", "Ö");
  EXPECT_EQ(board(), "sö_____");
  EXPECT_FALSE(keyTile("s")->isHidden) << "the second s is still free";
  key("X", "ä");
  EXPECT_EQ(board(), "sö_____") << "no tile carries that letter";
  key("Backspace");
  EXPECT_EQ(board(), "s______");
  key("M", "m");
  // The key name is meaningless here on purpose: the typed character alone must pick the tile.
  for (const char* ch : {"ö", "r", "g", "å", "s"}) key("?", ch);
  EXPECT_TRUE(q->isSolved());
  // A fixed (revealed) tile is never taken back by Backspace.
  open(1);
  // Fixes which letter the hint takes, so that the board after it can be predicted.
  takeNext(q->correctTiles(), keyTile("t"));
  revealAction(*q);
  key("Backspace");
  EXPECT_EQ(board(), "t____");
}

TEST_F(QuestionScreenTest, LevelBadgeAndCompletenessOnConstruction) {
  // A level counts as complete when it lies below the stored completed score: with 3 stored,
  // levels 1 and 2 are complete and 3 is not.
  db().updateCompletedScore("arcade", 3);
  struct Case {
    int level;
    bool complete;
  } cases[] = {{1, true}, {2, true}, {3, false}, {4, false}};
  for (auto c : cases) {
    open(c.level);
    EXPECT_EQ(q->categoryIsComplete(), c.complete) << c.level;
  }
  // The loop leaves level 4 on screen. Its badge stays invisible at first and appears between 399
  // and 401 ms later.
  EXPECT_FLOAT_EQ(q->badge()->alpha, 0.0f);
  advance(399);
  EXPECT_FLOAT_EQ(q->badge()->alpha, 0.0f);
  advance(2);
  EXPECT_FLOAT_EQ(q->badge()->alpha, 1.0f);
  EXPECT_EQ(options().currentSlideType, "quiz");
  EXPECT_GE(soundCount("game_started"), 4);
}

}  // namespace
}  // namespace glimora

namespace glimora {
namespace {

// After every kind of move the tiles show exactly the puzzle: each position's tile comes from the
// key the puzzle names (fixed or movable as it says), and a keyboard tile is out of sight exactly
// while its key is on the board or bombed.
TEST_F(QuestionScreenTest, TilesMirrorThePuzzleAfterEveryMove) {
  db().changeBombs(10, true);
  db().changeReveals(10, true);
  open(8);  // "adventure": 9 letters and 5 fillers
  auto mirrored = [&](const std::string& step) {
    SCOPED_TRACE(step);
    const auto& puzzle = q->puzzle();
    for (size_t i = 0; i < puzzle.slots().size(); ++i) {
      const auto& slot = puzzle.slot(static_cast<int>(i));
      const auto& pos = q->wc()->letters[i];
      EXPECT_EQ(pos->isEmpty, !slot.filled) << i;
      // A failed ASSERT leaves only this lambda, so the later moves of the test still run.
      ASSERT_EQ(static_cast<bool>(pos->childTile), slot.filled) << i;
      if (!slot.filled) continue;
      EXPECT_EQ(pos->childTile->value, slot.placed) << i;
      EXPECT_EQ(pos->childTile->fixed, slot.fixed) << i;
      // A slot without a key holds a never-typed character, which has no keyboard tile to go back
      // to.
      if (slot.key) {
        EXPECT_EQ(pos->childTile->originalTile.lock(), q->kb()->tiles[static_cast<size_t>(*slot.key)]) << i;
      } else {
        EXPECT_EQ(pos->childTile->originalTile.lock(), pos)
            << i << ": a never-typed character stands for itself";
      }
    }
    for (size_t k = 0; k < q->kb()->tiles.size(); ++k) {
      const bool hidden = puzzle.key(static_cast<int>(k)).hidden();
      EXPECT_EQ(q->kb()->tiles[k]->isHidden, hidden) << k;
      EXPECT_EQ(q->kb()->tiles[k]->isVisible, !hidden) << k;
    }
    // Counts the row's own children, which finds a placed tile that no position points to any
    // more; the loop over the positions would miss it.
    EXPECT_EQ(static_cast<size_t>(std::count_if(q->wc()->children().begin(), q->wc()->children().end(),
                                                [](const auto& c) { return c->name == "placedTile"; })),
              static_cast<size_t>(std::count_if(puzzle.slots().begin(), puzzle.slots().end(),
                                                [](const auto& s) { return s.filled; })))
        << "no tile is left behind on the board";
  };
  // The q is a wrong letter at position 0, while d and v stand where "adventure" has them. Taking
  // the d back leaves "q_v______".
  typeTiles("qdv");
  mirrored("typed three");
  tap(*q->wc()->letters[1]->childTile);
  mirrored("took the second back");
  // The bomb takes the q standing on the board, and a second wrong letter from the keyboard.
  takeNext(q->wrongLetters(),
           std::static_pointer_cast<KeyTile>(q->wc()->letters[0]->childTile->originalTile.lock()));
  tap(*q->hg()->hintButtons.at("bomb"));
  mirrored("bombed");
  EXPECT_EQ(board(), "__v______");
  tap(*q->hg()->hintButtons.at("reveal"));
  mirrored("revealed");
  // With the v, the revealed letter and these five, at most seven of the nine positions are
  // filled, so no full-board check gets in the way.
  typeTiles("nture");
  mirrored("typed on");
  key("Backspace");
  mirrored("backspace");
  // The key has to solve the word from a half-filled board that mixes typed, revealed and bombed
  // letters.
  tap(*q->hg()->hintButtons.at("key"));
  mirrored("the key");
  EXPECT_TRUE(q->isSolved());
}

}  // namespace
}  // namespace glimora
