// One level: three pictures of one object, the level badge, the word board and the 14-tile
// keyboard, with the hint group under the board. The category session makes one per level.
//
// Ownership: the screen owns its board, keyboard, pictures and hint group as children; tiles
// placed on the board point back at their source tile with weak handles, so removing the screen
// frees everything at once. Timers and tweens hold the screen weakly as well.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/utf8.h"
#include "game/hints.h"
#include "game/level_bonus.h"
#include "game/word_puzzle.h"

namespace glimora {

class QuestionScreen;

// What the category session passes from the level lookup.
struct QuestionArgs {
  std::string word;     // lowercase UTF-8 answer in the current language
  std::string wordKey;  // names the picture files
  std::string category;
  int categoryLength = 0;
  int number = 1;       // shown and saved
  int level = 1;        // completeness test and level bonus; the session passes `number`
  std::string letters;  // the 20 filler letters
  std::string creditName, creditSite;
};

// The tiles below mirror the screen's word puzzle; only the screen writes them.

// Anything a character can come from: a keyboard tile, or a board position standing in for itself
// (the characters the player never types).
struct LetterSource : engine::Group {
  std::string value;      // one character (UTF-8 code point)
  bool isHidden = false;  // placed on the board (or taken out of play by a bomb)
};

// A keyboard tile. It keeps its place while hidden, so a tile taken back reappears where it was.
struct KeyTile : LetterSource {
  bool isCorrect = false;
  int index = 0;  // 1-based place in layout order
};

struct BoardPosition;

// A tile placed on the board: movable (white) or fixed (orange).
struct PlacedTile : engine::Group {
  std::string value;
  int number = 0;  // index of its position, from 1
  std::weak_ptr<LetterSource> originalTile;
  std::weak_ptr<BoardPosition> parentTile;
  bool fixed = false;
  std::shared_ptr<engine::DisplayObject> green, red;  // feedback overlays, transparent until a check
  std::weak_ptr<QuestionScreen> screen;
};

// One position of the word board.
struct BoardPosition : LetterSource {
  int number = 0;  // from 1
  bool isEmpty = true;
  bool neverTyped = false;  // space, hyphen, apostrophe ...: pre-filled with a fixed tile
  std::shared_ptr<PlacedTile> childTile;
  std::string tileValue;         // the placed tile's character; read only while !isEmpty
  bool isUsedBySpecial = false;  // the reveal hint has put its letter here
};

struct CreateTileParams {
  std::string value;
  int number = 0;                                  // position index, from 1
  std::shared_ptr<LetterSource> source = nullptr;  // the tile the character comes from
  bool fixed = false;
  bool winDisplay = false;  // the win overlay's solved word: white, fixed, takes no touches
};

class WordBoard : public engine::Group {
 public:
  std::vector<std::shared_ptr<BoardPosition>> letters;  // in word order
  float tileSpacing = 36;
  float rowScale = 1;  // the row is shrunk to at most 288 units wide

  // A placed tile in board coordinates of position `number` (or, in win-display mode, a finished
  // tile for the win overlay, positioned like its slot on the board).
  std::shared_ptr<PlacedTile> createTile(const CreateTileParams& p);
  // The x of position `number` (1-based) in board coordinates.
  float positionX(int number) const;

  std::weak_ptr<QuestionScreen> screen;
};

class Keyboard : public engine::Group {
 public:
  std::vector<std::shared_ptr<KeyTile>> tiles;  // layout order

  // Makes the tile invisible on the keyboard (it keeps its place).
  void hideTileAnimation(KeyTile& tile);
  // Shows it again with a pop (scale 0.2 to 1, 400 ms, elastic).
  void showTileAnimation(KeyTile& tile);
};

class QuestionScreen : public engine::Group, public HintTarget {
 public:
  // ---- the level
  const std::string& word() const { return puzzle_->word(); }
  const std::string& wordKey() const { return args_.wordKey; }
  const std::string& category() const { return args_.category; }
  int categoryLength() const { return args_.categoryLength; }
  int number() const { return args_.number; }
  int level() const { return args_.level; }
  const std::string& fillerLetters() const { return args_.letters; }
  const std::string& creditName() const { return args_.creditName; }
  const std::string& creditSite() const { return args_.creditSite; }
  // The word's characters, never-typed ones included.
  const std::vector<std::string>& wordArray() const { return puzzle_->characters(); }
  // The word without its never-typed characters.
  const std::string& wordNoSpace() const { return puzzle_->typedWord(); }
  bool categoryIsComplete() const { return categoryIsComplete_; }

  // ---- the play
  const WordPuzzle& puzzle() const { return *puzzle_; }
  WordPuzzle& puzzle() override { return *puzzle_; }
  bool canPressButtons() const override { return canPressButtons_; }
  std::optional<bool> canAddLetters() const { return puzzle_->canAddLetters(); }  // unset: adding allowed
  bool isSolved() const { return puzzle_->solved(); }  // later placements are not checked again
  // The keyboard tiles the reveal and the bomb would take, the next one last.
  std::vector<std::shared_ptr<KeyTile>> correctTiles() const;
  std::vector<std::shared_ptr<KeyTile>> wrongLetters() const;
  // The level bonus decided when the win overlay opened.
  const LevelBonusDecision& levelBonus() const { return levelBonus_; }

  // ---- parts
  const std::shared_ptr<WordBoard>& wc() const { return wc_; }
  const std::shared_ptr<Keyboard>& kb() const { return kb_; }
  const std::array<engine::ObjectPtr, 3>& pictures() const { return pictures_; }  // 1 at the bottom
  const std::shared_ptr<ZoomControl>& z() const { return z_; }
  const engine::GroupPtr& badge() const { return badge_; }
  const std::shared_ptr<HintGroup>& hg() const { return hg_; }
  std::shared_ptr<HintGroup> hintGroup() const override { return hg_; }
  const engine::GroupPtr& winGroup() const { return winGroup_; }
  const engine::GroupPtr& tut() const { return tut_; }
  float boardY() const { return boardY_; }  // centre height of the word board

  // ---- operations
  // Taps: a keyboard tile (types it) and a movable placed tile (takes it back). False when ignored.
  bool typeTile(KeyTile& tile);
  bool takeBack(PlacedTile& tile);
  // The physical keyboard: a letter finds the first visible tile that carries it (case folded);
  // Backspace takes back the rightmost movable placed tile. False when nothing happened.
  bool typeCharacter(const std::string& text);
  bool backspace();
  // Redraws the board and the keyboard from the puzzle, and gives the verdict when the last move
  // filled the board.
  void puzzleChanged() override;

  bool showWinGroup();  // the win overlay, through openWinOverlay
  // What showWinGroup opens; the win overlay unless a test listens in.
  std::function<bool(QuestionScreen&)> openWinOverlay;
  void animateOut();  // fades the screen out over 200 ms
  void showTutorial();

  ~QuestionScreen() override;

 private:
  friend std::shared_ptr<QuestionScreen> newQuestionGroup(const QuestionArgs& args);
  friend bool showWinGroup(QuestionScreen& q);
  void build();
  void buildPictures();
  void buildCredit();
  void buildBadge();
  void buildBoard();
  void buildKeyboard();
  void mirror();
  void checkIfDone();
  void won();
  void wrong();
  // The verdict text of `key`, grown and faded over the board for 800 ms.
  void showWord(const std::string& key);
  void flash(bool right);
  std::shared_ptr<KeyTile> keyTile(int index) const;

  QuestionArgs args_;
  std::unique_ptr<WordPuzzle> puzzle_;
  bool categoryIsComplete_ = false;
  bool canPressButtons_ = true;
  LevelBonusDecision levelBonus_;

  std::shared_ptr<WordBoard> wc_;
  std::shared_ptr<Keyboard> kb_;
  std::array<engine::ObjectPtr, 3> pictures_;
  engine::GroupPtr pictureArea_;
  std::shared_ptr<ZoomControl> z_;
  engine::GroupPtr badge_;
  std::shared_ptr<HintGroup> hg_;
  float boardY_ = 386;
  engine::GroupPtr winGroup_;
  engine::GroupPtr tut_;
  int keyHandler_ = 0;
};

// Builds the screen (not yet placed: the session places it and slides it in).
std::shared_ptr<QuestionScreen> newQuestionGroup(const QuestionArgs& args);

// Decides and grants the level bonus of the solved screen, then lays the win overlay over it;
// false when it does nothing (the screen is gone or the main menu is in front).
bool showWinGroup(QuestionScreen& q);

// The screen's names for the UTF-8 unit: a text split into characters, a case-folded character.
inline std::vector<std::string> splitCharacters(const std::string& text) {
  return utf8::characters(text);
}
inline std::string foldCharacter(const std::string& ch) {
  return utf8::fold(ch);
}

}  // namespace glimora
