// The text catalogue over a small fixture set: English, German and Swedish tables, a broken
// French file, a Swedish entry that is not a text and no files at all for the other languages.
#include <gtest/gtest.h>

#include "shell/globals.h"
#include "store/property.h"
#include "store/store_fakes.h"
#include "texts/t_texts.h"

namespace glimora {
namespace {

using testing::LanguageDevice;
using testing::MemoryFiles;

class TextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* code : {"en", "de", "sv", "fr"})
      files.addFixture(std::string(GLIMORA_TEST_DIR) + "/fixtures/texts/texts_" + code + ".json",
                       platform::Dir::Data);
  }
  void TearDown() override {
    resetTexts();
    resetPropertyBag();
    isAndroid = false;
  }
  // Loads the catalogue the way start-up does, with `stored` as the "language" preference.
  void start(std::optional<std::string> stored, LanguageDevice device) {
    if (stored) files.at("s.cfg") = "language=" + *stored + "\n";
    this->device = std::move(device);
    testing::ServicesSwap swap(&files, nullptr, &this->device);
    propertyBag = property::init(&files);
    loadTexts(&files);
  }

  MemoryFiles files;
  LanguageDevice device;
};

TEST_F(TextsTest, TextsComeFromTheCurrentLanguageWithoutFallback) {
  start(std::nullopt, LanguageDevice("sv"));
  EXPECT_EQ(language, "sv");
  EXPECT_EQ(lang.get("win_nextwordbutton"), "Nästa ord");
  EXPECT_EQ(lang.get("only_english"), "only_english");
  EXPECT_EQ(lang.get("level"), "level") << "a value that is not a text is left out";
  EXPECT_EQ(lang.get(""), "No input");
  lang.set("de");
  EXPECT_EQ(lang.get("win_nextwordbutton"), "Nächstes Wort");
  lang.set("fr");  // its file is broken: an empty table, so every key shows itself
  EXPECT_EQ(lang.get("title"), "title");
}

// Nothing is read before a text is asked for, then only the current language's table; another is
// read when the game switches to it, and shows the same texts as when it is the start language
// (a broken or missing file too).
TEST_F(TextsTest, ATableReadOnSwitchingShowsWhatItShowsAtStart) {
  const std::vector<std::string> keys = {"win_nextwordbutton", "title", "level", "only_english", "play"};
  auto startIn = [&](const std::string& code) {
    TearDown();
    files.content.erase({platform::Dir::Documents, "s.cfg"});
    start(std::nullopt, LanguageDevice(code));
    EXPECT_TRUE(languages.empty());
  };
  for (const std::string code : {"de", "sv", "fr", "es"}) {
    SCOPED_TRACE(code);
    startIn(code);
    ASSERT_EQ(language, code);
    std::vector<std::string> atStart;
    for (const auto& k : keys) atStart.push_back(lang.get(k));
    EXPECT_EQ(languages.size(), 1u) << "the start language's table only";

    startIn("en");
    EXPECT_EQ(lang.get("title"), "Glimora");
    lang.set(code);
    ASSERT_EQ(language, code);
    std::vector<std::string> afterSwitch;
    for (const auto& k : keys) afterSwitch.push_back(lang.get(k));
    EXPECT_EQ(afterSwitch, atStart);
    EXPECT_EQ(languages.size(), 2u);
  }
}

TEST_F(TextsTest, StartLanguageComesFromThePreferenceThenTheDevice) {
  struct Case {
    const char* what;
    std::optional<std::string> stored;
    std::string preferred, locale;
    bool android;
    std::string expected;
    std::string file;  // s.cfg afterwards
  } cases[] = {
      {"stored code", "de", "sv", "sv", false, "de", "language=de\n"},
      {"stored code not offered", "pt", "sv", "sv", false, "en", "language=pt\n"},
      {"stored but empty", "", "da", "", false, "da", "language=da\n"},
      {"device code", std::nullopt, "nl", "fr", false, "nl", "language=nl\n"},
      {"android takes the locale", std::nullopt, "nl", "fr", true, "fr", "language=fr\n"},
      {"device code with a region", std::nullopt, "de-AT", "", false, "en", ""},
      {"no device code", std::nullopt, "", "", false, "en", ""},
      {"english device stores nothing", std::nullopt, "en", "", false, "en", ""},
  };
  for (const auto& c : cases) {
    TearDown();
    files.content.erase({platform::Dir::Documents, "s.cfg"});
    isAndroid = c.android;
    start(c.stored, LanguageDevice(c.preferred, c.locale));
    EXPECT_EQ(language, c.expected) << c.what;
    EXPECT_EQ(files.has("s.cfg") ? files.at("s.cfg") : "", c.file) << c.what;
  }
}

TEST_F(TextsTest, SetStoresOnlyARealChange) {
  start(std::nullopt, LanguageDevice("de"));
  const int writes = files.writes;
  lang.set("de");
  lang.set("pt");
  lang.set("");
  EXPECT_EQ(files.writes, writes);
  EXPECT_EQ(language, "de");
  lang.set("es");  // no file for Spanish, but the language is offered
  EXPECT_EQ(language, "es");
  EXPECT_EQ(files.at("s.cfg"), "language=es\n");
}

TEST_F(TextsTest, WithoutPreferencesTheLanguageStillChanges) {
  testing::ServicesSwap swap(&files, nullptr, nullptr);
  loadTexts(&files);
  EXPECT_EQ(language, "en");
  lang.set("sv");
  EXPECT_EQ(lang.get("win_nextwordbutton"), "Nästa ord");
}

TEST(Languages, ListInPickerOrder) {
  EXPECT_EQ(lang.getList(), (std::vector<std::string>{"en", "de", "es", "fr", "nl", "no", "da", "sv"}));
  EXPECT_EQ(defaultLanguage, "en");
}

TEST(Uppercase, SimpleMappingKeepsTheLength) {
  const std::pair<std::string, std::string> cases[] = {
      {"smörgås", "SMÖRGÅS"},       {"straße", "STRAßE"},         {"œuvre", "ŒUVRE"},
      {"àéîõüþ ÿ", "ÀÉÎÕÜÞ Ÿ"},     {"Æble-ø 12!", "ÆBLE-Ø 12!"}, {"", ""},
      {"ok\xff\xc3", "OK\xff\xc3"},  // bytes that are not UTF-8 stay as they are
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(makeUppercase(in), out) << in;
}

}  // namespace
}  // namespace glimora
