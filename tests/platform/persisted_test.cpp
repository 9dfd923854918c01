/*
 * Checks the wrappers that ask for a save whenever stored data changes, one around the file access
 * and one around the box store. Both take the real store beneath them and a callback, which here
 * only raises the counter saves. The tests compare that running total after successful changes,
 * reads, refused writes and changes that had no effect. The file wrapper also takes a predicate
 * naming pictures still to be fetched, and its effect on exists() is checked as well.
 */
#include "platform/persisted.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/sdl_files.h"
#include "platform/sqlite_box_store.h"

namespace fs = std::filesystem;
using platform::Dir;

namespace {

class Persisted : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("glimora-persisted-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "assets");
    fs::create_directories(root / "data");
    // The wrapper owns the real file access beneath it. The predicate declares just
    // "content/far1.jpg" as still to be fetched, and no such file is created on disk.
    files = std::make_unique<platform::PersistedFiles>(
        std::make_unique<platform::SdlFiles>(root / "documents", root), [this] { ++saves; },
        [](std::string_view name) { return name == "content/far1.jpg"; });
  }
  void TearDown() override {
    files.reset();
    fs::remove_all(root);
  }
  fs::path root;
  std::unique_ptr<platform::PersistedFiles> files;
  int saves = 0;
};

// Each change that reached the documents asks for one save; nothing else does.
TEST_F(Persisted, FilesAskForASaveAfterEachChangeToTheDocuments) {
  struct Step {
    const char* what;
    std::function<bool()> run;
    bool ok;
    int saves;  // in total after the step
  };
  // The steps build on each other and must stay in this order: append, read and remove work on the
  // file that the first step wrote, and the totals carry over. The refused write and the temporary
  // file leave the total at 3.
  const std::vector<Step> steps = {
      {"write", [&] { return files->writeWhole("s.cfg", "a=1\n"); }, true, 1},
      {"append", [&] { return files->append("s.cfg", "b=2\n"); }, true, 2},
      {"read", [&] { return files->readWhole("s.cfg", Dir::Documents).has_value(); }, true, 2},
      {"remove", [&] { return files->remove("s.cfg"); }, true, 3},
      {"write outside", [&] { return files->writeWhole("../escape.txt", "x"); }, false, 3},
      {"temporary", [&] { return files->writeWhole("scratch.jpg", "x", Dir::Temporary); }, true, 3},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(s.run(), s.ok);
    EXPECT_EQ(saves, s.saves);
  }
  // The documents are in root / "documents", so "../escape.txt" would have landed directly in
  // root.
  EXPECT_FALSE(fs::exists(root / "escape.txt"));
}

// A pending picture is reported as existing although reading it gives nothing, so callers cannot
// take exists() as a promise of contents.
TEST_F(Persisted, PicturesStillToBeFetchedCountAsResourcesOnly) {
  EXPECT_TRUE(files->exists("content/far1.jpg", Dir::Resource));
  EXPECT_FALSE(files->exists("content/far1.jpg", Dir::Documents));
  EXPECT_FALSE(files->exists("content/near1.jpg", Dir::Resource));
  EXPECT_FALSE(files->readWhole("content/far1.jpg", Dir::Resource).has_value());
}

TEST_F(Persisted, BoxesAskForASaveAfterEachChangeThatHappened) {
  platform::PersistedBoxStore store(std::make_unique<platform::SqliteBoxStore>(root / "boxes.sqlite"),
                                    [this] { ++saves; });
  auto box = store.open("progress");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->store("level", "2"));
  EXPECT_EQ(saves, 1);
  EXPECT_FALSE(box->storeIfAbsent("level", "9"));  // nothing changed: no save
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(box->retrieve("level"), "2");
  EXPECT_TRUE(box->storeIfAbsent("coins", "5"));
  EXPECT_TRUE(box->remove("coins"));
  EXPECT_TRUE(box->clear());
  // The four saves are the first store, the coins added, the coins removed and the clear, which
  // still had "level" to delete.
  EXPECT_EQ(saves, 4);

  // A store that cannot open gives no box, as the store beneath it.
  platform::PersistedBoxStore broken(
      std::make_unique<platform::SqliteBoxStore>(root / "no" / "such" / "dir" / "b.sqlite"),
      [this] { ++saves; });
  // SQLite creates a missing database file but not missing folders, so opening fails here.
  EXPECT_EQ(broken.open("progress"), nullptr);
}

}  // namespace
