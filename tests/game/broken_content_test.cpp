// Content that did not load, or whose words cannot be played, as the player meets it: never a
// "category completed" for a broken install, never an empty or unsolvable screen.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "support/game_fixture.h"
#include "ui/overlays.h"

namespace glimora::testing {
namespace {

class BrokenContentTest : public GameFixture {
 protected:
  std::string statusText() {
    auto s = statusOnShow();
    return s ? joinedTexts(s) : "";
  }
};

TEST_F(BrokenContentTest, NoWordListShowsAMessageAndWritesNothing) {
  struct Case {
    const char* name;
    std::function<void()> breakIt;
  };
  const Case cases[] = {
      {"the master list did not load", [] { contentMaster.clear(); }},
      // Read when first used, and gone as the loader leaves a file it cannot read.
      {"the language's words did not load",
       [] {
         wordTable("en");
         contentNames.erase("en");
       }},
  };
  for (const auto& c : cases) {
    start();
    db().updateScore("arcade", 5, true);
    c.breakIt();
    play();
    EXPECT_FALSE(question()) << c.name;
    EXPECT_FALSE(session() && std::dynamic_pointer_cast<CompletedGroup>(session()->q)) << c.name;
    EXPECT_NE(statusText().find(makeUppercase(lang.get("content_notloaded"))), std::string::npos)
        << c.name << ": " << statusText();
    EXPECT_FALSE(db().isUnlocked("completed_arcade")) << c.name;
    EXPECT_EQ(db().getScore("arcade"), 5) << c.name;
    shutDown();
    reopenBoxes();
    boxes->open("snd")->clear();
  }
}

TEST_F(BrokenContentTest, ALevelWithoutAPlayableWordIsPassedOver) {
  start();
  db().updateScore("arcade", 5, true);
  const std::string fifth = contentMaster["arcade"][4];
  ASSERT_NE(wordTable("en"), nullptr);
  contentNames["en"].erase(fifth);  // as the loader leaves a refused word
  play();
  ASSERT_TRUE(question());
  EXPECT_EQ(question()->number(), 6);
}

// The loader's checks on the data files: what would make an unsolvable level or name a file
// outside the content folder is refused, the rest of the file loads.
TEST_F(BrokenContentTest, TheLoaderRefusesWhatCannotBePlayedOrLeavesItsFolder) {
  const auto root = documents / "root";
  std::filesystem::create_directories(root / "data");
  std::ofstream(root / "data/content_master.json")
      << R"({"arcade": ["apple", "../../x", "a/b", "", "ball", 7], "../up": ["cat"]})";
  std::ofstream(root / "data/content_en.json") << R"({
    "apple": {"word": "apple", "letters": "abcdefghijklmnopqrst"},
    "ball": {"word": "ball", "letters": "abcdefghijklmnopqrst"},
    "empty": {"word": "", "letters": "abcdefghijklmnopqrst"},
    "spaces": {"word": " - ", "letters": "abcdefghijklmnopqrst"},
    "fifteen": {"word": "abcdefghijklmno", "letters": "abcdefghijklmnopqrst"},
    "fourteen": {"word": "ice cream-abcdef", "letters": "abcdefghijklmnopqrst"},
    "nul": {"word": "ab\u0000c", "letters": "abcdefghijklmnopqrst"}
  })";
  platform::SdlFiles broken(documents, root);
  platform::services().files = &broken;
  loadContentMaster();
  loadContentLanguage("en");
  platform::services().files = files.get();

  EXPECT_EQ(contentMaster["arcade"], (std::vector<std::string>{"apple", "ball"}));
  EXPECT_FALSE(contentMaster.contains("../up"));
  std::vector<std::string> loaded;
  for (const auto& [key, entry] : contentNames["en"]) loaded.push_back(key);
  EXPECT_EQ(loaded, (std::vector<std::string>{"apple", "ball", "fourteen"}));
}

}  // namespace
}  // namespace glimora::testing

namespace glimora::testing {
namespace {

// Another program holds the progress database locked while the player wins a word: the game plays
// on, tells the player once that progress cannot be saved, never stores a lower level, and hands
// the win over once the lock is gone.
class LockedStoreTest : public GameFixture {};

TEST_F(LockedStoreTest, AWinUnderALockIsKeptAndSavedLater) {
  start();
  db().updateScore("arcade", 5, true);
  db().unlock("first_play");
  shutDown();
  reopenBoxes();
  start();
  play();
  ASSERT_TRUE(question());
  ASSERT_EQ(question()->number(), 5);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((documents / "boxes.sqlite").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  solve();
  auto status = statusOnShow();
  ASSERT_TRUE(status);
  EXPECT_NE(joinedTexts(status).find(makeUppercase(lang.get("progress_notsaved"))), std::string::npos);
  pressNext();
  ASSERT_TRUE(question());
  EXPECT_EQ(question()->number(), 6) << "the run goes on from what it knows";
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  // The next change after the lock's pause hands the level over.
  std::this_thread::sleep_for(std::chrono::milliseconds(1600));
  db().changeCoins(1);
  shutDown();
  reopenBoxes();
  start();
  EXPECT_EQ(db().getScore("arcade"), 6);
}

}  // namespace
}  // namespace glimora::testing

namespace glimora::testing {
namespace {

class DamagedStoreTest : public GameFixture {};

TEST_F(DamagedStoreTest, AGarbageDatabaseIsMovedAsideReportedAndPlayBegins) {
  boxes.reset();
  platform::services().boxes = nullptr;
  std::ofstream(documents / "boxes.sqlite") << std::string(8192, 'G');
  reopenBoxes();
  start();
  EXPECT_EQ(std::count(analytics.events.begin(), analytics.events.end(), "db_corrupt_recovered"), 1);
  bool kept = false;
  for (const auto& e : std::filesystem::directory_iterator(documents))
    kept = kept || e.path().filename().string().starts_with("boxes.sqlite.broken-");
  EXPECT_TRUE(kept) << "the damaged file is kept beside the fresh one";
  play();
  ASSERT_TRUE(question());
  EXPECT_EQ(question()->number(), 1);
}

}  // namespace
}  // namespace glimora::testing
