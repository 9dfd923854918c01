/*
 * Turns the JSON files under data/ into the global tables and answers level questions from them.
 * loadCatalogue fills the key lists and credits first, then either reads the word tables or only
 * marks their languages in unreadWordTables, from which wordTable reads one on demand. lookupLevel
 * joins key list, words and credits by word key, and setupLevels needs the key lists in place
 * before it runs. Malformed entries are dropped one at a time and counted, so a bad entry does not
 * cost the rest of its file.
 */
#include "content/catalogue.h"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include "engine/utf8.h"
#include "platform/services.h"
#include "shell/options.h"

namespace glimora {

namespace {

using nlohmann::json;

// Reads and parses one data file; nothing (and one console line) when it cannot.
std::optional<json> readDataFile(const std::string& file) {
  // Without a file service the read counts as failed, so callers get the same nothing as for an
  // absent file.
  auto* files = platform::services().files;
  std::optional<std::string> text = files ? files->readWhole(file, platform::Dir::Data) : std::nullopt;
  if (!text) {
    spdlog::warn("content: {} could not be read", file);
    return std::nullopt;
  }
  // Comments are allowed: the tables the developer tools generate name themselves in one.
  json j = json::parse(*text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  // With exceptions off, a syntax error comes back as a discarded value, which has to be caught
  // before anything uses it.
  if (j.is_discarded()) {
    spdlog::warn("content: {} is not valid JSON", file);
    return std::nullopt;
  }
  // The loaders walk the result as key and value pairs, so valid JSON with an array or a bare
  // number at the top is refused too.
  if (!j.is_object()) {
    spdlog::warn("content: {} does not hold a JSON object", file);
    return std::nullopt;
  }
  return j;
}

// A key or category names picture files ("content/<category>/<key>1.jpg"): only plain names
// that stay inside the content folder are taken.
bool plainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The bytes are compared unsigned: where char is signed, the UTF-8 bytes of "å" would be
  // negative, fall below 0x20 and get the name refused.
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20) return false;
  return name.find("..") == std::string::npos;
}

void reportSkipped(const std::string& file, int skipped, const char* what) {
  if (skipped > 0) spdlog::warn("content: {} has {} malformed {} (skipped)", file, skipped, what);
}

}  // namespace

// Clears the word tables and the unread marks along with the key lists, so it has to run before
// word tables are loaded or marked. When the file fails, categoryLength gives 0 for whatever it is
// asked.
void loadContentMaster() {
  contentMaster.clear();
  contentNames.clear();
  unreadWordTables.clear();
  const std::string file = "content_master.json";
  auto j = readDataFile(file);
  if (!j) return;
  int skipped = 0;
  for (auto& [category, keys] : j->items()) {
    if (!keys.is_array() || !plainName(category)) {
      if (keys.is_array())
        spdlog::warn("content: {}: the category \"{}\" is not a plain name (skipped)", file, category);
      ++skipped;
      continue;
    }
    std::vector<std::string> list;
    for (auto& k : keys) {
      if (k.is_string() && plainName(k.get<std::string>())) {
        list.push_back(k.get<std::string>());
      } else {
        if (k.is_string())
          spdlog::warn("content: {}: the key \"{}\" is not a plain name (skipped)", file,
                       k.get<std::string>());
        // A dropped key leaves no gap: with the second of five keys malformed, the third becomes
        // level 2 and the category has four levels.
        ++skipped;
      }
    }
    contentMaster[category] = std::move(list);
  }
  reportSkipped(file, skipped, "entries");
}

void loadContentCredits() {
  contentCredits.clear();
  const std::string file = "content_credits.json";
  auto j = readDataFile(file);
  if (!j) return;
  int skipped = 0;
  for (auto& [key, list] : j->items()) {
    if (!list.is_array()) {
      ++skipped;
      continue;
    }
    std::vector<Credit> credits;
    for (auto& c : list) {
      // value() hands back null for an absent field, so absent and wrongly typed fields both fail
      // is_string without an exception.
      if (c.is_object() && c.value("name", json()).is_string() && c.value("site", json()).is_string()) {
        credits.push_back({c["name"].get<std::string>(), c["site"].get<std::string>()});
      } else {
        ++skipped;
      }
    }
    // The key is kept even when its credits were all dropped, so readers must expect an empty
    // list.
    contentCredits[key] = std::move(credits);
  }
  reportSkipped(file, skipped, "credits");
}

void loadContentLanguage(const std::string& code) {
  // The mark goes before the read, so a file that fails is tried once and not again at each
  // wordTable call.
  unreadWordTables.erase(code);
  const std::string file = "content_" + code + ".json";
  auto j = readDataFile(file);
  if (!j) return;
  std::map<std::string, WordEntry> table;
  int skipped = 0;
  for (auto& [key, e] : j->items()) {
    if (e.is_object() && e.value("word", json()).is_string() && e.value("letters", json()).is_string()) {
      std::string word = e["word"].get<std::string>();
      // A word the board cannot show, or that the tiles cannot hold, would make a level that cannot
      // be solved; without its entry the session passes over the level.
      const size_t typed = typedLength(word);
      if (typed == 0 || typed > kKeyboardTiles || word.find('\0') != std::string::npos) {
        spdlog::warn("content: {}: the word of \"{}\" has {} letters to type (1 to {} fit); skipped", file,
                     key, typed, kKeyboardTiles);
        ++skipped;
        continue;
      }
      table[key] = {std::move(word), e["letters"].get<std::string>()};
    } else {
      ++skipped;
    }
  }
  reportSkipped(file, skipped, "words");
  contentNames[code] = std::move(table);
}

void loadCatalogue(WordTables when) {
  loadContentMaster();
  loadContentCredits();
  if (when == WordTables::WhenUsed) {
    // Set after loadContentMaster, which would wipe the marks.
    unreadWordTables = {contentLanguageOrder.begin(), contentLanguageOrder.end()};
    return;
  }
  for (const auto& code : contentLanguageOrder) loadContentLanguage(code);
}

void resetCatalogue() {
  contentMaster.clear();
  contentNames.clear();
  unreadWordTables.clear();
  contentCredits.clear();
}

// The pointer leads into contentNames and goes stale once loadContentMaster or resetCatalogue
// clears that map.
const std::map<std::string, WordEntry>* wordTable(const std::string& code) {
  if (unreadWordTables.contains(code)) loadContentLanguage(code);
  auto it = contentNames.find(code);
  return it == contentNames.end() ? nullptr : &it->second;
}

// Works on characters, not bytes, so "å" counts once; "t-shirt" gives 6.
size_t typedLength(std::string_view word) {
  size_t n = 0;
  for (const auto& c : utf8::characters(word))
    if (c != " " && c != "-") ++n;
  return n;
}

int categoryLength(const std::string& category) {
  auto it = contentMaster.find(category);
  return it == contentMaster.end() ? 0 : static_cast<int>(it->second.size());
}

void setupLevels() {
  Options& o = options();
  std::map<std::string, std::vector<int>> levels;
  for (const auto& category : o.categories) {
    std::vector<int> list;
    const int length = categoryLength(category);
    // A step of 0 or less would keep the inner loop from ending, so it gives empty lists instead.
    // With a step of 5 and 17 keys the list is 5, 10, 15.
    if (o.levelBonusSteps > 0) {
      for (int n = o.levelBonusSteps; n <= length; n += o.levelBonusSteps) list.push_back(n);
    }
    levels[category] = std::move(list);
  }
  o.levels = std::move(levels);
}

// No separator stands between key and index: key "boat" with i = 2 gives boat2.jpg, while the
// fallback names do have an underscore.
std::string pictureFile(const std::string& category, const std::string& key, int i) {
  return "content/" + category + "/" + key + std::to_string(i) + ".jpg";
}

std::string fallbackPicture(int i) {
  return "content/en/airfield_" + std::to_string(i) + ".jpg";
}

std::string resolvePicture(const std::string& category, const std::string& key, int i) {
  std::string file = pictureFile(category, key, i);
  auto* files = platform::services().files;
  // The fallback is returned without a check of its own, also when there is no file service to
  // ask.
  if (files && files->exists(file, platform::Dir::Resource)) return file;
  return fallbackPicture(i);
}

std::optional<LevelInfo> lookupLevel(const std::string& category, int n, const std::string& language) {
  auto cat = contentMaster.find(category);
  // The bounds are tested before n - 1 is used as an index, so 0 or a number past the end gives
  // nothing.
  if (cat == contentMaster.end() || n < 1 || n > static_cast<int>(cat->second.size())) return std::nullopt;
  LevelInfo info;
  info.wordKey = cat->second[static_cast<size_t>(n - 1)];
  info.categoryLength = static_cast<int>(cat->second.size());
  const auto* table = wordTable(language);
  if (!table) return std::nullopt;
  auto entry = table->find(info.wordKey);
  if (entry == table->end()) return std::nullopt;
  info.word = entry->second.word;
  info.letters = entry->second.letters;
  auto credits = contentCredits.find(info.wordKey);
  // With no credit to show, both credit strings stay empty and the level still counts as found.
  if (credits != contentCredits.end() && !credits->second.empty()) info.credit = credits->second.front();
  for (int i = 1; i <= 3; ++i) info.pictures[i - 1] = resolvePicture(category, info.wordKey, i);
  return info;
}

}  // namespace glimora
