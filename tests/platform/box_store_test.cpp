#include <sqlite3.h>

#include "platform/sqlite_box_store.h"
#include "support/services_fixture.h"

namespace fs = std::filesystem;

namespace {

// Reads a value through a connection of its own, as another process (or the next run) would.
std::optional<std::string> readDirectly(const fs::path& file, const std::string& box,
                                        const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<std::string> value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM boxes WHERE box = ?1 AND key = ?2", -1, &s, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(s, 1, box.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 2, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(s) == SQLITE_ROW)
        value = std::string(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return value;
}

}  // namespace

using BoxStoreTest = ServicesFixture;

TEST_F(BoxStoreTest, EveryChangeSurvivesAReopen) {
  auto snd = boxes->open("snd");
  auto other = boxes->open("other");
  ASSERT_TRUE(snd && other);
  EXPECT_TRUE(snd->store("score_arcade_en", "17"));
  EXPECT_TRUE(snd->store("score_arcade_en", "18"));  // replaces
  EXPECT_TRUE(snd->storeIfAbsent("bombs", "3"));
  EXPECT_FALSE(snd->storeIfAbsent("bombs", "99"));  // already there: untouched
  EXPECT_TRUE(snd->store("gone", "x"));
  EXPECT_TRUE(snd->remove("gone"));
  EXPECT_TRUE(other->store("a", "1"));
  EXPECT_TRUE(other->store("b", "2"));
  EXPECT_TRUE(other->clear());
  EXPECT_TRUE(other->store("c", "3"));

  reopenBoxes();
  snd = boxes->open("snd");
  other = boxes->open("other");
  ASSERT_TRUE(snd && other);
  EXPECT_EQ(snd->retrieve("score_arcade_en"), "18");
  EXPECT_EQ(snd->retrieve("bombs"), "3");
  EXPECT_EQ(snd->retrieve("gone"), std::nullopt);
  EXPECT_EQ(other->retrieve("a"), std::nullopt);
  EXPECT_EQ(other->retrieve("c"), "3");
  // Boxes are separate: the same key in another box is another value, and clear stays in its box.
  EXPECT_EQ(other->retrieve("bombs"), std::nullopt);
  EXPECT_TRUE(other->clear());
  EXPECT_EQ(snd->retrieve("bombs"), "3");
}

TEST_F(BoxStoreTest, AChangeIsCommittedBeforeTheCallReturns) {
  auto snd = boxes->open("snd");
  ASSERT_TRUE(snd);
  ASSERT_TRUE(snd->store("hint_bombs", "5"));
  EXPECT_EQ(readDirectly(documents / "boxes.sqlite", "snd", "hint_bombs"), "5");
  ASSERT_TRUE(snd->remove("hint_bombs"));
  EXPECT_EQ(readDirectly(documents / "boxes.sqlite", "snd", "hint_bombs"), std::nullopt);
}

TEST_F(BoxStoreTest, KeysAndValuesAreKeptByteForByte) {
  auto box = boxes->open("it's \"odd\"");
  ASSERT_TRUE(box);
  const std::pair<std::string, std::string> cases[] = {
      {"'); DROP TABLE boxes; --", "1"},
      {"", "empty key"},
      {"empty value", ""},
      {"ünïcødé ✓", "värde ✓"},
      {"nul", std::string("a\0b", 3)},
      {"big", std::string(100000, 'z')},
      {"?1", "placeholder-looking key"},
  };
  for (const auto& [key, value] : cases) ASSERT_TRUE(box->store(key, value)) << key;
  reopenBoxes();
  box = boxes->open("it's \"odd\"");
  for (const auto& [key, value] : cases) EXPECT_EQ(box->retrieve(key), value) << key;
  EXPECT_EQ(boxes->open("snd")->retrieve("'); DROP TABLE boxes; --"), std::nullopt);
}

TEST_F(BoxStoreTest, AnUnusableDatabaseOpensNoBox) {
  ASSERT_TRUE(files->writeWhole("garbage.sqlite", std::string(4096, '\x5a')));
  const fs::path cases[] = {documents / "garbage.sqlite", documents / "missing-folder" / "boxes.sqlite"};
  for (const auto& file : cases) {
    platform::SqliteBoxStore store(file);
    EXPECT_FALSE(store.isOpen()) << file;
    EXPECT_EQ(store.open("snd"), nullptr) << file;
  }
}

TEST_F(BoxStoreTest, ABoxOutlivesItsStore) {
  auto snd = boxes->open("snd");
  boxes.reset();
  platform::services().boxes = nullptr;
  EXPECT_TRUE(snd->store("k", "v"));
  EXPECT_EQ(snd->retrieve("k"), "v");
}
