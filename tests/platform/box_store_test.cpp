/*
 * Exercises the SQLite-backed key/value store on real files: changes must survive a reopen,
 * damaged or foreign files must be set aside, and a lock held elsewhere must surface as a failed
 * read. Most tests go through the fixture's `boxes`, while those that need an unusual file build
 * their own platform::SqliteBoxStore under `documents`. Raw SQLite calls play the outside world,
 * either reading what has been committed or creating foreign tables and locks.
 */
#include <sqlite3.h>

#include <fstream>
#include <functional>

#include "platform/sqlite_box_store.h"
#include "support/services_fixture.h"

namespace fs = std::filesystem;

namespace {

// Reads a value through a connection of its own, as another process (or the next run) would.
std::optional<std::string> readDirectly(const fs::path& file, const std::string& box,
                                        const std::string& key) {
  // Both db and s start as null so that the cleanup is valid on every path: sqlite3_finalize and
  // sqlite3_close accept null. SQLite usually hands back a handle even when opening fails, which
  // is why the close stands outside the if.
  sqlite3* db = nullptr;
  std::optional<std::string> value;
  // Without the create flag a missing file is an error and yields nullopt; a plain sqlite3_open
  // would create an empty database in its place.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM boxes WHERE box = ?1 AND key = ?2", -1, &s, nullptr) ==
        SQLITE_OK) {
      // A length of -1 stops at the first NUL, so box and key must not contain one here. The value
      // is read with its byte count and may.
      sqlite3_bind_text(s, 1, box.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 2, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(s) == SQLITE_ROW)
        value = std::string(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    }
    // Has to come before the close: sqlite3_close refuses with SQLITE_BUSY while a statement is
    // still open, and the connection would leak.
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
  // The clear falls between b and c, so the reopened box also shows that the order of changes was
  // kept: a is gone and c is there.
  EXPECT_TRUE(other->clear());
  EXPECT_TRUE(other->store("c", "3"));

  // The box pointers held so far came from before the reopen, so both are fetched again before
  // anything is checked.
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

// The second connection reads while the store is still open. A value held only in memory or in an
// unfinished transaction would be invisible to it, and the comparison would see nullopt.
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
  // Each pair aims at one way to lose bytes: quotes ending an SQL string, empty text, multi-byte
  // characters, an embedded NUL, and a value larger than SQLite's biggest page of 65536 bytes. The
  // explicit length 3 matters, because std::string("a\0b") would stop after "a".
  const std::pair<std::string, std::string> cases[] = {
      {"'); DROP TABLE boxes; --", "1"},
      {"", "empty key"},
      {"empty value", ""},
      {"ünïcødé ✓", "värde ✓"},
      {"nul", std::string("a\0b", 3)},
      {"big", std::string(100000, 'z')},
      {"?1", "placeholder-looking key"},
  };
  // All pairs are stored before any is read back, so two keys that were confused with each other
  // would overwrite one another and fail the second loop.
  for (const auto& [key, value] : cases) ASSERT_TRUE(box->store(key, value)) << key;
  reopenBoxes();
  box = boxes->open("it's \"odd\"");
  for (const auto& [key, value] : cases) EXPECT_EQ(box->retrieve(key), value) << key;
  EXPECT_EQ(boxes->open("snd")->retrieve("'); DROP TABLE boxes; --"), std::nullopt);
}

// SQLite creates a missing database file but not its parent folder, so opening fails here. The
// failure shows as isOpen() being false and a null box, and since no file was there, movedAside()
// stays empty.
TEST_F(BoxStoreTest, AStoreThatCannotBeCreatedOpensNoBox) {
  platform::SqliteBoxStore store(documents / "missing-folder" / "boxes.sqlite");
  EXPECT_FALSE(store.isOpen());
  EXPECT_EQ(store.open("snd"), nullptr);
  EXPECT_EQ(store.movedAside(), std::nullopt);
}

// A file at the store's place that is damaged or not ours is kept under a dated name beside it,
// and a fresh store begins; a sound store of ours is used as it is.
TEST_F(BoxStoreTest, ADamagedOrForeignDatabaseIsMovedAsideAndAFreshOneBegun) {
  // A sound store that serves two cases: its bytes are cut in half for the torn copy, and the file
  // is copied whole for the last one.
  const fs::path ours = documents / "ours.sqlite";
  {
    // The scope closes this store before its file is read and copied, so neither sees a database
    // still in use.
    platform::SqliteBoxStore store(ours);
    ASSERT_TRUE(store.open("snd")->store("k", std::string(3000, 'v')));
    ASSERT_TRUE(store.open("snd")->store("k2", std::string(3000, 'w')));
  }
  std::string bytes = *files->readWhole("ours.sqlite", platform::Dir::Documents);
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool movedAside;
  };
  const Case cases[] = {
      {"garbage", [](const fs::path& f) { std::ofstream(f) << std::string(4096, '\x5a'); }, true},
      {"torn copy",
       [&](const fs::path& f) { std::ofstream(f, std::ios::binary) << bytes.substr(0, bytes.size() / 2); },
       true},
      {"another program's tables",
       [](const fs::path& f) {
         // The result is a sound SQLite file. Only its tables show that it belongs to something
         // else, so an integrity check alone would accept it.
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE accounts (id INTEGER, name TEXT)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       true},
      {"a table named like ours with other columns",
       [](const fs::path& f) {
         // Here the table name matches and only the columns differ, so finding a table called
         // boxes is not enough to recognise the store's own file.
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE boxes (id INTEGER)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       true},
      {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }, true},
      {"an empty file", [](const fs::path& f) { std::ofstream{f}; }, false},
      {"our own store", [&](const fs::path& f) { fs::copy_file(ours, f); }, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets its own file, starting with case1.sqlite, so what one case sets aside cannot
    // be mistaken for the next one's.
    const fs::path file = documents / ("case" + std::to_string(++n) + ".sqlite");
    c.make(file);
    platform::SqliteBoxStore store(file);
    auto box = store.open("snd");
    ASSERT_TRUE(box) << c.name;
    EXPECT_TRUE(box->store("after", "1")) << c.name;
    EXPECT_EQ(box->read("after").value, "1") << c.name;
    // The empty file counts as sound because SQLite treats a zero-length file as a new, empty
    // database.
    EXPECT_EQ(store.movedAside().has_value(), c.movedAside) << c.name;
    if (c.movedAside) {
      const fs::path kept = documents / *store.movedAside();
      EXPECT_TRUE(fs::exists(kept)) << c.name << ": the old file is kept";
      // rfind with position 0 can match only at the start, which makes this a prefix test: the
      // first case needs a name beginning with case1.sqlite.broken-.
      EXPECT_EQ(store.movedAside()->rfind(file.filename().string() + ".broken-", 0), 0u)
          << *store.movedAside();
    } else if (std::string(c.name) == "our own store") {
      EXPECT_EQ(box->read("k").value, std::string(3000, 'v')) << "a sound store keeps its content";
    }
  }
}

// Another program holding the database in an exclusive transaction: reads and writes fail (and
// say so) instead of answering "nothing stored", and the store works again once the lock goes.
TEST_F(BoxStoreTest, ALockedDatabaseReportsFailedReadsAndRecovers) {
  const fs::path file = documents / "locked.sqlite";
  auto store = std::make_unique<platform::SqliteBoxStore>(file);
  auto box = store->open("snd");
  ASSERT_TRUE(box->store("level", "5"));

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // EXCLUSIVE takes the lock at once; a plain BEGIN would wait for the first read or write and
  // leave the store free to work.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto r = box->read("level");
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.value, std::nullopt);
  EXPECT_FALSE(box->store("level", "2"));
  // Opening while it is held gives a store that waits for its check instead of a memory store.
  platform::SqliteBoxStore heldAtStart(file);
  EXPECT_TRUE(heldAtStart.isOpen());
  EXPECT_EQ(heldAtStart.movedAside(), std::nullopt) << "a locked store is not damaged";
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  // After the short pause that follows a lock, both work again and nothing was lost.
  ASSERT_TRUE(waitFor([&] { return !box->read("level").failed; }, std::chrono::milliseconds(4000)));
  // Still 5, so the attempt to store 2 during the lock was really refused and not kept back for
  // later.
  EXPECT_EQ(box->read("level").value, "5");
  ASSERT_TRUE(waitFor([&] { return !heldAtStart.open("snd")->read("level").failed; },
                      std::chrono::milliseconds(4000)));
  // Seeing the value written earlier proves that this store, opened under the lock, works on the
  // real file.
  EXPECT_EQ(heldAtStart.open("snd")->read("level").value, "5");
}

TEST_F(BoxStoreTest, ABoxOutlivesItsStore) {
  auto snd = boxes->open("snd");
  // The service entry is cleared along with the fixture's pointer, so snd itself must keep alive
  // whatever it needs to go on reading and writing.
  boxes.reset();
  platform::services().boxes = nullptr;
  EXPECT_TRUE(snd->store("k", "v"));
  EXPECT_EQ(snd->retrieve("k"), "v");
}
