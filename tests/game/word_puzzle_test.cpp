// The word puzzle's rules on their own: no screen, no engine, a fixed shuffle.
#include "game/word_puzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace glimora {
namespace {

// Keeps the keyboard in source order and the pick lists as they are made (the last one first).
void noShuffle(std::vector<int>&) {}
// A layout that differs from the source order yet is the same on each run.
void reverseShuffle(std::vector<int>& v) {
  std::reverse(v.begin(), v.end());
}

// The keyboard holds 14 keys: the word's typeable letters, then fillers until it is full. "tiger"
// brings 5 letters and takes the first 9 fillers.
WordPuzzle make(const std::string& word, const std::string& fillers = "qwxzvbnmpkjhyf",
                WordPuzzle::Shuffle shuffle = noShuffle) {
  return WordPuzzle(word, fillers, 14, shuffle);
}

// `nth` counts from 0 among the free keys with this character; hidden ones are passed over without
// using it up. When none is left the test is marked as failed but runs on with -1.
int keyOf(const WordPuzzle& p, const std::string& ch, int nth = 0) {
  for (size_t i = 0; i < p.keys().size(); ++i)
    if (p.keys()[i].character == ch && !p.keys()[i].hidden() && nth-- == 0) return static_cast<int>(i);
  ADD_FAILURE() << "no free key " << ch;
  return -1;
}

// The board as text: each slot's placed character, "_" for an empty one.
std::string board(const WordPuzzle& p) {
  std::string s;
  for (const auto& slot : p.slots()) s += slot.filled ? slot.placed : "_";
  return s;
}

// Types each character of `text` (ASCII) on the first free key that carries it.
void typeAll(WordPuzzle& p, const std::string& text) {
  // The key is looked up anew for each character, so the second "p" of "app" lands on another key
  // than the first. The text is split by bytes, which would tear a letter such as "é" apart.
  for (char c : text) p.type(keyOf(p, std::string(1, c)));
}

TEST(WordPuzzle, KeyboardAndBoardFromTheWord) {
  // Spaces, hyphens, apostrophes and exclamation marks stand on the board from the start and get
  // no key, so "ice cream" has 8 letters and 6 fillers. "accountability" fills all 14 keys by
  // itself, while "ab" with one filler stays at 3.
  struct Case {
    const char* word;
    const char* fillers;
    const char* keyboard;  // in source order
    const char* board;     // at the start
    size_t correct;
  } cases[] = {
      {"tiger", "qwxzvbnmpkjhyf", "tigerqwxzvbnmp", "_____", 5},
      {"accountability", "qwxzv", "accountability", "______________", 14},
      {"ice cream", "qwxzvbnm", "icecreamqwxzvb", "___ _____", 8},
      {"t-shirt", "qwxzvbnm", "tshirtqwxzvbnm", "_-_____", 6},
      {"l'été!", "qwxzvbnmpkjh", "létéqwxzvbnmpk", "_'___!", 4},
      {"smörgås", "qwxzvbnmpk", "smörgåsqwxzvbn", "_______", 7},
      {"ab", "c", "abc", "__", 2},  // too few fillers: a shorter keyboard
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    auto p = make(c.word, c.fillers);
    EXPECT_EQ(p.keyboardLetters(), c.keyboard);
    std::string keys;
    for (const auto& k : p.keys()) keys += k.character;
    EXPECT_EQ(keys, c.keyboard);
    EXPECT_EQ(board(p), c.board);
    EXPECT_EQ(p.revealPicks().size(), c.correct);
    // Together the two lists cover the whole keyboard: each key is something to reveal or
    // something to bomb.
    EXPECT_EQ(p.revealPicks().size() + p.bombPicks().size(), p.keys().size());
    for (const auto& s : p.slots()) EXPECT_EQ(s.filled, s.neverTyped) << s.character;
    for (const auto& s : p.slots()) {
      if (s.neverTyped) {
        EXPECT_TRUE(s.fixed);
      }
    }
  }
}

TEST(WordPuzzle, OfEqualLettersTheFirstInLayoutOrderAreTheAnswersAndTheLayoutIsShuffled) {
  auto p = make("apple", "pq", reverseShuffle);  // source "applepq", laid out reversed
  std::string keys;
  std::vector<bool> correct;
  for (const auto& k : p.keys()) {
    keys += k.character;
    correct.push_back(k.correct);
  }
  EXPECT_EQ(keys, "qpelppa");
  // "apple" needs two of the three p's. In the reversed layout they sit at 1, 4 and 5, so 1 and 4
  // are answers and 5 is wrong, although the p at 1 came from the fillers.
  EXPECT_EQ(correct, (std::vector<bool>{false, true, true, true, true, false, true}));
}

TEST(WordPuzzle, TypingFillsTheLeftmostEmptySlotAndTakingBackFreesIt) {
  auto p = make("tiger");
  typeAll(p, "tig");
  EXPECT_EQ(board(p), "tig__");
  // A slot names its key by index into the keyboard. It is copied now because takeBack() empties
  // the slot.
  const int t = *p.slot(0).key;
  EXPECT_TRUE(p.key(t).hidden());
  EXPECT_EQ(p.type(t), std::nullopt) << "a key on the board cannot be typed again";
  EXPECT_TRUE(p.takeBack(0));
  EXPECT_FALSE(p.key(t).hidden());
  EXPECT_FALSE(p.takeBack(0)) << "an empty slot";
  EXPECT_EQ(board(p), "_ig__");
  typeAll(p, "q");
  EXPECT_EQ(board(p), "qig__") << "the gap is filled first";
  // The rightmost placed tile that is not fixed: in "qig__" that is the g in slot 2.
  EXPECT_EQ(p.lastMovable(), 2);
}

TEST(WordPuzzle, VerdictsOfFullBoards) {
  struct Case {
    const char* word;
    const char* typed;
    WordPuzzle::Verdict verdict;
  } cases[] = {
      {"tiger", "tige", WordPuzzle::Verdict::None},
      {"tiger", "tiger", WordPuzzle::Verdict::Right},
      {"tiger", "tigre", WordPuzzle::Verdict::Wrong},  // the right letters in another order
      {"tiger", "tiqer", WordPuzzle::Verdict::Wrong},
      {"ice cream", "icecream", WordPuzzle::Verdict::Right},  // the space counts, pre-filled
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto p = make(c.word);
    // Checked after each key, as in play, so `last` is the verdict on the final one. "tige" leaves
    // a slot empty and stays at None.
    WordPuzzle::Verdict last = WordPuzzle::Verdict::None;
    for (char ch : std::string(c.typed)) {
      p.type(keyOf(p, std::string(1, ch)));
      last = p.check();
    }
    EXPECT_EQ(last, c.verdict);
    EXPECT_EQ(p.solved(), c.verdict == WordPuzzle::Verdict::Right);
    // Three answers are possible: no value while the board has not been full, false once it is,
    // and true when a full board gets a gap again, as the next test shows.
    EXPECT_EQ(p.canAddLetters(),
              c.verdict == WordPuzzle::Verdict::None ? std::nullopt : std::optional<bool>(false));
  }
}

TEST(WordPuzzle, AFullBoardIsJudgedOnceAndASolvedOneNeverAgain) {
  auto p = make("tiger");
  typeAll(p, "tiqer");
  EXPECT_EQ(p.check(), WordPuzzle::Verdict::Wrong);
  EXPECT_EQ(p.check(), WordPuzzle::Verdict::None) << "nothing was placed since";
  // "g" is still free because "q" was typed in its place, so the refusal comes from the full board
  // and not from the key.
  EXPECT_EQ(p.type(keyOf(p, "g")), std::nullopt) << "a full board takes nothing";
  p.takeBack(2);
  EXPECT_EQ(p.canAddLetters(), true);
  p.type(keyOf(p, "g"));
  EXPECT_EQ(p.check(), WordPuzzle::Verdict::Right);
  // Taking a letter out of the solved word and putting it back fills the board again, but Right is
  // not reported a second time.
  p.takeBack(4);
  p.type(keyOf(p, "r"));
  EXPECT_EQ(p.check(), WordPuzzle::Verdict::None) << "solved stays solved";
  EXPECT_TRUE(p.solved());
}

TEST(WordPuzzle, BombsTakeWrongKeysOutOfPlayEvenFromTheBoard) {
  auto p = make("tiger", "qwx");
  ASSERT_EQ(p.bombPicks().size(), 3u);
  typeAll(p, "tigeq");
  const int onBoard = *p.slot(4).key;
  // Makes this key the next pick, so the first bomb is sure to hit the tile on the board and the
  // test does not depend on the order of the list.
  p.putNext(onBoard);
  p.check();
  auto pick = p.bomb();
  ASSERT_TRUE(pick);
  EXPECT_EQ(pick->key, onBoard);
  EXPECT_EQ(pick->slot, 4);
  EXPECT_EQ(board(p), "tige_");
  EXPECT_TRUE(p.key(onBoard).hidden()) << "it does not come back to the keyboard";
  EXPECT_EQ(p.canAddLetters(), true);

  auto second = p.bomb();
  ASSERT_TRUE(second);
  // This key was still on the keyboard, so there is no slot to report.
  EXPECT_EQ(second->slot, std::nullopt);
  EXPECT_TRUE(p.key(second->key).bombed);
  EXPECT_EQ(p.type(second->key), std::nullopt);
  // The third and last of the wrong keys q, w and x.
  ASSERT_TRUE(p.bomb());
  EXPECT_EQ(p.bomb(), std::nullopt) << "no wrong key left";
  for (const auto& k : p.keys()) {
    if (k.correct) {
      EXPECT_FALSE(k.bombed) << "a bomb never touches a right letter";
    }
  }
}

// Typing "gq" puts g in slot 0, where the revealed t belongs: g goes home and the q in slot 1
// stays. In the last case the board reads "ap___" before and after, yet the revealed p has
// replaced the player's, which is why the key is compared too.
TEST(WordPuzzle, RevealsClaimTheLeftmostFreeSlotOfTheirLetter) {
  struct Case {
    const char* name;
    const char* word;
    const char* typed;  // before the reveal
    const char* next;   // the letter the reveal takes: the first free key of it
    bool fromBoard;     // or the key on the first slot
    int slot;
    const char* board;  // after
  } cases[] = {
      {"empty board", "tiger", "", "g", false, 2, "__g__"},
      {"moves the key from a wrong slot", "tiger", "g", "g", true, 2, "__g__"},
      {"sends the slot's tile home", "tiger", "gq", "t", false, 0, "tq___"},
      {"second p after the player's", "apple", "ap", "p", false, 1, "ap___"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = make(c.word);
    typeAll(p, c.typed);
    // keyOf() sees free keys only, so a key already on the board has to be read from its slot.
    const int key = c.fromBoard ? *p.slot(0).key : keyOf(p, c.next);
    p.putNext(key);
    EXPECT_EQ(p.reveal(), c.slot);
    EXPECT_EQ(board(p), c.board);
    EXPECT_TRUE(p.slot(c.slot).fixed);
    EXPECT_TRUE(p.slot(c.slot).revealed);
    EXPECT_EQ(p.slot(c.slot).key, key);
    EXPECT_EQ(p.slotOf(key), c.slot);
  }
}

TEST(WordPuzzle, FixedTilesStayAndEveryRevealSolvesTheWord) {
  auto p = make("t-shirt");
  EXPECT_FALSE(p.takeBack(1)) << "a fixed tile cannot be taken back";
  EXPECT_EQ(p.lastMovable(), std::nullopt) << "the hyphen is fixed";
  // The letters skip the fixed hyphen and land in slots 0, 2 and 3, so the reveals have wrong
  // tiles to push out.
  typeAll(p, "qwx");
  std::map<WordPuzzle::Verdict, int> verdicts;
  // Each reveal uses up one pick, which ends the loop. Checking after each shows that Right comes
  // once, for the reveal that completes the word.
  while (!p.revealPicks().empty()) {
    p.reveal();
    ++verdicts[p.check()];
  }
  EXPECT_EQ(board(p), "t-shirt");
  EXPECT_TRUE(p.solved());
  EXPECT_EQ(verdicts[WordPuzzle::Verdict::Right], 1);
  EXPECT_EQ(p.lastMovable(), std::nullopt) << "every tile is fixed";
  for (const auto& k : p.keys()) {
    if (!k.correct) {
      EXPECT_FALSE(k.hidden()) << "the wrong keys went home";
    }
  }
}

}  // namespace
}  // namespace glimora
