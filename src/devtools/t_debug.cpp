/*
 * Checks the loaded content for gaps and generates content tables, for use from the command line
 * or from inside a development build. Each check walks the categories or languages, collects
 * report lines between openReport and finish, and returns them with a problem count; the
 * generators build their text from blocks. Both kinds pass through emit, which appends to the
 * report file and, unless runDevCommand is answering, writes to the log. The catalogue, options
 * and text tables must be loaded first, since the checks read those globals. drawCounter links
 * successive letter draws so that their seeds differ.
 */
#include "devtools/t_debug.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/catalogue.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "platform/services.h"
#include "shell/config.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "texts/t_texts.h"
#include "ui/messages.h"

namespace glimora::devtools {

namespace {

constexpr const char* kReportFile = "DEBUG.txt";
// The comparison is strict: 11 bytes are too few, 12 pass.
constexpr size_t kEnoughLetters = 11;  // filler letters must be longer than this, in bytes

const std::string kOpenRule(46, '-');
const std::string kSectionRule(47, '_');

// Lines joined by line feeds, starting with one, as every report is laid out.
std::string joinReport(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += '\n';
    text += line;
  }
  return text;
}

// The caller appends its own lines to these four and hands the whole list to finish, which adds
// the closing rule.
std::vector<std::string> openReport(const std::string& title) {
  return {kOpenRule, title, kSectionRule, ""};
}

// While a command of the command line runs, its reports go to standard output as its answer
// instead of to the console log.
bool answeringCommand = false;

// Prints the text to the console and appends it to the report file.
void emit(const std::string& text) {
  // Only the log is muted during a command; the report file still gets the text.
  if (!answeringCommand) spdlog::info("{}", text);
  printToFile(text);
}

// Each report is emitted here once, so a caller that passes the result on must not emit it again.
Report finish(std::vector<std::string> lines, int problems) {
  lines.push_back(kOpenRule);
  Report r{joinReport(lines), problems};
  emit(r.text);
  return r;
}

// The letters a language's filler letters are drawn from, each as often as its weight.
std::vector<std::string> letterBag(std::string_view language) {
  // Filled by the first call that can read the file and kept for the rest of the run. After a
  // failure it stays empty, so the next call tries again. The transparent comparison lets a
  // string_view be looked up without building a string.
  static std::map<std::string, std::vector<std::pair<std::string, int>>, std::less<>> weights;
  if (weights.empty()) {
    auto* files = platform::services().files;
    auto text = files ? files->readWhole("letter_weights.json", platform::Dir::Data) : std::nullopt;
    auto j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    // One test covers three failures: no text gives a null value and a syntax error gives a
    // discarded one, and neither is an object, nor is a file with something else at its top.
    if (!j.is_object()) {
      spdlog::warn("devtools: letter_weights.json could not be read");
      return {};
    }
    for (auto& [code, table] : j.items()) {
      if (!table.is_object()) continue;
      auto& row = weights[code];
      for (auto& [letter, weight] : table.items())
        if (weight.is_number_integer() && weight.get<int>() > 0) row.emplace_back(letter, weight.get<int>());
    }
  }
  std::vector<std::string> bag;
  auto it = weights.find(language);
  if (it == weights.end()) return bag;
  // A letter with weight 3 goes in three times, so a plain shuffle is enough to make it three
  // times as likely as one with weight 1.
  for (const auto& [letter, weight] : it->second) bag.insert(bag.end(), static_cast<size_t>(weight), letter);
  return bag;
}

// dump() adds the quotes and escapes what JSON requires. It throws on invalid UTF-8, so the text
// must be well-formed.
std::string jsonString(const std::string& text) {
  return nlohmann::json(text).dump();
}

// One block of a content table: the key, its word and its filler letters.
std::string contentBlock(const std::string& key, const std::string& word, const std::string& letters) {
  // The block ends without a comma, because only contentTable knows whether another one follows.
  return "  " + jsonString(key) + ": {\n    \"word\": " + jsonString(word) +
         ",\n    \"letters\": " + jsonString(letters) + "\n  }";
}

// A content table: a header comment naming the table, the blocks (each followed by an empty
// line; `comments` holds a comment line to put before the block of the same index) and "}".
std::string contentTable(std::string_view language, const std::vector<std::string>& blocks,
                         const std::map<size_t, std::string>& comments) {
  // The comment lines make this more than strict JSON; the catalogue's loader accepts it because
  // it parses with comments ignored.
  std::string text = "// content_" + std::string(language) + ".json\n{\n";
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (auto c = comments.find(i); c != comments.end()) text += "  // " + c->second + "\n";
    text += blocks[i];
    // JSON allows no comma after the last entry, so the last block gets only the empty line.
    text += i + 1 < blocks.size() ? ",\n\n" : "\n\n";
  }
  text += "}";
  return text;
}

// The pictures folder of the desktop: $XDG_PICTURES_DIR, else the one named in the user's
// user-dirs.dirs, else the documents folder.
std::filesystem::path picturesFolder() {
  // A value from the environment is taken as it stands, without a test that the folder exists; one
  // from user-dirs.dirs must be an existing directory.
  if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) return env;
  const char* home = std::getenv("HOME");
  if (home && *home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path dirs =
        std::filesystem::path(config && *config ? config : std::string(home) + "/.config") / "user-dirs.dirs";
    std::ifstream in(dirs);
    std::string line;
    while (std::getline(in, line)) {
      const std::string prefix = "XDG_PICTURES_DIR=\"";
      // The length test makes sure the final quote is not the opening one: a line that stops right
      // after the opening quote is passed over instead of giving substr a length that wraps
      // around.
      if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"') continue;
      std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
      // With HOME set to /home/me, "$HOME/Pictures" becomes /home/me/Pictures; the 5 is the length
      // of "$HOME".
      if (value.rfind("$HOME", 0) == 0) value = std::string(home) + value.substr(5);
      std::error_code ec;
      // The error_code form reports a failed lookup as false instead of throwing. An unusable
      // value does not end the search; later lines may still match.
      if (!value.empty() && std::filesystem::is_directory(value, ec)) return value;
    }
  }
  auto* files = platform::services().files;
  return files ? files->dir(platform::Dir::Documents) : std::filesystem::path(".");
}

// Empty items in the middle are kept, so "a,,b" gives three and the key and word lists stay
// aligned by position. An empty item after a final comma is not added, and empty text gives an
// empty list.
std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, ',')) out.push_back(item);
  return out;
}

// Number of letter draws since the start or the last resetLetterDraws; it multiplies the seed in
// getRandomLetters.
int drawCounter = 0;

}  // namespace

// Deletes the report file of an earlier run, so that the appends which follow collect this run's
// reports only. Without a file service it just writes the banner.
void loadDebug() {
  const std::string rule(42, '-');
  spdlog::info("{}", rule);
  spdlog::info("DEBUG LOADED");
  spdlog::info("{}", rule);
  auto* files = platform::services().files;
  if (!files) return;
  std::error_code ec;
  const auto path = files->path(kReportFile, platform::Dir::Documents);
  if (std::filesystem::remove(path, ec)) {
    spdlog::info("file removed");
  } else {
    // remove() gives false both for an absent file and for a failed deletion; only the second sets
    // the error code, whose message is then added.
    spdlog::info("file does not exist{}{}", ec ? ": " : "", ec ? ec.message() : "");
  }
}

// Adds the closing line feed itself, so callers pass text without one. A failed append costs one
// warning and nothing else; the report still reaches its caller.
void printToFile(std::string_view text) {
  auto* files = platform::services().files;
  if (!files || !files->append(kReportFile, std::string(text) + "\n", platform::Dir::Documents))
    spdlog::warn("devtools: cannot append to {}", kReportFile);
}

std::string getRandomLetters(int count, std::string_view language) {
  // The counter makes two draws within the same second differ: the seed is the second times it.
  ++drawCounter;
  auto& gen = randomGenerator();
  // In second 1000 the first draw is seeded with 1000 and the second with 2000. The seed goes into
  // the generator that randomGenerator() refers to, not into a copy, so later users of it continue
  // from this sequence.
  gen.seed(static_cast<std::mt19937::result_type>(wholeSecondsNow() * drawCounter));
  std::vector<std::string> bag = letterBag(language);
  // An unknown language or an unreadable weights file ends up here and gives no letters, though
  // the draw has already been counted.
  if (bag.empty()) return {};
  // Shuffled with the counter's seed: the toolkit's shuffle reseeds from the clock's second, which
  // would make every draw within one second come out the same.
  const int times = randomInt(1, 20);
  for (int i = 0; i < times; ++i) std::shuffle(bag.begin(), bag.end(), gen);
  std::string letters;
  // Letters are dealt from the bag without being put back, so one appears at most as often as its
  // weight. A count beyond the bag's size gives the whole bag, and a count of 0 gives an empty
  // string.
  for (int i = 0; i < count && i < static_cast<int>(bag.size()); ++i) letters += bag[static_cast<size_t>(i)];
  return letters;
}

// After this the next draw uses factor 1 again, so it repeats an earlier first draw if both fall
// within the same second.
void resetLetterDraws() {
  drawCounter = 0;
}

// Builds a starting table from the loaded key lists: each key also stands in as its own word, and
// `language` decides which letters the fillers are drawn from. A category without a key list is
// left out.
std::string generateContentFile(std::string_view language) {
  std::vector<std::string> blocks;
  std::map<size_t, std::string> comments;
  for (const auto& category : options().categories) {
    auto it = contentMaster.find(category);
    if (it == contentMaster.end()) continue;
    // The heading is stored under the index its first block is about to get: after a category of 3
    // keys the next heading sits at 3. A category with an empty list adds no block, so the
    // following category's heading replaces its own.
    comments[blocks.size()] = makeUppercase(category);
    for (const auto& key : it->second)
      blocks.push_back(contentBlock(key, key, getRandomLetters(20, language)));
  }
  std::string text = contentTable("en", blocks, comments);
  emit(text);
  return text;
}

// Pairs keys and words by position. Keys beyond the end of the word list and pairs with an empty
// half are left out, and surplus words are ignored.
std::string generateContentFileLang(std::string_view language, const std::vector<std::string>& keys,
                                    const std::vector<std::string>& words) {
  std::vector<std::string> blocks;
  for (size_t i = 0; i < keys.size(); ++i) {
    // Skipped before any letters are drawn, so a left-out pair does not advance the draw counter.
    if (i >= words.size() || keys[i].empty() || words[i].empty()) continue;
    blocks.push_back(contentBlock(keys[i], words[i], getRandomLetters(20, language)));
  }
  std::string text = contentTable(language, blocks, {});
  emit(text);
  return text;
}

// Each seed line holds a key and then names, separated by tabs; a line with a key and two names
// gives two credits. When the file cannot be read, the result is a table without entries, still
// emitted and returned.
std::string generateCreditsFile() {
  auto* files = platform::services().files;
  auto lines = files ? files->readLines("credits_seed.tsv", platform::Dir::Data) : std::nullopt;
  if (!lines) spdlog::warn("devtools: credits_seed.tsv could not be read");
  std::vector<std::string> entries;
  for (const auto& line : lines.value_or(std::vector<std::string>{})) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(field);
    // A line needs a key and at least one name to make an entry.
    if (fields.size() < 2 || fields[0].empty()) continue;
    std::string entry = "  " + jsonString(fields[0]) + ": [";
    // Field 0 is the key, so fields 1 to 4 are the names and any further ones are ignored. The
    // site is the same configured name for each credit.
    for (size_t i = 1; i < fields.size() && i <= 4; ++i) {
      entry += i > 1 ? "," : "";
      entry += "\n    {\n      \"name\": " + jsonString(fields[i]) +
               ",\n      \"site\": " + jsonString(std::string(config::photoSiteName)) + "\n    }";
    }
    entries.push_back(entry + "\n  ]");
  }
  std::string text = "// content_credits.json\n{\n";
  for (size_t i = 0; i < entries.size(); ++i) text += entries[i] + (i + 1 < entries.size() ? ",\n" : "\n");
  text += "}";
  emit(text);
  return text;
}

// Checks the words and filler letters of one language against the key lists. Word and letters are
// counted separately, so a key without an entry makes two problems: with one such key among ten
// otherwise good ones the report says Content 9/10, Letter combos 9/10 and Problems found 2.
Report checkContent(std::string_view language) {
  auto lines = openReport("Debug report: " + std::string(language));
  int total = 0;
  // May read the language's file now if it was left for its first use. A null table makes each key
  // count as missing.
  const auto* names = wordTable(std::string(language));
  for (const auto& category : options().categories) {
    const auto master = contentMaster.find(category);
    const std::vector<std::string> keys =
        master == contentMaster.end() ? std::vector<std::string>{} : master->second;
    std::vector<std::string> section, missing, fewLetters;
    int content = 0, letters = 0, problems = 0;
    for (const auto& key : keys) {
      const WordEntry* entry = nullptr;
      if (names) {
        auto e = names->find(key);
        if (e != names->end()) entry = &e->second;
      }
      // A word that loadContentLanguage refused has no entry either, so its key is listed here and
      // again among those with too few letters.
      if (!entry || entry->word.empty()) {
        missing.push_back(key);
        ++problems;
      } else if (typedLength(entry->word) > kKeyboardTiles) {
        // Too long for the tiles: a word that cannot be played is as good as missing.
        section.push_back(entry->word);
        missing.push_back(key);
        ++problems;
      } else {
        ++content;
      }
      // Tested apart from the word, so an entry with an empty word can still score for its
      // letters.
      if (entry && entry->letters.size() > kEnoughLetters) {
        ++letters;
      } else {
        fewLetters.push_back(key);
        ++problems;
      }
    }
    const int n = static_cast<int>(keys.size());
    lines.push_back("CATEGORY: " + category);
    // The words that were too long come straight under the category line; their keys follow under
    // "Missing words:".
    lines.insert(lines.end(), section.begin(), section.end());
    if (problems > 0) lines.insert(lines.end(), {"******* PROBLEM FOUND *******", ""});
    if (!missing.empty()) {
      lines.push_back("Missing words:");
      lines.insert(lines.end(), missing.begin(), missing.end());
      lines.push_back("");
    }
    if (!fewLetters.empty()) {
      lines.push_back("Words with not enough letters:");
      lines.insert(lines.end(), fewLetters.begin(), fewLetters.end());
      lines.push_back("");
    }
    lines.push_back("Content: " + std::to_string(content) + "/" + std::to_string(n) +
                    " (Letter combos: " + std::to_string(letters) + "/" + std::to_string(n) + ")");
    lines.push_back("Problems found: " + std::to_string(problems));
    lines.push_back(kSectionRule);
    total += problems;
  }
  return finish(std::move(lines), total);
}

namespace {

// A per-category section listing what is missing: "<found>/<expected> files found!", "Missing:"
// and the names each followed by ", " on one line, then an empty line.
void missingSection(std::vector<std::string>& lines, const std::string& category, int found, int expected,
                    const std::vector<std::string>& missing) {
  lines.push_back("Category: " + category);
  lines.push_back(std::to_string(found) + "/" + std::to_string(expected) + " files found!");
  lines.push_back("Missing:");
  std::string list;
  for (const auto& m : missing) list += m + ", ";
  lines.push_back(list);
  lines.push_back("");
}

// Returns a reference, so the empty answer has to be a static that outlives the call. A reference
// into contentMaster holds only until that map is cleared or reloaded.
const std::vector<std::string>& keysOf(const std::string& category) {
  static const std::vector<std::string> none;
  auto it = contentMaster.find(category);
  return it == contentMaster.end() ? none : it->second;
}

}  // namespace

// Tests the names from pictureFile and not resolvePicture, whose fallback would hide a missing
// picture. Three pictures are expected per key: 20 keys with 2 bad pictures report 58/60 and 2
// problems.
Report checkImages() {
  auto lines = openReport("Image report: ");
  int total = 0;
  for (const auto& category : options().categories) {
    std::vector<std::string> missing;
    const auto& keys = keysOf(category);
    for (const auto& key : keys) {
      for (int i = 1; i <= 3; ++i) {
        // Loading is the test: a file that exists but does not decode is as good as missing.
        if (!engine::imageDecodes(pictureFile(category, key, i)))
          missing.push_back(key + "_" + std::to_string(i));
      }
    }
    const int expected = 3 * static_cast<int>(keys.size());
    missingSection(lines, category, expected - static_cast<int>(missing.size()), expected, missing);
    total += static_cast<int>(missing.size());
  }
  return finish(std::move(lines), total);
}

// Looks at the first credit only, because that is the one lookupLevel puts into a level. Both its
// name and its site must be filled.
Report checkCredits() {
  auto lines = openReport("Credits: ");
  int total = 0;
  for (const auto& category : options().categories) {
    std::vector<std::string> missing;
    const auto& keys = keysOf(category);
    for (const auto& key : keys) {
      auto it = contentCredits.find(key);
      if (it == contentCredits.end() || it->second.empty() || it->second[0].name.empty() ||
          it->second[0].site.empty())
        missing.push_back(key + "_1");
    }
    const int expected = static_cast<int>(keys.size());
    missingSection(lines, category, expected - static_cast<int>(missing.size()), expected, missing);
    total += static_cast<int>(missing.size());
  }
  return finish(std::move(lines), total);
}

// The set spans all the categories, so a key used in two of them is reported under the later one.
// This matters because words and credits are stored by key alone and both levels would share them.
// A key found three times counts as two problems.
Report checkForDoubles() {
  auto lines = openReport("Doubles: ");
  int total = 0;
  std::set<std::string> seen;
  for (const auto& category : options().categories) {
    lines.push_back("Category: " + category);
    for (const auto& key : keysOf(category)) {
      if (!seen.insert(key).second) {
        lines.push_back("DOUBLE FOUND: " + key);
        ++total;
      }
    }
    lines.push_back("");
  }
  return finish(std::move(lines), total);
}

// Compares in one direction: keys the default language has and another lacks are problems, while
// extra keys in the other table are not mentioned.
Report testTextKeys() {
  auto lines = openReport("TEXTKEYS: ");
  int total = 0;
  const TextTable& english = textTable(defaultLanguage);
  for (const auto& code : languageList) {
    std::vector<std::string> lacking;
    const TextTable& table = textTable(code);
    for (const auto& [key, text] : english)
      if (table.find(key) == table.end()) lacking.push_back(key);
    lines.push_back(code + ": ");
    lines.push_back("Problems: " + std::to_string(lacking.size()));
    std::string list;
    for (const auto& k : lacking) list += k + ", ";
    lines.push_back(list);
    lines.push_back("");
    total += static_cast<int>(lacking.size());
  }
  return finish(std::move(lines), total);
}

// Runs the checks in a fixed order and adds up their problems. Each check has already emitted its
// own text, so the combined report is only returned, not emitted a second time.
Report releaseCheck() {
  std::vector<Report> parts;
  parts.push_back(checkImages());
  for (const auto& code : languageList) parts.push_back(checkContent(code));
  parts.push_back(testTextKeys());
  parts.push_back(checkCredits());
  parts.push_back(checkForDoubles());
  Report all;
  for (const auto& p : parts) {
    // Each text begins with a line feed, so the parts can be joined without a separator.
    all.text += p.text;
    all.problems += p.problems;
  }
  return all;
}

// Makes an invisible strip at the top centre of the screen that saves a screenshot when tapped.
// The caller receives the object and decides how long it stays.
engine::ObjectPtr createScreenShotButton() {
  auto area = engine::Rect::create(100, 50);
  area->setReferencePoint(engine::RefPoint::TopCenter);
  area->x = screenWidth / 2;
  area->y = 0;
  // Alpha 0 keeps the strip out of sight; isHitTestable is set so that it can take touches all the
  // same.
  area->alpha = 0;
  area->isHitTestable = true;
  area->addTouchListener([](const engine::TouchEvent& e) {
    // Acts on release, and only while the finger is still over the strip, so sliding off cancels
    // the shot.
    if (e.phase == engine::TouchPhase::Ended && engine::touchIsOver(e)) {
      auto* capture = platform::services().capture;
      // The name carries whole seconds, so two shots within one second get the same path.
      const auto file = picturesFolder() / ("Glimora " + std::to_string(wholeSecondsNow()) + ".jpg");
      if (capture && capture->captureJpeg(file)) {
        spdlog::info("screenshot saved to {}", file.string());
      } else {
        spdlog::warn("screenshot could not be saved to {}", file.string());
      }
    }
    return true;
  });
  return area;
}

// Runs one command and leaves its answer in `out`. The result is 0 for success, 1 when a check
// found problems and 2 when the command or its arguments are not understood; generators give 0
// even if an input file could not be read.
int runDevCommand(const std::vector<std::string>& command, std::string& out) {
  answeringCommand = true;
  // The destructor clears the flag on each way out, including an exception, so that later reports
  // reach the log again.
  struct Reset {
    ~Reset() { answeringCommand = false; }
  } reset;
  if (command.empty()) {
    out = "no developer command given\n";
    return 2;
  }
  const std::string& name = command[0];
  // Lets an argument be omitted: "checkContent" alone checks "en".
  const auto arg = [&](size_t i, const std::string& fallback) {
    return command.size() > i ? command[i] : fallback;
  };
  const auto reportResult = [&](const Report& r) {
    out = r.text + "\n";
    return r.problems == 0 ? 0 : 1;
  };
  if (name == "releaseCheck") return reportResult(releaseCheck());
  if (name == "checkContent") return reportResult(checkContent(arg(1, "en")));
  if (name == "checkImages") return reportResult(checkImages());
  if (name == "checkCredits") return reportResult(checkCredits());
  if (name == "checkForDoubles") return reportResult(checkForDoubles());
  if (name == "testTextKeys") return reportResult(testTextKeys());
  if (name == "getRandomLetters") {
    const std::string count = arg(1, "20");
    // Digits only and at most four of them, so stoi can neither throw nor overflow; "9999" is the
    // largest count and "-5" is refused.
    if (count.empty() || count.size() > 4 ||
        !std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      out = "getRandomLetters COUNT [LANGUAGE]: COUNT must be a whole number\n";
      return 2;
    }
    out = getRandomLetters(std::stoi(count), arg(2, "en")) + "\n";
    return 0;
  }
  // The argument count is part of the match, so a wrong number of arguments falls through to the
  // usage text at the end.
  if (name == "generateContentFile" && command.size() == 2) {
    out = generateContentFile(command[1]) + "\n";
    return 0;
  }
  // The two lists arrive as single arguments: "a,b" and "x,y" pair a with x and b with y.
  if (name == "generateContentFileLang" && command.size() == 4) {
    out = generateContentFileLang(command[1], splitList(command[2]), splitList(command[3])) + "\n";
    return 0;
  }
  if (name == "generateCreditsFile") {
    out = generateCreditsFile() + "\n";
    return 0;
  }
  out = "unknown developer command or wrong arguments: " + name +
        "\ncommands: releaseCheck, checkContent [CODE], checkImages, checkCredits, checkForDoubles, "
        "testTextKeys, getRandomLetters [COUNT [CODE]], generateContentFile CODE, "
        "generateContentFileLang CODE KEY,KEY,... WORD,WORD,..., generateCreditsFile\n";
  return 2;
}

}  // namespace glimora::devtools
