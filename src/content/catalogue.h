// The word catalogue: for every category the ordered word keys, for every language each key's
// word and filler letters, and each key's photo credits. Read from data/ at start-up; fixed
// afterwards. A level is nothing but a position in a category's key list.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace glimora {

struct WordEntry {
  std::string word;     // the answer, lowercase UTF-8
  std::string letters;  // 20 filler letters
};

struct Credit {
  std::string name;  // photographer / source
  std::string site;  // photo site
};

// category id -> ordered word keys (level n = n-th key)
extern std::map<std::string, std::vector<std::string>>& contentMaster;
// language code -> (word key -> entry), for the tables read so far
extern std::map<std::string, std::map<std::string, WordEntry>>& contentNames;
// The languages whose word tables are read when first used (see loadCatalogue).
extern std::set<std::string>& unreadWordTables;
// word key -> credits (only the first is shown)
extern std::map<std::string, std::vector<Credit>>& contentCredits;

// The language tables in the order start-up loads them.
inline const std::vector<std::string> contentLanguageOrder = {"en", "sv", "no", "da", "de", "es", "fr", "nl"};

// Each loader reads its data file; a missing or malformed file writes one console line naming the
// file and the fault and leaves the table empty (a category without a table has no levels).
void loadContentMaster();                           // content_master.json; also empties contentNames
void loadContentCredits();                          // content_credits.json
void loadContentLanguage(const std::string& code);  // content_<code>.json
// The master and the credits, then the word tables: all of them now, or each when it is first
// used (wordTable), which is what start-up does: a run seldom plays more than one language.
enum class WordTables { Now, WhenUsed };
void loadCatalogue(WordTables when = WordTables::Now);
void resetCatalogue();
// The word table of `code`, read now when it was left for its first use; nullptr when there is
// none (no such language, or its file was missing or malformed).
const std::map<std::string, WordEntry>* wordTable(const std::string& code);

// For each category of options().categories: every level that is a multiple of levelBonusSteps.
void setupLevels();

struct LevelInfo {
  std::string wordKey;
  std::string word;
  std::string letters;
  Credit credit;
  int categoryLength = 0;
  std::string pictures[3];  // "content/<category>/<key><i>.jpg", i = 1..3
};

// Level n (1-based) of category c in language l; nothing when the level or an entry is missing.
std::optional<LevelInfo> lookupLevel(const std::string& category, int n, const std::string& language);
int categoryLength(const std::string& category);

// The keyboard's tiles: the most characters a word may ask the player to type.
inline constexpr size_t kKeyboardTiles = 14;
// The characters the player types for a word: everything but the spaces and hyphens, which the
// board shows ready-made. The loader refuses a word outside 1..kKeyboardTiles; the content report
// lists it.
size_t typedLength(std::string_view word);

// "content/" + category + "/" + key + i + ".jpg"
std::string pictureFile(const std::string& category, const std::string& key, int i);
// "content/en/airfield_" + i + ".jpg"
std::string fallbackPicture(int i);
// The picture file when it exists among the resources, else the fallback of the same index.
std::string resolvePicture(const std::string& category, const std::string& key, int i);

}  // namespace glimora
