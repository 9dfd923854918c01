/*
 * Holds the state of one word: slots in word order and keys in layout order, tied together by the
 * key index a filled slot stores. Typing, placing, taking back and both hints change the board
 * through fill and clear, which keep slot and key in step. check gives a verdict once per full
 * board, after something was placed. The hints take keys from the back of two lists prepared by
 * the constructor.
 */
#include "game/word_puzzle.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "engine/utf8.h"

namespace glimora {

bool WordPuzzle::isNeverTyped(const std::string& character) {
  static const std::array<std::string, 7> kNeverTyped{" ", "!", "?", ",", "-", "'", "."};
  return std::find(kNeverTyped.begin(), kNeverTyped.end(), character) != kNeverTyped.end();
}

WordPuzzle::WordPuzzle(const std::string& word, const std::string& fillers, int keyCount,
                       const Shuffle& shuffle)
    : word_(word), characters_(utf8::characters(word)) {
  for (const auto& ch : characters_)
    if (!isNeverTyped(ch)) typedWord_ += ch;

  // The typed letters come first, so the cut to keyCount drops fillers before them: "ice-cream"
  // has 8 typed letters, and with 14 keys 6 fillers remain.
  auto source = utf8::characters(typedWord_ + fillers);
  const auto limit = static_cast<size_t>(std::max(0, keyCount));
  if (source.size() > limit) source.resize(limit);
  for (const auto& ch : source) keyboardLetters_ += ch;

  std::vector<int> order(source.size());
  std::iota(order.begin(), order.end(), 0);
  if (shuffle) shuffle(order);
  // Only typed characters can be matched; of equal letters the first ones in layout order count.
  auto working = utf8::characters(typedWord_);
  for (size_t i = 0; i < order.size(); ++i) {
    Key k;
    k.character = source[static_cast<size_t>(order[i])];
    // Each match uses up one letter of the word. For "eel" with three e keys, the first two are
    // correct and the third becomes a bomb pick.
    if (auto it = std::find(working.begin(), working.end(), k.character); it != working.end()) {
      k.correct = true;
      working.erase(it);
      revealPicks_.push_back(static_cast<int>(i));
    } else {
      bombPicks_.push_back(static_cast<int>(i));
    }
    keys_.push_back(std::move(k));
  }
  if (shuffle) {
    shuffle(revealPicks_);
    shuffle(bombPicks_);
  }

  for (const auto& ch : characters_) {
    Slot s;
    s.character = ch;
    s.neverTyped = isNeverTyped(ch);
    slots_.push_back(std::move(s));
  }
  // These slots get no key and are fixed, so they can't be taken back, yet they count towards a
  // full board and the current word.
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].neverTyped) fill(static_cast<int>(i), slots_[i].character, std::nullopt, true);
}

// Overwrites the slot without looking, so callers pass an empty one; otherwise the old key would
// stay marked as on the board.
void WordPuzzle::fill(int slot, const std::string& character, std::optional<int> key, bool fixed) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  s.filled = true;
  s.placed = character;
  s.key = key;
  s.fixed = fixed;
  if (key) keys_[static_cast<size_t>(*key)].onBoard = true;
  placedSinceCheck_ = true;
}

std::optional<int> WordPuzzle::type(int index) {
  if (index < 0 || index >= static_cast<int>(keys_.size()) || key(index).hidden()) return std::nullopt;
  // The leftmost gap is taken, not the end of the row: with slots 0, 1 and 3 filled, the letter
  // goes to slot 2.
  auto it = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.filled; });
  if (it == slots_.end()) return std::nullopt;
  const int slot = static_cast<int>(it - slots_.begin());
  fill(slot, key(index).character, index, false);
  return slot;
}

bool WordPuzzle::place(int index, int slot) {
  if (index < 0 || index >= static_cast<int>(keys_.size()) || slot < 0 ||
      slot >= static_cast<int>(slots_.size()))
    return false;
  // A key already on the board leaves its old slot first, so it never fills two slots at once.
  if (auto from = slotOf(index)) clear(*from, true);
  // A tile already there goes home first, so no tile is ever lost under another.
  clear(slot, true);
  fill(slot, key(index).character, index, true);
  return true;
}

bool WordPuzzle::takeBack(int slot, bool toKeyboard) {
  if (slot < 0 || slot >= static_cast<int>(slots_.size())) return false;
  if (slots_[static_cast<size_t>(slot)].fixed) return false;
  return clear(slot, toKeyboard);
}

// Ignores `fixed`, which takeBack checks beforehand; place and bomb rely on this. With toKeyboard
// false the key is marked bombed instead of going back into play.
bool WordPuzzle::clear(int slot, bool toKeyboard) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  if (!s.filled) return false;
  if (s.key) {
    Key& k = keys_[static_cast<size_t>(*s.key)];
    k.onBoard = false;
    if (!toKeyboard) k.bombed = true;
  }
  s.filled = false;
  s.placed.clear();
  s.key.reset();
  s.fixed = false;
  canAddLetters_ = true;
  return true;
}

// A slot without a key never matches, since an empty optional is unequal to any index.
std::optional<int> WordPuzzle::slotOf(int index) const {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].filled && slots_[i].key == index) return static_cast<int>(i);
  return std::nullopt;
}

std::optional<int> WordPuzzle::lastMovable() const {
  for (size_t i = slots_.size(); i-- > 0;)
    if (slots_[i].filled && !slots_[i].fixed) return static_cast<int>(i);
  return std::nullopt;
}

bool WordPuzzle::full() const {
  return std::all_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.filled; });
}

// Gaps are skipped, so c, gap, t reads "ct"; check therefore compares only a full board.
std::string WordPuzzle::currentWord() const {
  std::string out;
  for (const auto& s : slots_)
    if (s.filled) out += s.placed;
  return out;
}

WordPuzzle::Verdict WordPuzzle::check() {
  // The flag is used up by every call, so asking again without a new placement gives None and a
  // wrong word is not announced twice.
  const bool placed = placedSinceCheck_;
  placedSinceCheck_ = false;
  if (solved_ || !placed || !full()) return Verdict::None;
  canAddLetters_ = false;
  if (currentWord() != word_) return Verdict::Wrong;
  solved_ = true;
  return Verdict::Right;
}

// Picks are taken from the back, so moving the key there makes it the next one. A key in neither
// list changes nothing.
void WordPuzzle::putNext(int index) {
  for (auto* list : {&revealPicks_, &bombPicks_}) {
    auto it = std::find(list->begin(), list->end(), index);
    if (it == list->end()) continue;
    list->erase(it);
    list->push_back(index);
  }
}

std::optional<WordPuzzle::BombPick> WordPuzzle::bomb() {
  if (bombPicks_.empty()) return std::nullopt;
  BombPick pick{bombPicks_.back(), std::nullopt};
  bombPicks_.pop_back();
  Key& k = keys_[static_cast<size_t>(pick.key)];
  // Looked up before clear, which erases the link; the caller learns from it which slot was
  // emptied.
  pick.slot = slotOf(pick.key);
  if (pick.slot)
    clear(*pick.slot, false);
  else
    k.bombed = true;
  return pick;
}

std::optional<int> WordPuzzle::reveal() {
  if (revealPicks_.empty()) return std::nullopt;
  const int index = revealPicks_.back();
  revealPicks_.pop_back();
  const std::string& ch = key(index).character;
  for (size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    // Equal letters are revealed from left to right whichever key was picked: in "eel" the first e
    // goes to slot 0 and the next to slot 1, because slot 0 is then marked revealed.
    if (s.neverTyped || s.revealed || s.character != ch) continue;
    s.revealed = true;
    place(index, static_cast<int>(i));
    return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace glimora
