// The shipped content, checked as a release would be: every word of every language, every
// picture, credit, text key and resource the code names, and every character against its font.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <utf8proc.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kRoot = GLIMORA_ROOT_DIR;
const std::vector<std::string> kLanguages = {"en", "de", "es", "fr", "nl", "no", "da", "sv"};
// Characters of a word that need no tile. They are left out of the length count: "arc-en-ciel" has
// 11 characters but counts as 9.
const std::u32string kNeverTyped = U" !?,-'.";

json readJson(const fs::path& p) {
  std::ifstream in(p);
  EXPECT_TRUE(in) << p;
  // With exceptions switched off, a broken or missing file gives a discarded value. contains() is
  // false on it, so the tests fail with a message instead of throwing.
  return json::parse(in, nullptr, false);
}

// Decodes UTF-8 into code points so that lengths count characters and not bytes: "ä" is two bytes
// but one entry. One bad sequence replaces the whole result with a single U+FFFD, which the word
// test looks for.
std::u32string codePoints(const std::string& s) {
  std::u32string out;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(s.size());
  while (left > 0) {
    utf8proc_int32_t cp = 0;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
    if (n <= 0) return U"\uFFFD";  // not UTF-8
    out.push_back(static_cast<char32_t>(cp));
    p += n;
    left -= n;
  }
  return out;
}

std::string utf8(char32_t c) {
  // Four bytes are the longest UTF-8 form. No terminator is written, so the string is built from
  // the returned length.
  utf8proc_uint8_t buf[4];
  auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buf);
  return std::string(reinterpret_cast<char*>(buf), static_cast<size_t>(n));
}

class ContentCheck : public ::testing::Test {
 protected:
  // Runs once for the suite, so the files are parsed a single time and the tests share the tables.
  // The tests must leave them unchanged.
  static void SetUpTestSuite() {
    master = readJson(kRoot / "data/content_master.json");
    credits = readJson(kRoot / "data/content_credits.json");
    weights = readJson(kRoot / "data/letter_weights.json");
    for (const auto& l : kLanguages) {
      words[l] = readJson(kRoot / ("data/content_" + l + ".json"));
      texts[l] = readJson(kRoot / ("data/texts_" + l + ".json"));
    }
  }
  static inline json master, credits, weights;
  static inline std::map<std::string, json> words, texts;
};

TEST_F(ContentCheck, WordKeysAreWellFormedUniqueAndCredited) {
  ASSERT_TRUE(master.contains("arcade"));
  const auto& keys = master["arcade"];
  EXPECT_EQ(keys.size(), 299u);
  // The digit counts towards the length: twelve letters and a digit, or thirteen letters without
  // one, are the longest keys.
  const std::regex keyForm("[a-z]{2,12}[0-9]?|[a-z]{2,13}");
  std::set<std::string> seen;
  for (const auto& k : keys) {
    const std::string key = k.get<std::string>();
    EXPECT_TRUE(std::regex_match(key, keyForm)) << key;
    EXPECT_GE(key.size(), 2u);
    EXPECT_LE(key.size(), 13u);
    EXPECT_TRUE(seen.insert(key).second) << "double key " << key;
    // contains() has to come first: [] on a non-const json object would insert a null entry into
    // the shared credits.
    ASSERT_TRUE(credits.contains(key) && credits[key].is_array() && !credits[key].empty()) << key;
    EXPECT_FALSE(credits[key][0].value("name", "").empty()) << key;
    EXPECT_FALSE(credits[key][0].value("site", "").empty()) << key;
    for (int i = 1; i <= 3; ++i) {
      EXPECT_TRUE(fs::exists(kRoot / "assets/content/arcade" / (key + std::to_string(i) + ".jpg")))
          << key << " picture " << i;
    }
  }
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(fs::exists(kRoot / "assets/content/en" / ("airfield_" + std::to_string(i) + ".jpg")));
  }
}

TEST_F(ContentCheck, EveryWordFitsTheKeyboardInEveryLanguage) {
  for (const auto& lang : kLanguages) {
    const json& table = words[lang];
    ASSERT_TRUE(weights.contains(lang)) << lang;
    std::set<char32_t> alphabet;
    for (auto& [letter, w] : weights[lang].items()) {
      // A weight of 0 means the letter is not used as filler in this language, so a word's filler
      // letters may not contain it.
      if (w.get<int>() > 0) alphabet.insert(codePoints(letter)[0]);
    }
    for (const auto& k : master["arcade"]) {
      const std::string key = k.get<std::string>();
      SCOPED_TRACE(lang + " " + key);
      // table is const, and [] with a missing key is undefined on a const json object. The
      // assertion must stop the test before the reads below.
      ASSERT_TRUE(table.contains(key));
      const std::string word = table[key].value("word", "");
      const std::u32string cps = codePoints(word);
      ASSERT_FALSE(cps.empty());
      size_t typed = 0;
      for (char32_t c : cps) {
        EXPECT_NE(c, U'\uFFFD');
        // Characters without case, such as the hyphen, map to themselves and pass.
        EXPECT_EQ(static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))), c)
            << "not lowercase";
        if (kNeverTyped.find(c) == std::u32string::npos) ++typed;
      }
      EXPECT_LE(typed, 14u) << word;
      EXPECT_GE(typed, 2u) << word;
      const std::u32string letters = codePoints(table[key].value("letters", ""));
      EXPECT_EQ(letters.size(), 20u);
      for (char32_t c : letters) EXPECT_TRUE(alphabet.count(c)) << "filler letter " << utf8(c);
    }
  }
}

TEST_F(ContentCheck, EveryTextKeyInEveryLanguageWithTheSamePlaceholders) {
  const json keys = readJson(kRoot / "data/text_keys.json");
  // An X, at least three capitals and a closing X, so the shortest placeholder has five letters.
  const std::regex placeholder("X[A-Z]{3,}X");
  auto placeholders = [&](const std::string& s) {
    // A multiset ignores order, which a translation may change, but keeps count: a placeholder
    // used twice in English must appear twice in the other language too.
    std::multiset<std::string> out;
    for (std::sregex_iterator it(s.begin(), s.end(), placeholder), end; it != end; ++it)
      out.insert(it->str());
    return out;
  };
  for (auto& [key, note] : keys.items()) {
    const std::string english = texts["en"].value(key, "");
    ASSERT_FALSE(english.empty()) << key;
    for (const auto& lang : kLanguages) {
      SCOPED_TRACE(lang + " " + key);
      ASSERT_TRUE(texts[lang].contains(key));
      const std::string text = texts[lang][key].get<std::string>();
      EXPECT_FALSE(text.empty());
      EXPECT_EQ(placeholders(text), placeholders(english));
    }
  }
  EXPECT_EQ(texts["en"]["title"], "Glimora");
}

// Every resource path written into the code exists: "images/...", "sound" names given to playFX.
TEST_F(ContentCheck, EveryResourceTheCodeNamesIsShipped) {
  // Group 1 is the whole path and group 2 just its folder. The closing quote must follow the
  // extension, so a path pieced together at run time is not seen.
  const std::regex imagePath("\"((images|t_[a-z]+)/[A-Za-z0-9_/@.-]+\\.(png|jpg))\"");
  // Group 2 is the sound's name. A comma or bracket must follow the quote, which leaves out names
  // that are joined with something else.
  const std::regex soundName("play(FX|Music)\\(\"([a-z0-9_]+)\"\\s*[,)]");
  int found = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kRoot / "src")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    std::stringstream ss;
    ss << in.rdbuf();
    // The regex iterators point into this string, so it needs a name and must outlive both loops.
    const std::string code = ss.str();
    for (std::sregex_iterator it(code.begin(), code.end(), imagePath), end; it != end; ++it, ++found) {
      EXPECT_TRUE(fs::exists(kRoot / "assets" / (*it)[1].str())) << (*it)[1] << " named in " << entry.path();
    }
    for (std::sregex_iterator it(code.begin(), code.end(), soundName), end; it != end; ++it, ++found) {
      EXPECT_TRUE(fs::exists(kRoot / "assets/sound" / ((*it)[2].str() + ".mp3")))
          << (*it)[2] << " played in " << entry.path();
    }
  }
  // If the patterns stopped matching the way the code is written, both loops would pass without
  // checking anything. This catches that.
  EXPECT_GT(found, 0);
  for (const char* launch : {"Default.jpg", "Default-568h@2x.jpg", "images/bgr.jpg"}) {
    EXPECT_TRUE(fs::exists(kRoot / "assets" / launch)) << launch;
  }
}

// Every character of the words (and their capitals on the tiles), the texts and the credits has a
// glyph in the font that draws it.
TEST_F(ContentCheck, EveryCharacterIsDrawableByItsFont) {
  ASSERT_EQ(TTF_Init(), 0);
  const json fontMap = readJson(kRoot / "assets/fonts/fonts.json");
  auto openFont = [&](const std::string& name) {
    // A name missing from the map gives an empty file name, so the path is the folder itself,
    // which does not open as a font.
    TTF_Font* f = TTF_OpenFont((kRoot / "assets/fonts" / fontMap.value(name, "")).string().c_str(), 20);
    EXPECT_NE(f, nullptr) << name;
    return f;
  };
  TTF_Font* app = openFont("Curse Casual JVE");
  TTF_Font* credit = openFont("Helvetica");
  ASSERT_TRUE(app && credit);
  auto check = [](TTF_Font* font, const std::string& text, const std::string& where) {
    for (char32_t c : codePoints(text)) {
      // Line breaks and the plain and no-break spaces leave no mark, so the font may lack them.
      if (c == U'\n' || c == U' ' || c == U'\u00A0' || c == U'\u202F') continue;
      EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) << where << ": " << utf8(c);
      const auto upper = static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c)));
      // ß is excused from having a capital, but its own glyph is still checked above.
      if (upper != c && c != U'ß') {
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(upper))) << where << ": " << utf8(upper);
      }
    }
  };
  for (const auto& lang : kLanguages) {
    for (auto& [key, entry] : words[lang].items()) check(app, entry.value("word", ""), lang + " word " + key);
    for (auto& [key, text] : texts[lang].items()) check(app, text.get<std::string>(), lang + " text " + key);
  }
  for (auto& [key, list] : credits.items()) {
    check(credit, "© " + list[0].value("name", "") + " / " + list[0].value("site", ""), "credit " + key);
  }
  // The fonts have to be closed while the library is still initialised, so this comes before
  // TTF_Quit().
  TTF_CloseFont(app);
  TTF_CloseFont(credit);
  TTF_Quit();
}

}  // namespace
