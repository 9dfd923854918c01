/*
 * Loads the word catalogue from JSON held in an in-memory file service and checks the levels that
 * come out of it. layOut() writes the master list, the English words and the credits;
 * loadCatalogue() reads them; setupLevels() then derives the bonus levels into options(), so it
 * has to run after the load. The services, the options and contentNames are global, which is why
 * the fixture swaps or resets them around each test. Broken, missing and late-read files are
 * covered as well as the plain case.
 */
#include "content/catalogue.h"

#include <gtest/gtest.h>

#include "shell/content_options.h"
#include "shell/options.h"
#include "shell/t_options.h"
#include "store/store_fakes.h"

namespace glimora {
namespace {

using platform::Dir;

class CatalogueTest : public ::testing::Test {
 protected:
  glimora::testing::MemoryFiles files;
  platform::Services saved;

  void SetUp() override {
    // The whole set of services is copied, because TearDown() must put the old files pointer back:
    // the one set here points into the fixture and would dangle once the test object is gone.
    saved = platform::services();
    platform::services().files = &files;
    resetOptions();
    loadContentOptions();
  }
  void TearDown() override {
    resetCatalogue();
    resetOptions();
    platform::services() = saved;
  }

  // A category of n keys k1..kn with an English table and credits.
  void layOut(int n) {
    // For n = 2 the keys come out as "w1","w2": a comma goes before each entry but the first, so
    // the JSON has no trailing comma. The inner parentheses below make a std::string first, since
    // two C strings cannot be added.
    std::string keys, words, credits;
    for (int i = 1; i <= n; ++i) {
      const std::string k = "w" + std::to_string(i);
      keys += (i > 1 ? "," : "") + ("\"" + k + "\"");
      words += (i > 1 ? "," : "") + ("\"" + k + "\":{\"word\":\"word " + std::to_string(i) +
                                     "\",\"letters\":\"abcdefghijklmnopqrst\"}");
      credits += (i > 1 ? "," : "") + ("\"" + k + "\":[{\"name\":\"Ann\",\"site\":\"Pics\"}]");
    }
    files.at("content_master.json", Dir::Data) = "{\"arcade\":[" + keys + "]}";
    files.at("content_en.json", Dir::Data) = "{" + words + "}";
    files.at("content_credits.json", Dir::Data) = "{" + credits + "}";
  }
};

TEST_F(CatalogueTest, BonusLevelsFollowTheCategoryLength) {
  struct Case {
    int words;
    std::vector<int> expectedFirst;
    size_t count;
  };
  // One bonus level per full ten words: 299 gives 29, 10 gives 1 and 9 gives none. The sizes
  // shrink from case to case, so words left over from an earlier load would show up as too many
  // levels.
  for (const Case& c : {Case{299, {10, 20, 30}, 29}, Case{10, {10}, 1}, Case{9, {}, 0}}) {
    layOut(c.words);
    loadCatalogue();
    setupLevels();
    const auto& levels = options().levels.at("arcade");
    ASSERT_EQ(levels.size(), c.count) << c.words << " words";
    for (size_t i = 0; i < c.expectedFirst.size(); ++i) {
      EXPECT_EQ(levels[i], c.expectedFirst[i]);
    }
    if (c.words == 299) {
      EXPECT_EQ(levels.back(), 290);
    }
  }
}

TEST_F(CatalogueTest, LevelLookupAtBothEndsAndPastTheEnd) {
  layOut(299);
  // The picture name is the key followed by the picture's index, so key w1 and index 1 give
  // w11.jpg.
  files.at(pictureFile("arcade", "w1", 1), Dir::Resource) = "jpg";
  loadCatalogue();

  auto first = lookupLevel("arcade", 1, "en");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->wordKey, "w1");
  EXPECT_EQ(first->word, "word 1");
  EXPECT_EQ(first->letters, "abcdefghijklmnopqrst");
  EXPECT_EQ(first->credit.name, "Ann");
  EXPECT_EQ(first->credit.site, "Pics");
  EXPECT_EQ(first->categoryLength, 299);
  EXPECT_EQ(first->pictures[0], "content/arcade/w11.jpg");

  auto last = lookupLevel("arcade", 299, "en");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->word, "word 299");

  // Level numbers start at 1, so 0 and 300 lie just outside a category of 299 words.
  EXPECT_FALSE(lookupLevel("arcade", 300, "en"));
  EXPECT_FALSE(lookupLevel("arcade", 0, "en"));
  EXPECT_FALSE(lookupLevel("arcade", 1, "de")) << "no German table was laid out";
}

TEST_F(CatalogueTest, MissingPictureFallsBackToTheAirfieldOfTheSameIndex) {
  layOut(1);
  files.at("content/arcade/w11.jpg", Dir::Resource) = "jpg";
  files.at("content/arcade/w13.jpg", Dir::Resource) = "jpg";
  loadCatalogue();
  auto level = lookupLevel("arcade", 1, "en");
  ASSERT_TRUE(level);
  EXPECT_EQ(level->pictures[0], "content/arcade/w11.jpg");
  // Index 1 in the array is the second picture, hence airfield_2. The path comes back although no
  // such file was laid out, so the lookup does not check the fallback itself.
  EXPECT_EQ(level->pictures[1], "content/en/airfield_2.jpg");
  EXPECT_EQ(level->pictures[2], "content/arcade/w13.jpg");
}

TEST_F(CatalogueTest, BrokenFilesLeaveWhatCouldBeLoaded) {
  layOut(3);
  files.at("content_de.json", Dir::Data) = "{\"wa1\": {\"word\": ";  // cut off
  files.at("content_fr.json", Dir::Data) = "[1, 2]";                 // not an object
  files.at("content_nl.json", Dir::Data) =
      "{\"wa1\": {\"word\": 5}, \"wb2\": {\"word\": \"x\", \"letters\": \"y\"}}";
  loadCatalogue();
  EXPECT_TRUE(lookupLevel("arcade", 1, "en"));
  // A table that cannot be parsed, or is not an object, leaves no entry behind, not even an empty
  // one.
  EXPECT_EQ(contentNames.count("de"), 0u);
  EXPECT_EQ(contentNames.count("fr"), 0u);
  EXPECT_EQ(contentNames.at("nl").size(), 1u) << "the malformed entry is skipped, the good one kept";

  files.remove("content_master.json", Dir::Data);
  loadCatalogue();
  setupLevels();
  EXPECT_EQ(categoryLength("arcade"), 0);
  // at() would throw if the category were gone: without a master list "arcade" keeps its entry,
  // with no levels in it.
  EXPECT_TRUE(options().levels.at("arcade").empty());
}

// Start-up leaves each language's word table for its first use: every level looks the same as
// when all tables are read at once, broken files included, and only the languages asked for
// are read.
TEST_F(CatalogueTest, WordTablesReadOnFirstUseGiveTheSameLevels) {
  layOut(4);
  // German covers three cases: w1 is good, w3 is malformed, w2 and w4 are absent.
  files.at("content_de.json", Dir::Data) =
      "{\"w1\":{\"word\":\"wort\",\"letters\":\"abcdefghijklmnopqrst\"},\"w3\":{\"word\":5}}";
  files.at("content_fr.json", Dir::Data) = "{\"w1\": ";                   // cut off
  const std::vector<std::string> asked = {"en", "de", "fr", "es", "pt"};  // es: no file, pt: not offered
  auto everyLevel = [&] {
    std::vector<std::string> out;
    for (const auto& code : asked)
      for (int n = 0; n <= 5; ++n) {
        auto l = lookupLevel("arcade", n, code);
        out.push_back(code + std::to_string(n) + ":" +
                      (l ? l->wordKey + "/" + l->word + "/" + l->letters + "/" + l->credit.name : "none"));
      }
    return out;
  };
  loadCatalogue(WordTables::Now);
  // The rows are kept as plain strings, because the next load replaces the tables they were read
  // from.
  const auto allAtOnce = everyLevel();

  loadCatalogue(WordTables::WhenUsed);
  EXPECT_TRUE(contentNames.empty()) << "nothing read before it is used";
  EXPECT_TRUE(lookupLevel("arcade", 2, "de") == std::nullopt) << "w2 has no German word";
  // The lookup found no word for w2, yet the German table was read and stays loaded.
  EXPECT_EQ(contentNames.size(), 1u) << "German only";
  EXPECT_EQ(everyLevel(), allAtOnce);
  EXPECT_EQ(wordTable("es"), nullptr);
  ASSERT_NE(wordTable("en"), nullptr);
  EXPECT_EQ(wordTable("en")->size(), 4u);
}

}  // namespace
}  // namespace glimora
