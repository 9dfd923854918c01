// The key-value box store on SQLite: one database file, one (box, key) -> value table. Every call
// runs as its own statement in autocommit mode, so a change is on disk before the call returns.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/services.h"

namespace platform {

class SqliteDatabase;  // the connection and its prepared statements, shared by the open boxes

class SqliteBoxStore : public BoxStore {
 public:
  // Opens (creating when needed) the database at `file`, e.g. documents/"boxes.sqlite". When it
  // cannot be opened the store logs why and every open() returns nullptr.
  explicit SqliteBoxStore(const std::filesystem::path& file);
  ~SqliteBoxStore() override;

  std::shared_ptr<Box> open(std::string_view name) override;
  bool isOpen() const { return db_ != nullptr; }

 private:
  std::shared_ptr<SqliteDatabase> db_;
};

}  // namespace platform
