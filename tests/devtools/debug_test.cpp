// The developer tools: the content, picture, credit, duplicate and text-key reports on a small
// planted catalogue, the filler-letter draw, and generated tables loading back into the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "content/catalogue.h"
#include "devtools/t_debug.h"
#include "engine/resources.h"
#include "engine/utf8.h"
#include "shell/options.h"
#include "shell/t_options.h"
#include "support/services_fixture.h"
#include "texts/t_texts.h"

namespace glimora::devtools {
namespace {

class DevToolsTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    resetCatalogue();
    resetLetterDraws();  // each test draws as a fresh run would
    options().categories = {"arcade", "extra"};
  }
  void TearDown() override {
    resetCatalogue();
    resetOptions();
    resetTexts();
    ServicesFixture::TearDown();
  }

  std::string reportFile() const {
    std::ifstream in(documents / "DEBUG.txt");
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

const std::string kDashes(46, '-');
const std::string kUnderscores(47, '_');

// One content report compared whole: the layout a content editor copies from.
TEST_F(DevToolsTest, ContentReportListsEveryKindOfGapInItsLayout) {
  contentMaster["arcade"] = {"apple", "rainbow", "lamp", "giraffe", "ball"};
  contentMaster["extra"] = {"cup"};
  contentNames["fr"] = {
      {"apple", {"pomme", "abcdefghijklmnopqrst"}},
      {"rainbow", {"arc-en-ciel", "abcdefghijklmnopqrst"}},        // 9 characters without the hyphens
      {"lamp", {"lampe", "abcdefghijk"}},                          // 11 bytes: not enough
      {"giraffe", {"girafeextralongue", "abcdefghijklmnopqrst"}},  // 17 characters
      {"cup", {"tasse", "abcdefghijklmnopqrst"}},
  };
  const Report r = checkContent("fr");
  const std::string expected = "\n" + kDashes + "\nDebug report: fr\n" + kUnderscores +
                               "\n\n"
                               "CATEGORY: arcade\n"
                               "girafeextralongue\n"
                               "******* PROBLEM FOUND *******\n"
                               "\n"
                               "Missing words:\n"
                               "giraffe\n"
                               "ball\n"
                               "\n"
                               "Words with not enough letters:\n"
                               "lamp\n"
                               "ball\n"
                               "\n"
                               "Content: 3/5 (Letter combos: 3/5)\n"
                               "Problems found: 4\n" +
                               kUnderscores +
                               "\n"
                               "CATEGORY: extra\n"
                               "Content: 1/1 (Letter combos: 1/1)\n"
                               "Problems found: 0\n" +
                               kUnderscores + "\n" + kDashes;
  EXPECT_EQ(r.text, expected);
  EXPECT_EQ(r.problems, 4);
  EXPECT_NE(reportFile().find(expected + "\n"), std::string::npos) << "the report is appended to DEBUG.txt";
}

TEST_F(DevToolsTest, WordLengthLimitCountsCharactersWithoutSpacesAndHyphens) {
  struct Case {
    const char* word;
    bool tooLong;
  };
  const Case cases[] = {
      {"abcdefghijklmn", false},     // 14 letters fill the tiles
      {"abcdefghijklmno", true},     // 15 do not
      {"abcdefg hijklmn-o", true},   // 15 letters once the space and hyphen are gone
      {"äöüäöüäöüäöüäö", false},     // 14 characters, 28 bytes
      {"abcd efgh-ijkl mn", false},  // 14
  };
  for (const auto& c : cases) {
    contentMaster["arcade"] = {"k"};
    contentNames["en"] = {{"k", {c.word, "abcdefghijklmnopqrst"}}};
    EXPECT_EQ(checkContent("en").problems, c.tooLong ? 1 : 0) << c.word;
  }
}

TEST_F(DevToolsTest, PictureAndCreditReportsNameWhatIsMissing) {
  contentMaster["arcade"] = {"apple", "nosuchword"};
  contentCredits["apple"] = {{"Microsoft", "Fluent Emoji"}};
  contentCredits["nosuchword"] = {{"", "Fluent Emoji"}};
  const Report images = checkImages();
  EXPECT_NE(images.text.find("Image report: \n"), std::string::npos);
  EXPECT_NE(images.text.find("Category: arcade\n3/6 files found!\nMissing:\nnosuchword_1, nosuchword_2, "
                             "nosuchword_3, \n"),
            std::string::npos)
      << images.text;
  EXPECT_EQ(images.problems, 3);

  const Report credits = checkCredits();
  EXPECT_NE(credits.text.find("Category: arcade\n1/2 files found!\nMissing:\nnosuchword_1, \n"),
            std::string::npos)
      << credits.text;
  EXPECT_EQ(credits.problems, 1);
}

TEST_F(DevToolsTest, PictureThatDoesNotDecodeCountsAsMissing) {
  // A file with the picture's name that holds no picture: loading it is the test, not its name.
  const auto root = documents / "root";
  std::filesystem::create_directories(root / "assets/content/arcade");
  std::filesystem::create_directories(root / "data");
  std::filesystem::copy_file(files->path("content/arcade/apple1.jpg", platform::Dir::Resource),
                             root / "assets/content/arcade/apple1.jpg");
  std::ofstream(root / "assets/content/arcade/apple2.jpg") << "not a picture";
  const auto before = engine::resourceDir();
  engine::setResourceDir(root / "assets");
  contentMaster["arcade"] = {"apple"};
  const Report r = checkImages();
  engine::setResourceDir(before);
  EXPECT_NE(r.text.find("1/3 files found!\nMissing:\napple_2, apple_3, \n"), std::string::npos) << r.text;
}

TEST_F(DevToolsTest, KeyInTwoCategoriesIsOneDouble) {
  contentMaster["arcade"] = {"apple", "ball"};
  contentMaster["extra"] = {"cup", "apple"};
  const Report r = checkForDoubles();
  EXPECT_NE(r.text.find("Category: arcade\n\nCategory: extra\nDOUBLE FOUND: apple\n\n"), std::string::npos)
      << r.text;
  EXPECT_EQ(r.problems, 1);
}

TEST_F(DevToolsTest, LanguageLackingTwoTextKeysListsThem) {
  languages.clear();
  for (const auto& code : languageList) languages[code] = {{"play", "x"}, {"back", "x"}, {"close", "x"}};
  languages["de"].erase("back");
  languages["de"].erase("close");
  const Report r = testTextKeys();
  EXPECT_NE(r.text.find("\nde: \nProblems: 2\nback, close, \n\n"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("\nsv: \nProblems: 0\n\n\n"), std::string::npos) << r.text;
  EXPECT_EQ(r.problems, 2);
}

TEST_F(DevToolsTest, FillerLettersFollowTheWeights) {
  // English weights: q, x and z are 0 and never drawn; t (16) is the most a draw can hold of one letter.
  for (int i = 0; i < 50; ++i) {
    const std::string letters = getRandomLetters(20, "en");
    ASSERT_EQ(letters.size(), 20u);
    EXPECT_EQ(letters.find_first_of("qxz"), std::string::npos) << letters;
    EXPECT_LE(std::count(letters.begin(), letters.end(), 'j'), 1) << letters;  // weight 1
  }
  // Two draws within the same second still differ: the call counter changes the seed.
  std::set<std::string> draws;
  for (int i = 0; i < 10; ++i) draws.insert(getRandomLetters(20, "sv"));
  EXPECT_GT(draws.size(), 8u);
  EXPECT_EQ(getRandomLetters(20, "xx"), "") << "a language without weights draws nothing";
}

TEST_F(DevToolsTest, GeneratedTablesLoadBackIntoTheGame) {
  const std::string sv = generateContentFileLang("sv", {"apple", "ball", "", "car"}, {"äpple", "boll", "x"});
  contentMaster["arcade"] = {"apple", "ball"};
  contentMaster["extra"] = {"cup"};
  const std::string en = generateContentFile("de");
  EXPECT_EQ(en.rfind("// content_en.json\n{\n  // ARCADE\n  \"apple\": {", 0), 0u) << en;
  EXPECT_NE(en.find("  // EXTRA\n  \"cup\""), std::string::npos) << en;

  // Written as the game's data files, both load through the catalogue's own loader.
  const auto root = documents / "root";
  std::filesystem::create_directories(root / "data");
  std::ofstream(root / "data/content_sv.json") << sv;
  std::ofstream(root / "data/content_en.json") << en;
  platform::SdlFiles generated(documents, root);
  platform::services().files = &generated;
  loadContentLanguage("sv");
  loadContentLanguage("en");
  platform::services().files = files.get();

  ASSERT_EQ(contentNames["sv"].size(), 2u) << sv;  // "car" has no word: skipped
  EXPECT_EQ(contentNames["sv"]["apple"].word, "äpple");
  EXPECT_EQ(contentNames["sv"]["ball"].word, "boll");
  // German and Swedish letters take two bytes: the draw is counted in characters.
  EXPECT_EQ(utf8::length(contentNames["sv"]["apple"].letters), 20u);
  ASSERT_EQ(contentNames["en"].size(), 3u) << en;
  EXPECT_EQ(contentNames["en"]["cup"].word, "cup");
  EXPECT_EQ(utf8::length(contentNames["en"]["cup"].letters), 20u);  // drawn for German
}

TEST_F(DevToolsTest, ReleaseCheckOfTheShippedContentFindsNothing) {
  // The real word lists, pictures, credits and texts: a release must pass this.
  resetOptions();
  options().categories = {"arcade"};
  loadCatalogue();
  loadTexts(files.get());
  const Report r = releaseCheck();
  EXPECT_EQ(r.problems, 0) << r.text;
  EXPECT_NE(r.text.find("897/897 files found!"), std::string::npos);
}

TEST_F(DevToolsTest, CommandLineExitCodes) {
  contentMaster["arcade"] = {"apple"};
  contentNames["en"] = {{"apple", {"apple", "abcdefghijklmnopqrst"}}};
  std::string out;
  EXPECT_EQ(runDevCommand({"checkContent", "en"}, out), 0);
  EXPECT_EQ(runDevCommand({"checkContent", "de"}, out), 1);
  EXPECT_NE(out.find("Missing words:\napple"), std::string::npos);
  EXPECT_EQ(runDevCommand({"noSuchCommand"}, out), 2);
  EXPECT_EQ(runDevCommand({"getRandomLetters", "-5"}, out), 2);
  EXPECT_EQ(runDevCommand({"generateContentFileLang", "sv"}, out), 2);
}

TEST_F(DevToolsTest, LoadingStartsAFreshReportFile) {
  printToFile("old run");
  ASSERT_NE(reportFile().find("old run"), std::string::npos);
  loadDebug();
  EXPECT_FALSE(std::filesystem::exists(documents / "DEBUG.txt"));
  printToFile("new");
  EXPECT_EQ(reportFile(), "new\n");
}

}  // namespace
}  // namespace glimora::devtools
