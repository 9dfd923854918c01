#include "platform/sqlite_box_store.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <mutex>

namespace platform {

// Owns the connection; boxes keep it alive, so a box handle stays usable after the store is gone.
class SqliteDatabase {
 public:
  enum Stmt { kStore, kRetrieve, kStoreIfAbsent, kRemove, kClear, kCount };

  static std::shared_ptr<SqliteDatabase> open(const std::filesystem::path& file) {
    auto db = std::shared_ptr<SqliteDatabase>(new SqliteDatabase);
    int rc = sqlite3_open_v2(file.c_str(), &db->conn_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK || !db->prepare()) {
      spdlog::warn("boxes: cannot open {}: {}", file.string(),
                   db->conn_ ? sqlite3_errmsg(db->conn_) : sqlite3_errstr(rc));
      return nullptr;
    }
    return db;
  }

  ~SqliteDatabase() {
    for (auto* s : stmts_) sqlite3_finalize(s);
    sqlite3_close(conn_);
  }

  // Runs one prepared statement with (box, key, value) bound as given; `row` receives the first
  // column of the first result row. Returns false on a database error.
  bool run(Stmt which, std::string_view box, std::string_view key, std::string_view value,
           std::optional<std::string>* row = nullptr, int* changes = nullptr) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = stmts_[which];
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    int n = sqlite3_bind_parameter_count(s);
    // An empty string_view may carry a null pointer, which SQLite would bind as NULL.
    auto bytes = [](std::string_view v) { return v.data() ? v.data() : ""; };
    if (n >= 1) sqlite3_bind_text(s, 1, bytes(box), static_cast<int>(box.size()), SQLITE_TRANSIENT);
    if (n >= 2) sqlite3_bind_text(s, 2, bytes(key), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // Values go in as blobs so that any bytes (even NUL) come back exactly.
    if (n >= 3) sqlite3_bind_blob(s, 3, bytes(value), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW && row) {
      const void* data = sqlite3_column_blob(s, 0);
      int size = sqlite3_column_bytes(s, 0);
      *row = data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
    }
    bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    if (!ok) spdlog::warn("boxes: {} failed for box {}: {}", kNames[which], box, sqlite3_errmsg(conn_));
    if (changes) *changes = sqlite3_changes(conn_);
    sqlite3_reset(s);
    return ok;
  }

 private:
  static constexpr const char* kNames[kCount] = {"store", "retrieve", "storeIfAbsent", "remove", "clear"};

  SqliteDatabase() = default;

  bool exec(const char* sql) { return sqlite3_exec(conn_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  bool prepare() {
    sqlite3_busy_timeout(conn_, 2000);
    // A plain rollback journal keeps the documents folder to one file between calls; FULL sync
    // makes every committed change survive a power cut as well as a crash.
    if (!exec("PRAGMA synchronous=FULL") ||
        !exec("CREATE TABLE IF NOT EXISTS boxes (box TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, "
              "PRIMARY KEY (box, key)) WITHOUT ROWID"))
      return false;
    static constexpr const char* sql[kCount] = {
        ("INSERT INTO boxes (box, key, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (box, key) DO UPDATE SET value = excluded.value"),
        "SELECT value FROM boxes WHERE box = ?1 AND key = ?2",
        "INSERT OR IGNORE INTO boxes (box, key, value) VALUES (?1, ?2, ?3)",
        "DELETE FROM boxes WHERE box = ?1 AND key = ?2",
        "DELETE FROM boxes WHERE box = ?1",
    };
    for (int i = 0; i < kCount; ++i)
      if (sqlite3_prepare_v3(conn_, sql[i], -1, SQLITE_PREPARE_PERSISTENT, &stmts_[i], nullptr) != SQLITE_OK)
        return false;
    return true;
  }

  sqlite3* conn_ = nullptr;
  sqlite3_stmt* stmts_[kCount] = {};
  std::mutex mutex_;
};

namespace {

class SqliteBox : public Box {
 public:
  SqliteBox(std::shared_ptr<SqliteDatabase> db, std::string name)
      : db_(std::move(db)), name_(std::move(name)) {}

  bool store(std::string_view key, std::string_view value) override {
    return db_->run(SqliteDatabase::kStore, name_, key, value);
  }
  std::optional<std::string> retrieve(std::string_view key) const override {
    std::optional<std::string> row;
    db_->run(SqliteDatabase::kRetrieve, name_, key, {}, &row);
    return row;
  }
  bool storeIfAbsent(std::string_view key, std::string_view value) override {
    int changes = 0;
    return db_->run(SqliteDatabase::kStoreIfAbsent, name_, key, value, nullptr, &changes) && changes > 0;
  }
  bool remove(std::string_view key) override { return db_->run(SqliteDatabase::kRemove, name_, key, {}); }
  bool clear() override { return db_->run(SqliteDatabase::kClear, name_, {}, {}); }

 private:
  std::shared_ptr<SqliteDatabase> db_;
  std::string name_;
};

}  // namespace

SqliteBoxStore::SqliteBoxStore(const std::filesystem::path& file) : db_(SqliteDatabase::open(file)) {}

SqliteBoxStore::~SqliteBoxStore() = default;

std::shared_ptr<Box> SqliteBoxStore::open(std::string_view name) {
  if (!db_) return nullptr;
  return std::make_shared<SqliteBox>(db_, std::string(name));
}

}  // namespace platform
