// `db`: the player's progress. Hint counters, the level per category and language, and the
// one-time flags, kept in the box "snd" of the platform's key-value store.
//
// Nothing in the box is readable at a glance: keys are opaque ids (db_settings.h), numbers are
// scrambled texts whose length is checked on every read, and a set flag holds a long proof value
// instead of "true". Every change is committed by the box before the call returns.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/services.h"
#include "store/scrambled_number.h"

namespace glimora {

class Db {
 public:
  // The store works on `box`, which it shares with whoever opened it.
  explicit Db(std::shared_ptr<platform::Box> box);

  // ---- scrambled numbers (written and read by the codec of store/scrambled_number.h)
  // The scrambled text of `value`: one of the store's own operations, as the codec writes it.
  static std::string hideNum(long long value) { return glimora::hideNum(value); }
  // The number held by `stored`, as decodeNum reads it; 0 for nothing. A text whose length
  // trailer does not match is also reported as a tamper event.
  long long getNum(std::optional<std::string_view> stored) const;

  // Stores the scrambled value under `key`; nothing when key or value is missing.
  void updateNum(std::string_view key, std::optional<long long> value);
  // Adds `delta` to the number under `key` (absent reads as 0) and stores the sum, or 0 when the
  // sum is negative. Returns the new number, or nothing when key or delta is missing.
  std::optional<long long> changeNum(std::string_view key, std::optional<long long> delta);

  // ---- counters; each change copies the new count into its mirror and calls its refresh hook
  int getCoins() const;
  int getBombs() const;
  int getReveals() const;
  void changeCoins(int delta);
  // A gain (delta > 0) that is not silent also shows the reward pop-up with "bomb" or "reveal".
  void changeBombs(int delta, bool silent = false);
  void changeReveals(int delta, bool silent = false);

  // ---- progress of a category in the current language (absent, 0 or less read as 1)
  int getScore(std::string_view category) const;
  int getCompletedScore(std::string_view category) const;
  // Stores `value` (missing = 0) only when it is above the current reading, or when forced.
  void updateScore(std::string_view category, std::optional<long long> value, bool force = false);
  void updateCompletedScore(std::string_view category, std::optional<long long> value, bool force = false);

  // ---- one-time flags
  bool isUnlocked(std::string_view name) const;
  void unlock(std::string_view name);
  void lock(std::string_view name);

  // Writes the start counters and the note under "A1" where they are absent; never overwrites.
  void initializeDb();
  // Console lines: each category's score and completed score in the current language.
  void printScores() const;

  platform::Box& box() { return *box_; }

  // ---- hooks and mirrors
  // Refresh hooks a screen may install; called after the counter changed.
  std::function<void()> setCoins, setBombs, setReveals;
  // The reward pop-up ("bomb" or "reveal", amount). Does nothing until the hint menu installs it.
  std::function<void(const std::string& kind, int amount)> showPurchasePopup;
  // Where store events go (name, category); trackEvent unless a test listens in.
  std::function<void(const std::string& name, const std::string& category)> track;
  // The coin counter's mirror (options().coinsAmount, beside the bomb and reveal mirrors).
  int coinsAmount() const;
  // Called once a run, when a change could not be saved (a read-only or full disk, a locked store).
  std::function<void()> cannotSave;

 private:
  // What the store holds under a key: `known` is false when it could not be read and nothing of
  // it is known from earlier in this run.
  struct Stored {
    bool known = false;
    std::optional<std::string> value;
  };
  // Reads through the box; a failed read falls back on the last value read or written this run.
  Stored read(std::string_view key) const;
  // Stores (or, for nothing, removes) the value; a change the box does not take is kept and
  // handed to it again with the next change. False when it did not take it now.
  bool write(std::string_view key, std::optional<std::string> value);
  void flushPending();
  void savingFailed();
  std::optional<std::string> scoreKey(std::string_view prefix, std::string_view category) const;
  int readScore(std::string_view prefix, std::string_view category) const;
  void writeScore(std::string_view prefix, std::string_view category, std::optional<long long> value,
                  bool force);
  int counter(std::string_view name) const;
  std::shared_ptr<platform::Box> box_;
  mutable std::map<std::string, std::optional<std::string>, std::less<>> known_;
  std::set<std::string, std::less<>> pending_;
  bool toldPlayer_ = false;
};

// Opens the box "snd" (dbsettings::dbName) of platform::services().boxes (an in-memory box, with a console
// line, when the store cannot be opened), empties it when `testDb` is set (a development switch), runs
// initializeDb, fills the counter mirrors and prints the scores. Replaces a store already loaded.
Db& loadDb(bool testDb = false);
// The loaded store. Asked before start-up loaded it, it logs an error and answers from an empty
// store in memory (the stored progress is not touched).
Db& db();
// The run state's slot for the loaded store (empty before the load and after shutDown()).
std::unique_ptr<Db>& loadedDb();
// Start values for an absent coin, bomb or reveal counter, on the loaded store.
void initializeDb();
// Drops the loaded store (shutDown() calls it); load again with loadDb().
void resetDb();

}  // namespace glimora
