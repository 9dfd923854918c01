#include "store/t_db.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>
#include <random>

#include "shell/current_language.h"
#include "shell/options.h"
#include "shell/tracking.h"
#include "store/db_settings.h"

namespace glimora {

namespace {

using dbsettings::multiplierA;
using dbsettings::multiplierB;
using dbsettings::runLengths;

constexpr std::string_view noteKey = "A1";
constexpr std::string_view noteText =
    "Hello! This box keeps your Glimora progress. Please leave it as it is: an edited entry is "
    "simply read as zero and your hints and levels are lost.";

std::mt19937_64& scrambleRandom() {
  static std::mt19937_64 gen{std::random_device{}()};
  return gen;
}

int randomDigit(int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(scrambleRandom());
}

void appendRun(std::string& out, int length) {
  for (int i = 0; i < length; ++i) out.push_back(static_cast<char>('0' + randomDigit(0, 9)));
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whole decimal number made of digits only (an optional leading '-' when `sign`); nothing on
// anything else or on overflow.
std::optional<long long> parseWhole(std::string_view s, bool sign) {
  if (s.empty()) return std::nullopt;
  size_t digitsFrom = (sign && s[0] == '-') ? 1 : 0;
  if (digitsFrom == s.size()) return std::nullopt;
  for (size_t i = digitsFrom; i < s.size(); ++i)
    if (!isDigit(s[i])) return std::nullopt;
  long long v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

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

std::string Db::hideNum(long long value) {
  const long long n = std::clamp(value, -maxScrambled, maxScrambled);
  const int p = randomDigit(1, 9), q = randomDigit(1, 9), r = randomDigit(1, 9);
  const std::string s = std::to_string(n * p + multiplierA * q - multiplierB * r);
  const std::string l = std::to_string(s.size());
  const char k = static_cast<char>('0' + l.size());

  std::string body;
  body.reserve(256);
  appendRun(body, runLengths[0]);
  body += s;
  appendRun(body, runLengths[1]);
  body += l;
  body.push_back(k);
  appendRun(body, runLengths[2]);
  body.push_back(static_cast<char>('0' + p));
  appendRun(body, runLengths[3]);
  body.push_back(static_cast<char>('0' + q));
  appendRun(body, runLengths[4]);
  body.push_back(static_cast<char>('0' + r));
  appendRun(body, runLengths[5]);
  return body + std::to_string(body.size());
}

long long Db::decode(std::string_view x, bool* tampered) {
  if (tampered) *tampered = false;
  // The trailer is the length of everything before it; anything else means the text was edited.
  auto trailer = x.size() >= 3 ? parseWhole(x.substr(x.size() - 3), false) : std::nullopt;
  if (!trailer || static_cast<size_t>(*trailer) != x.size() - 3) {
    if (tampered) *tampered = true;
    return 0;
  }

  // Walk back from the end of the body; `pos` is one past the field being read.
  long long pos = static_cast<long long>(x.size()) - 3;
  auto skip = [&](long long n) {
    pos -= n;
    return pos >= 0;
  };
  auto digitBefore = [&]() -> std::optional<int> {
    if (pos < 1 || !isDigit(x[pos - 1])) return std::nullopt;
    --pos;
    return x[pos] - '0';
  };

  if (!skip(runLengths[5])) return 0;
  auto r = digitBefore();
  if (!r || !skip(runLengths[4])) return 0;
  auto q = digitBefore();
  if (!q || !skip(runLengths[3])) return 0;
  auto p = digitBefore();
  if (!p || *p == 0 || !skip(runLengths[2])) return 0;
  auto k = digitBefore();
  if (!k || *k == 0 || pos < *k) return 0;
  auto l = parseWhole(x.substr(pos - *k, *k), false);
  if (!l || !skip(*k) || !skip(runLengths[1]) || *l == 0 || pos < *l) return 0;
  auto s = parseWhole(x.substr(pos - *l, *l), true);
  if (!s) return 0;

  long long numerator = 0;
  if (__builtin_sub_overflow(*s, multiplierA * *q, &numerator) ||
      __builtin_add_overflow(numerator, multiplierB * *r, &numerator))
    return 0;
  return numerator / *p;
}

long long Db::getNum(std::optional<std::string_view> stored) const {
  if (!stored) return 0;
  bool tampered = false;
  long long n = decode(*stored, &tampered);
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
  auto startWith = [this](std::string_view key, std::string value) {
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
