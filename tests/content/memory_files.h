// An in-memory files service: data and resource files a test lays out by hand.
#pragma once

#include <map>
#include <string>

#include "platform/services.h"

namespace testing_support {

// Keeps file contents in a map keyed by folder and name, so the same name in two folders is two
// separate files. Nothing touches the disk, and the contents last as long as the object.
class MemoryFiles : public platform::Files {
 public:
  std::map<std::pair<platform::Dir, std::string>, std::string> files;

  void put(platform::Dir d, const std::string& name, std::string data) { files[{d, name}] = std::move(data); }

  std::filesystem::path dir(platform::Dir d) const override { return "/mem/" + std::to_string(static_cast<int>(d)); }
  // A missing file gives nullopt, while an empty file gives an empty string.
  std::optional<std::string> readWhole(std::string_view name, platform::Dir d) const override {
    auto it = files.find({d, std::string(name)});
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  // A final newline adds no extra line, but blank lines in between are kept: "a\n\nb\n" gives "a",
  // "" and "b". An empty file gives an empty list, and a '\r' stays on its line.
  std::optional<std::vector<std::string>> readLines(std::string_view name, platform::Dir d) const override {
    auto text = readWhole(name, d);
    if (!text) return std::nullopt;
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text->size()) {
      size_t end = text->find('\n', start);
      if (end == std::string::npos) end = text->size();
      lines.push_back(text->substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }
  bool writeWhole(std::string_view name, std::string_view data, platform::Dir d) override {
    files[{d, std::string(name)}] = std::string(data);
    return true;
  }
  bool append(std::string_view name, std::string_view data, platform::Dir d) override {
    // [] creates an empty entry for a new name, so appending to a missing file creates it.
    files[{d, std::string(name)}] += std::string(data);
    return true;
  }
  bool remove(std::string_view name, platform::Dir d) override { return files.erase({d, std::string(name)}) > 0; }
  bool exists(std::string_view name, platform::Dir d) const override { return files.count({d, std::string(name)}) > 0; }
};

}  // namespace testing_support
