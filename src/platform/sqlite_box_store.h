// The key-value box store on SQLite: one database file, one (box, key) -> value table. Every call
// runs as its own statement in autocommit mode, so a change is on disk before the call returns.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/services.h"

namespace platform {

class SqliteDatabase;  // the connection and its prepared statements, shared by the open boxes

class SqliteBoxStore : public BoxStore {
 public:
  // Opens (creating when needed) the database at `file`, e.g. documents/"boxes.sqlite", and checks
  // it. A file that is damaged, not a database or another program's is moved aside under a dated
  // name (never deleted) and a fresh store is begun. When nothing can be opened the store logs why
  // and every open() returns nullptr. A database another program holds locked is used once free.
  explicit SqliteBoxStore(const std::filesystem::path& file);
  ~SqliteBoxStore() override;

  std::shared_ptr<Box> open(std::string_view name) override;
  bool isOpen() const { return db_ != nullptr; }
  std::optional<std::string> movedAside() const override { return movedAside_; }

 private:
  std::shared_ptr<SqliteDatabase> db_;
  std::optional<std::string> movedAside_;
};

}  // namespace platform
