// The text catalogue: one table of texts per language, looked up by key in the current language,
// the choice of the start language, and the upper-casing used for headlines, buttons and tiles.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"
#include "shell/current_language.h"

namespace glimora {

using TextTable = std::map<std::string, std::string, std::less<>>;

// The codes the game offers, in the order of the flags in the language picker.
extern const std::vector<std::string> languageList;
// Language code -> its text table, for the tables read so far.
extern std::map<std::string, TextTable, std::less<>>& languages;  // a part of the run state
// The languages whose tables are still to be read from their files, and from which files service
// (nullptr: platform::services().files); part of the run state too.
extern std::set<std::string, std::less<>>& unreadTextTables;
extern platform::Files*& textTableFiles;

struct Lang {
  // The text of `key` in the current language; the key itself when that language lacks it (there
  // is no fallback to English), "No input" for an empty key.
  std::string get(std::string_view key) const;
  // Makes `code` current when it has a table (read or still to be read) and differs from the
  // current language, and stores it as the "language" preference. Anything else changes nothing.
  void set(std::string_view code) const;
  const std::vector<std::string>& getList() const;
  // Chooses the start language: the stored preference, else the device's language, else English.
  void initiate() const;
};
extern const Lang lang;

// Each character replaced by its simple Unicode upper-case mapping; characters without one (ß)
// stay, so the length in characters never changes. Bytes that are not UTF-8 are kept as they are.
std::string makeUppercase(std::string_view text);

// Offers every code's "texts_<code>.json" of the data folder (a flat JSON object of key -> text),
// sets the language to English and runs lang.initiate(). A table is read when it is first used
// (the start language's at once, by the texts of the first screen); a missing or broken file
// gives an empty table and a console line. `files` defaults to platform::services().files.
void loadTexts(platform::Files* files = nullptr);
// The table of `code`, read now if it has not been; an empty one for a code that is not offered.
const TextTable& textTable(std::string_view code);
// Empties the catalogue and goes back to English (shutDown() calls it).
void resetTexts();

}  // namespace glimora
