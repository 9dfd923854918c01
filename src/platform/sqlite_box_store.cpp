#include "platform/sqlite_box_store.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <mutex>

namespace platform {

namespace {

// How long one call may wait for another program's lock, and how long after such a wait the
// following calls fail at once instead of waiting again: the game runs on, from what it knows.
constexpr int kBusyWaitMs = 100;
constexpr std::chrono::milliseconds kBusyBackoff{1500};

bool isBusy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// "<file>.broken-YYYYMMDD-HHMMSS", with "-2", "-3", ... when that name is taken.
std::filesystem::path asideName(const std::filesystem::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::filesystem::path target = file;
  target += std::string(".broken-") + stamp;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(target, ec) || std::filesystem::is_symlink(target, ec); ++n) {
    target = file;
    target += std::string(".broken-") + stamp + "-" + std::to_string(n);
  }
  return target;
}

}  // namespace

// Owns the connection; boxes keep it alive, so a box handle stays usable after the store is gone.
class SqliteDatabase {
 public:
  enum Stmt { kStore, kRetrieve, kStoreIfAbsent, kRemove, kClear, kCount };
  enum class Check { Ok, Busy, Broken };

  ~SqliteDatabase() { close(); }

  // Opens the connection; false when the file cannot be opened at all.
  bool connect(const std::filesystem::path& file, std::string& why) {
    file_ = file;
    int rc = sqlite3_open_v2(file.c_str(), &conn_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      why = conn_ ? sqlite3_errmsg(conn_) : sqlite3_errstr(rc);
      close();
      return false;
    }
    sqlite3_busy_timeout(conn_, kBusyWaitMs);
    return true;
  }

  // Checks that the file is a sound database of ours (or a new, empty one) and prepares the
  // statements. Busy when another program holds it locked: the check is tried again later.
  Check check(std::string& why) {
    std::lock_guard lock(mutex_);
    return checkLocked(why);
  }

  void close() {
    for (auto*& s : stmts_) {
      sqlite3_finalize(s);
      s = nullptr;
    }
    if (conn_) sqlite3_close(conn_);
    conn_ = nullptr;
    ready_ = false;
  }

  // Runs one prepared statement with (box, key, value) bound as given; `row` receives the first
  // column of the first result row. Returns false on a database error, or at once while another
  // program's lock was met a moment ago.
  bool run(Stmt which, std::string_view box, std::string_view key, std::string_view value,
           std::optional<std::string>* row = nullptr, int* changes = nullptr) {
    std::lock_guard lock(mutex_);
    if (std::chrono::steady_clock::now() < busyUntil_) return false;
    if (!ready_) {
      std::string why;
      if (checkLocked(why) != Check::Ok) {
        noteBusy();
        return false;
      }
    }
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
    if (!ok) {
      spdlog::warn("boxes: {} failed for box {}: {}", kNames[which], box, sqlite3_errmsg(conn_));
      if (isBusy(rc)) noteBusy();
    }
    if (changes) *changes = sqlite3_changes(conn_);
    sqlite3_reset(s);
    return ok;
  }

 private:
  static constexpr const char* kNames[kCount] = {"store", "retrieve", "storeIfAbsent", "remove", "clear"};

  void noteBusy() { busyUntil_ = std::chrono::steady_clock::now() + kBusyBackoff; }

  // The result of a statement that returns one text or number; rc is its SQLite code.
  int single(const char* sql, std::string& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(conn_, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(s);
      if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(s, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
      } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
      }
    }
    sqlite3_finalize(s);
    return rc;
  }

  Check fail(int rc, std::string& why) {
    why = sqlite3_errmsg(conn_);
    return isBusy(rc) ? Check::Busy : Check::Broken;
  }

  Check checkLocked(std::string& why) {
    if (ready_) return Check::Ok;
    std::string result;
    int rc = single("PRAGMA quick_check", result);
    if (rc != SQLITE_OK) return fail(rc, why);
    if (result != "ok") {
      why = "integrity check: " + result;
      return Check::Broken;
    }
    std::string ours, others;
    if ((rc = single("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'boxes'", ours)) !=
        SQLITE_OK)
      return fail(rc, why);
    if ((rc = single("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> 'boxes'",
                     others)) != SQLITE_OK)
      return fail(rc, why);
    if (ours == "0" && others != "0") {
      why = "it holds another program's tables";
      return Check::Broken;
    }
    // A plain rollback journal keeps the documents folder to one file between calls; FULL sync
    // makes every committed change survive a power cut as well as a crash.
    if ((rc = sqlite3_exec(conn_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
      return fail(rc, why);
    if (ours == "0") {
      rc = sqlite3_exec(
          conn_,
          "CREATE TABLE IF NOT EXISTS boxes (box TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT "
          "NULL, PRIMARY KEY (box, key)) WITHOUT ROWID",
          nullptr, nullptr, nullptr);
      // A read-only folder cannot take the table; reads of the empty store still work.
      if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_READONLY) return fail(rc, why);
      if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(conn_);
        return Check::Busy;
      }
    }
    static constexpr const char* sql[kCount] = {
        ("INSERT INTO boxes (box, key, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (box, key) DO UPDATE SET value = excluded.value"),
        "SELECT value FROM boxes WHERE box = ?1 AND key = ?2",
        "INSERT OR IGNORE INTO boxes (box, key, value) VALUES (?1, ?2, ?3)",
        "DELETE FROM boxes WHERE box = ?1 AND key = ?2",
        "DELETE FROM boxes WHERE box = ?1",
    };
    for (int i = 0; i < kCount; ++i) {
      rc = sqlite3_prepare_v3(conn_, sql[i], -1, SQLITE_PREPARE_PERSISTENT, &stmts_[i], nullptr);
      if (rc != SQLITE_OK) {
        // A table named like ours with other columns: not ours either.
        Check c = fail(rc, why);
        for (auto*& s : stmts_) {
          sqlite3_finalize(s);
          s = nullptr;
        }
        return c;
      }
    }
    ready_ = true;
    return Check::Ok;
  }

  std::filesystem::path file_;
  sqlite3* conn_ = nullptr;
  sqlite3_stmt* stmts_[kCount] = {};
  bool ready_ = false;
  std::chrono::steady_clock::time_point busyUntil_{};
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
  std::optional<std::string> retrieve(std::string_view key) const override { return read(key).value; }
  Read read(std::string_view key) const override {
    Read r;
    r.failed = !db_->run(SqliteDatabase::kRetrieve, name_, key, {}, &r.value);
    if (r.failed) r.value.reset();
    return r;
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

// Moves a damaged or foreign database (and its journal) aside; false when it cannot be moved.
bool moveAside(const std::filesystem::path& file, std::filesystem::path& target) {
  target = asideName(file);
  std::error_code ec;
  std::filesystem::rename(file, target, ec);
  if (ec) {
    spdlog::error("boxes: cannot move {} aside: {}", file.string(), ec.message());
    return false;
  }
  std::filesystem::path journal = file;
  journal += "-journal";
  std::filesystem::path journalTarget = target;
  journalTarget += "-journal";
  if (std::filesystem::exists(journal, ec)) std::filesystem::rename(journal, journalTarget, ec);
  return true;
}

}  // namespace

SqliteBoxStore::SqliteBoxStore(const std::filesystem::path& file) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto db = std::make_shared<SqliteDatabase>();
    std::string why;
    std::error_code ec;
    const bool isFolder = std::filesystem::is_directory(file, ec);
    SqliteDatabase::Check check = SqliteDatabase::Check::Broken;
    if (!isFolder && db->connect(file, why)) check = db->check(why);
    if (isFolder) why = "it is a folder";
    if (!isFolder && check == SqliteDatabase::Check::Broken && why.empty()) why = "cannot be opened";
    if (check == SqliteDatabase::Check::Ok || check == SqliteDatabase::Check::Busy) {
      // Busy: another program holds it; the check is done again at the first call that finds it free.
      if (check == SqliteDatabase::Check::Busy)
        spdlog::warn("boxes: {} is busy for now: {}", file.string(), why);
      db_ = std::move(db);
      return;
    }
    db->close();
    // Only a file that is there can be damaged; one that cannot be created stays an error.
    if (attempt > 0 || (!isFolder && !std::filesystem::exists(file, ec))) {
      spdlog::warn("boxes: cannot open {}: {}", file.string(), why);
      return;
    }
    std::filesystem::path target;
    if (!moveAside(file, target)) return;
    spdlog::error("boxes: {} was damaged or not ours ({}); kept as {} and a fresh store begun", file.string(),
                  why, target.filename().string());
    movedAside_ = target.filename().string();
  }
}

SqliteBoxStore::~SqliteBoxStore() = default;

std::shared_ptr<Box> SqliteBoxStore::open(std::string_view name) {
  if (!db_) return nullptr;
  return std::make_shared<SqliteBox>(db_, std::string(name));
}

}  // namespace platform
