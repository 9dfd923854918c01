// The rules of one word puzzle, without drawing: the word's characters, the keyboard's letters, the
// board's slots with their fixed and movable tiles, placing and taking back, the verdict of a full
// board, and what the bomb, reveal and key hints pick. The question screen mirrors this state into
// tiles and animates the changes; the hints ask the puzzle first and animate after.
//
// Keys and slots are numbered from 0: keys in keyboard layout order, slots in word order.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glimora {

class WordPuzzle {
 public:
  // Puts indices into a random order (the game passes its shared shuffle; tests a fixed one).
  using Shuffle = std::function<void(std::vector<int>&)>;

  struct Key {
    std::string character;
    bool correct = false;  // one of the answer's characters (each answer character has one key)
    bool onBoard = false;  // placed on a slot
    bool bombed = false;   // taken out of play by a bomb
    bool hidden() const { return onBoard || bombed; }
  };

  struct Slot {
    std::string character;    // the answer's character at this place
    bool neverTyped = false;  // space, hyphen, apostrophe ...: holds its own character, fixed
    bool filled = false;
    std::string placed;      // the placed tile's character (while filled)
    std::optional<int> key;  // the key the tile came from; empty for a never-typed character
    bool fixed = false;      // a fixed tile cannot be taken back (never-typed or revealed)
    bool revealed = false;   // the reveal hint has claimed this slot for its character
  };

  enum class Verdict { None, Right, Wrong };

  // What one bomb did: the key it took out of play, and the slot it emptied if the key was there.
  struct BombPick {
    int key = 0;
    std::optional<int> slot;
  };

  // The characters the player never types; they stand on the board from the start.
  static bool isNeverTyped(const std::string& character);

  // `word` is the answer, `fillers` the filler letters. The keyboard holds the typed characters of
  // the word followed by the fillers, cut to `keyCount`, in an order `shuffle` chooses; the bomb's
  // and the reveal's pick lists are shuffled as well.
  WordPuzzle(const std::string& word, const std::string& fillers, int keyCount, const Shuffle& shuffle);

  const std::string& word() const { return word_; }
  // The word's characters, the never-typed ones included.
  const std::vector<std::string>& characters() const { return characters_; }
  // The word without its never-typed characters.
  const std::string& typedWord() const { return typedWord_; }
  // The keyboard's characters before the layout shuffle (typed word + fillers, cut).
  const std::string& keyboardLetters() const { return keyboardLetters_; }
  const std::vector<Key>& keys() const { return keys_; }
  const std::vector<Slot>& slots() const { return slots_; }
  const Key& key(int index) const { return keys_.at(static_cast<size_t>(index)); }
  const Slot& slot(int index) const { return slots_.at(static_cast<size_t>(index)); }

  // Places key `index` on the leftmost empty slot as a movable tile. Returns the slot, or nothing
  // when the key is not on the keyboard or the board is full.
  std::optional<int> type(int index);
  // Places key `index` as a fixed tile on slot `slot`; a tile there goes home first, and so does
  // the key's own tile if it stands elsewhere. False for an unknown key or slot.
  bool place(int index, int slot);
  // Takes the movable tile of slot `slot` off the board: its key goes back to the keyboard, or
  // with `toKeyboard` false (a bomb) stays out of play. False for an empty slot or a fixed tile.
  bool takeBack(int slot, bool toKeyboard = true);
  // The slot with the tile of key `index`, if it is on the board.
  std::optional<int> slotOf(int index) const;
  // The rightmost slot with a movable tile (what Backspace takes back).
  std::optional<int> lastMovable() const;

  bool full() const;
  // The placed characters in word order, empty slots left out.
  std::string currentWord() const;
  // The verdict after a placement: Right or Wrong once the board is full, None otherwise, and None
  // for ever once the word was found. A full board blocks typing until a tile leaves it.
  Verdict check();
  bool solved() const { return solved_; }
  // Unset until the first full board; false while a checked full board stands, true once a tile
  // has left it.
  std::optional<bool> canAddLetters() const { return canAddLetters_; }

  // The hints' pick lists: keys in the order the hints take them (the next one last).
  const std::vector<int>& revealPicks() const { return revealPicks_; }
  const std::vector<int>& bombPicks() const { return bombPicks_; }
  // Moves key `index` to the end of its pick list, so that the next hint of its kind takes it.
  void putNext(int index);

  // One bomb: takes the next wrong key out of play (off the board if it is there). Nothing when
  // no wrong key is left.
  std::optional<BombPick> bomb();
  // One reveal: places the next correct key, fixed, on the leftmost slot of its character that
  // no reveal has claimed yet. Returns that slot; nothing when no correct key is left or no slot
  // of its character is free (the key is used up either way). The skip key is every remaining
  // reveal in turn, each judged on its own, so a full wrong board on the way is still reported.
  std::optional<int> reveal();

 private:
  std::string word_, typedWord_, keyboardLetters_;
  std::vector<std::string> characters_;
  std::vector<Key> keys_;
  std::vector<Slot> slots_;
  std::vector<int> revealPicks_, bombPicks_;
  bool solved_ = false;
  bool placedSinceCheck_ = false;
  std::optional<bool> canAddLetters_;

  bool clear(int slot, bool toKeyboard);
  void fill(int slot, const std::string& character, std::optional<int> key, bool fixed);
};

}  // namespace glimora
