// Storage whose documents live in memory and reach the disk only through a separate save step:
// the browser keeps the documents folder in memory and copies it into its persistent storage when
// asked. These wrappers ask after every change that worked, so progress, settings and caches
// survive a reload of the page.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/services.h"

namespace platform {

// Files that ask `persist` after each write, append or removal in the documents (the temporary
// folder is left unsaved: it holds nothing that must outlive the run). `fetchable` names
// resources that are not here yet but are brought on request; they count as existing.
class PersistedFiles : public Files {
 public:
  PersistedFiles(std::unique_ptr<Files> inner, std::function<void()> persist,
                 std::function<bool(std::string_view)> fetchable = {});

  std::filesystem::path dir(Dir d) const override { return inner_->dir(d); }
  std::optional<std::string> readWhole(std::string_view name, Dir d) const override {
    return inner_->readWhole(name, d);
  }
  std::optional<std::vector<std::string>> readLines(std::string_view name, Dir d) const override {
    return inner_->readLines(name, d);
  }
  bool writeWhole(std::string_view name, std::string_view data, Dir d = Dir::Documents) override;
  bool append(std::string_view name, std::string_view data, Dir d = Dir::Documents) override;
  bool remove(std::string_view name, Dir d = Dir::Documents) override;
  bool exists(std::string_view name, Dir d) const override;

 private:
  bool saved(bool ok, Dir d);
  std::unique_ptr<Files> inner_;
  std::function<void()> persist_;
  std::function<bool(std::string_view)> fetchable_;
};

// A box store whose boxes ask `persist` after each change that worked.
class PersistedBoxStore : public BoxStore {
 public:
  PersistedBoxStore(std::unique_ptr<BoxStore> inner, std::function<void()> persist);
  std::shared_ptr<Box> open(std::string_view name) override;

 private:
  std::unique_ptr<BoxStore> inner_;
  std::function<void()> persist_;
};

}  // namespace platform
