// One level: three pictures of one object, the level badge, the word board and the 14-tile
// keyboard, with the hint group under the board. The category session makes one per level.
//
// Ownership: the screen owns its board, keyboard, pictures and hint group as children; tiles
// placed on the board point back at their source tile with weak handles, so removing the screen
// frees everything at once. Timers and tweens hold the screen weakly as well.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"

namespace glimora {

class QuestionScreen;
class HintGroup;
class ZoomControl;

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

  // Takes the tile off the board. With `returnToKeyboard` the source tile shows and pops again;
  // without it (a bomb) the source stays out of play.
  void tileSelfRemover(bool returnToKeyboard);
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

  // Places `value` from `source`: with an index on that position as a fixed tile, without on the
  // leftmost empty position as a movable one. Returns the tile, or null when no position is free.
  std::shared_ptr<PlacedTile> addLetter(const std::string& value, const std::shared_ptr<LetterSource>& source,
                                        std::optional<int> index = std::nullopt);
  // A placed tile in board coordinates of position `number` (or, in win-display mode, a finished
  // tile for the win overlay, positioned like its slot on the board).
  std::shared_ptr<PlacedTile> createTile(const CreateTileParams& p);
  // The position holding a tile that came from `source`, if any.
  std::shared_ptr<BoardPosition> positionOf(const LetterSource* source) const;
  // The x of position `number` (1-based) in board coordinates.
  float positionX(int number) const;

  std::weak_ptr<QuestionScreen> screen;
};

class Keyboard : public engine::Group {
 public:
  std::vector<std::shared_ptr<KeyTile>> tiles;         // layout order
  std::vector<std::shared_ptr<KeyTile>> correctTiles;  // random order
  std::vector<std::shared_ptr<KeyTile>> wrongLetters;  // random order

  // Makes the tile invisible on the keyboard (it keeps its place).
  void hideTileAnimation(KeyTile& tile);
  // Shows it again with a pop (scale 0.2 to 1, 400 ms, elastic).
  void showTileAnimation(KeyTile& tile);
};

class QuestionScreen : public engine::Group {
 public:
  // ---- arguments
  std::string word, wordKey, category;
  int categoryLength = 0;
  int number = 1, level = 1;
  std::string fillerLetters;  // the `letters` argument
  std::string creditName, creditSite;

  // ---- derived state
  std::vector<std::string> charactersToRemove{" ", "!", "?", ",", "-", "'", "."};
  std::string wordNoSpace;
  std::string letters;                 // keyboard source: wordNoSpace + fillers, first 14 characters
  std::vector<std::string> wordArray;  // the word's characters, never-typed ones included
  bool categoryIsComplete = false;
  bool canPressButtons = true;
  std::optional<bool> canAddLetters;  // unset: adding allowed
  std::string currentWord;
  bool isSolved = false;  // found right; later placements are not checked again

  // ---- parts
  std::shared_ptr<WordBoard> wc;
  std::shared_ptr<Keyboard> kb;
  std::shared_ptr<engine::DisplayObject> pictures[3];  // 1 at the bottom, 3 on top
  engine::GroupPtr pictureArea;
  std::shared_ptr<ZoomControl> z;
  engine::GroupPtr badge;
  std::shared_ptr<HintGroup> hg;
  float boardY = 386;  // centre height of the word board

  // ---- set by the win overlay and the tutorial
  engine::GroupPtr winGroup;
  bool isLevelBonus = false;
  int levelBonusStep = 0;
  int nextLevel = 0;
  bool noLevelBonus = true;
  engine::GroupPtr tut;

  // ---- operations
  // Hides the source, places the character (fixed at `index` when given) and runs the check.
  void inputLetter(const std::string& value, const std::shared_ptr<LetterSource>& source,
                   std::optional<int> index = std::nullopt);
  void checkIfDone();
  void won();
  void wrong();
  // The verdict text of `key`, grown and faded over the board for 800 ms.
  void showWord(const std::string& key);
  // Taps: a keyboard tile (types it) and a movable placed tile (takes it back). False when ignored.
  bool typeTile(KeyTile& tile);
  bool takeBack(PlacedTile& tile);
  // The physical keyboard: a letter finds the first visible tile that carries it (case folded);
  // Backspace takes back the rightmost movable placed tile. False when nothing happened.
  bool typeCharacter(const std::string& text);
  bool backspace();

  bool showWinGroup();  // the win overlay, through openWinOverlay
  // What showWinGroup opens; the win overlay unless a test listens in.
  std::function<bool(QuestionScreen&)> openWinOverlay;
  void animateOut();  // fades the screen out over 200 ms
  void showTutorial();

  ~QuestionScreen() override;

 private:
  friend std::shared_ptr<QuestionScreen> newQuestionGroup(const QuestionArgs& args);
  void build();
  void buildPictures();
  void buildCredit();
  void buildBadge();
  void buildBoard();
  void buildKeyboard();
  void flash(bool right);
  int keyHandler_ = 0;
};

// Builds the screen (not yet placed: the session places it and slides it in).
std::shared_ptr<QuestionScreen> newQuestionGroup(const QuestionArgs& args);

// The picture at `path`, or a plain plate of `fallback` colour of the same size while the art is
// missing, so that layout and touches stay the same either way.
engine::ObjectPtr artOrPlate(const std::string& path, float width, float height, engine::Color fallback);

// UTF-8 helpers of the screen: a text split into code points, and the case-folded character.
std::vector<std::string> splitCharacters(const std::string& text);
std::string foldCharacter(const std::string& ch);

}  // namespace glimora
