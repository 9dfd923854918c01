#include "store/t_db.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <climits>
#include <map>

#include "shell/current_language.h"
#include "shell/options.h"
#include "shell/tracking.h"
#include "store/db_settings.h"
#include "store/scrambled_number.h"

namespace glimora {

namespace {

constexpr std::string_view noteKey = "A1";
constexpr std::string_view noteText =
    "Hello! This box keeps your Glimora progress. Please leave it as it is: an edited entry is "
    "simply read as zero and your hints and levels are lost.";

int clampToInt(long long v) {
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// An in-memory box, for a run whose box store could not be opened: the game still plays, it only
// forgets at exit.
class MemoryBox : public platform::Box {
 public:
  bool store(std::string_view key, std::string_view value) override {
    entries_[std::string(key)] = std::string(value);
    return true;
  }
  std::optional<std::string> retrieve(std::string_view key) const override {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
  }
  bool storeIfAbsent(std::string_view key, std::string_view value) override {
    return entries_.emplace(std::string(key), std::string(value)).second;
  }
  bool remove(std::string_view key) override {
    // Nothing stored under the key is as good as removed.
    if (auto it = entries_.find(key); it != entries_.end()) entries_.erase(it);
    return true;
  }
  bool clear() override {
    entries_.clear();
    return true;
  }

 private:
  std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace

Db::Db(std::shared_ptr<platform::Box> box) : box_(std::move(box)) {
  if (!box_) box_ = std::make_shared<MemoryBox>();
  track = [](const std::string& name, const std::string& category) { trackEvent(name, category); };
}

// ---------------------------------------------------------------- scrambled numbers

long long Db::getNum(std::optional<std::string_view> stored) const {
  if (!stored) return 0;
  bool tampered = false;
  long long n = decodeNum(*stored, &tampered);
  // Only the text is known here, not its key: its length tells a hand edit (one more or less
  // than a real record) from a foreign value.
  if (tampered && track) track("haxxwarning_len" + std::to_string(stored->size()), "db");
  return n;
}

void Db::updateNum(std::string_view key, std::optional<long long> value) {
  if (key.empty() || !value) return;
  write(key, hideNum(*value));
}

std::optional<long long> Db::changeNum(std::string_view key, std::optional<long long> delta) {
  if (key.empty() || !delta) return std::nullopt;
  const Stored current = read(key);
  if (!current.known) {
    // A sum on top of a number that could not be read would overwrite the real one.
    spdlog::warn("db: an entry could not be read; it is left as it is");
    return std::nullopt;
  }
  long long sum = 0;
  if (__builtin_add_overflow(getNum(current.value), *delta, &sum)) sum = *delta < 0 ? 0 : maxScrambled;
  sum = std::clamp(sum, 0LL, maxScrambled);
  updateNum(key, sum);
  return sum;
}

Db::Stored Db::read(std::string_view key) const {
  auto known = known_.find(key);
  // A change the box has not taken yet is newer than what the box holds.
  if (known != known_.end() && pending_.count(known->first)) return {true, known->second};
  platform::Box::Read r = box_->read(key);
  if (!r.failed) {
    if (known != known_.end())
      known->second = r.value;
    else
      known_.emplace(std::string(key), r.value);
    return {true, std::move(r.value)};
  }
  if (known != known_.end()) return {true, known->second};
  return {false, std::nullopt};
}

bool Db::write(std::string_view key, std::optional<std::string> value) {
  flushPending();
  const bool ok = value ? box_->store(key, *value) : box_->remove(key);
  known_[std::string(key)] = std::move(value);
  if (ok) {
    pending_.erase(std::string(key));
  } else {
    pending_.insert(std::string(key));
    savingFailed();
  }
  return ok;
}

void Db::flushPending() {
  for (auto it = pending_.begin(); it != pending_.end();) {
    const auto& value = known_[*it];
    const bool ok = value ? box_->store(*it, *value) : box_->remove(*it);
    if (!ok) return;  // still out of reach: try again with the next change
    it = pending_.erase(it);
  }
}

void Db::savingFailed() {
  spdlog::error("db: a change could not be saved; it is kept for this run and saved when the store takes it");
  if (!toldPlayer_ && cannotSave) {
    toldPlayer_ = true;
    cannotSave();
  }
}

// ---------------------------------------------------------------- counters

int Db::counter(std::string_view name) const {
  auto id = dbsettings::find(dbsettings::dbid, name);
  // Counters are never negative, whatever the box holds.
  return id ? std::max(0, clampToInt(getNum(read(*id).value))) : 0;
}

int Db::coinsAmount() const {
  return options().coinsAmount;
}

int Db::getCoins() const {
  return counter("coins");
}
int Db::getBombs() const {
  return counter("bombs");
}
int Db::getReveals() const {
  return counter("reveals");
}

void Db::changeCoins(int delta) {
  changeNum(*dbsettings::find(dbsettings::dbid, "coins"), delta);
  options().coinsAmount = getCoins();
  if (setCoins) setCoins();
}

void Db::changeBombs(int delta, bool silent) {
  changeNum(*dbsettings::find(dbsettings::dbid, "bombs"), delta);
  if (delta > 0 && !silent && showPurchasePopup) showPurchasePopup("bomb", delta);
  options().bombsAmount = getBombs();
  if (setBombs) setBombs();
}

void Db::changeReveals(int delta, bool silent) {
  changeNum(*dbsettings::find(dbsettings::dbid, "reveals"), delta);
  if (delta > 0 && !silent && showPurchasePopup) showPurchasePopup("reveal", delta);
  options().revealAmount = getReveals();
  if (setReveals) setReveals();
}

// ---------------------------------------------------------------- scores

std::optional<std::string> Db::scoreKey(std::string_view prefix, std::string_view category) const {
  auto categoryId = dbsettings::find(dbsettings::dbid, std::string(prefix) + std::string(category));
  auto languageId = dbsettings::find(dbsettings::dbid, "lang_" + language);
  if (!categoryId || !languageId) return std::nullopt;
  return std::string(*categoryId) + std::string(*languageId);
}

// A level below 1 would index before the first word; only a forced 0 (a restart) or an edited
// record can get there, and both mean "start at the first word".
int Db::readScore(std::string_view prefix, std::string_view category) const {
  auto key = scoreKey(prefix, category);
  if (!key) return 1;
  return std::max(1, clampToInt(getNum(read(*key).value)));
}

void Db::writeScore(std::string_view prefix, std::string_view category, std::optional<long long> value,
                    bool force) {
  auto key = scoreKey(prefix, category);
  if (!key) {
    spdlog::warn("db: no key for {}{} in {}", prefix, category, language);
    return;
  }
  long long v = value.value_or(0);
  if (force) {
    updateNum(*key, v);
    return;
  }
  // Only above a level that was really read: a failed read must not put a player back.
  const Stored current = read(*key);
  if (!current.known) {
    spdlog::warn("db: the stored level could not be read; it is left as it is");
    return;
  }
  if (v > std::max(1, clampToInt(getNum(current.value)))) updateNum(*key, v);
}

int Db::getScore(std::string_view category) const {
  return readScore("score_", category);
}
int Db::getCompletedScore(std::string_view category) const {
  return readScore("completedscore_", category);
}

void Db::updateScore(std::string_view category, std::optional<long long> value, bool force) {
  writeScore("score_", category, value, force);
}
void Db::updateCompletedScore(std::string_view category, std::optional<long long> value, bool force) {
  writeScore("completedscore_", category, value, force);
}

// ---------------------------------------------------------------- flags

bool Db::isUnlocked(std::string_view name) const {
  if (name.empty()) return false;
  auto id = dbsettings::find(dbsettings::dbid, name);
  auto proof = dbsettings::find(dbsettings::dbkeys, name);
  if (!id || !proof) return false;
  const Stored stored = read(*id);
  // A flag that cannot be read counts as set: nothing is granted twice and no first-time help
  // comes back because the store was busy.
  if (!stored.known) return true;
  return stored.value && *stored.value == *proof;
}

void Db::unlock(std::string_view name) {
  auto id = dbsettings::find(dbsettings::dbid, name);
  auto proof = dbsettings::find(dbsettings::dbkeys, name);
  if (!id || !proof) {
    spdlog::warn("db: {} is not a flag", name);
    return;
  }
  write(*id, std::string(*proof));
  if (track) track("unlocked_" + std::string(name), "db");
}

void Db::lock(std::string_view name) {
  auto id = dbsettings::find(dbsettings::dbid, name);
  if (!id || !dbsettings::find(dbsettings::dbkeys, name)) {
    spdlog::warn("db: {} is not a flag", name);
    return;
  }
  write(*id, std::nullopt);
  if (track) track("locked_" + std::string(name), "db");
}

// ---------------------------------------------------------------- start values and report

void Db::initializeDb() {
  auto startValue = [](std::string_view hint, int fallback) {
    auto it = options().hintStartValues.find(std::string(hint));
    return it == options().hintStartValues.end() ? fallback : it->second;
  };
  // Start values only where the box says for sure that nothing is stored.
  auto startWith = [this](std::string_view key, const std::string& value) {
    const Stored stored = read(key);
    if (stored.known && !stored.value && box_->storeIfAbsent(key, value)) known_.erase(std::string(key));
  };
  startWith(*dbsettings::find(dbsettings::dbid, "coins"), hideNum(options().standardCoins));
  startWith(*dbsettings::find(dbsettings::dbid, "bombs"), hideNum(startValue("bomb", 2)));
  startWith(*dbsettings::find(dbsettings::dbid, "reveals"), hideNum(startValue("reveal", 3)));
  startWith(noteKey, std::string(noteText));
}

void Db::printScores() const {
  std::vector<std::string> categories = options().categories;
  if (categories.empty()) categories.push_back("arcade");
  for (const auto& c : categories)
    spdlog::info("db: {} in {}: level {}, completed {}", c, language, getScore(c), getCompletedScore(c));
  spdlog::info("db: coins {}, bombs {}, reveals {}", getCoins(), getBombs(), getReveals());
}

// ---------------------------------------------------------------- the loaded store

Db& loadDb(bool testDb) {
  std::shared_ptr<platform::Box> box;
  if (auto* boxes = platform::services().boxes) box = boxes->open(dbsettings::dbName);
  if (!box) spdlog::error("db: the box store could not be opened; progress is kept for this run only");
  std::optional<std::string> aside =
      platform::services().boxes ? platform::services().boxes->movedAside() : std::nullopt;
  auto store = std::make_unique<Db>(std::move(box));
  if (aside && store->track) store->track("corrupt_recovered", "db");  // sent as "db_corrupt_recovered"
  if (testDb) {
    spdlog::warn("db: test switch on, emptying the progress box");
    store->box().clear();
  }
  store->initializeDb();
  options().coinsAmount = store->getCoins();
  options().bombsAmount = store->getBombs();
  options().revealAmount = store->getReveals();
  store->printScores();
  loadedDb() = std::move(store);
  return *loadedDb();
}

Db& db() {
  auto& store = loadedDb();
  if (!store) {
    // Start-up loads the store before anything reads progress: a read before that is a fault in
    // the order, and must not open (or initialise) the player's box on the side.
    spdlog::error("db: asked before the progress store was loaded; this run keeps its progress in memory");
    store = std::make_unique<Db>(nullptr);
  }
  return *store;
}

void initializeDb() {
  db().initializeDb();
}

void resetDb() {
  loadedDb().reset();
}

}  // namespace glimora
