// The real files service, except for the word catalogue: the content tables of the data folder
// ("content_*.json") come from tests/fixtures/catalogue, a dozen words instead of hundreds in
// eight languages, which is most of what starting the game costs in a test. A language the
// fixture has no table for has no words. Switched off, everything comes from the real folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"

namespace glimora::testing {

class FixtureCatalogueFiles : public platform::Files {
 public:
  explicit FixtureCatalogueFiles(platform::Files& real) : real_(real) {}

  bool enabled = true;

  std::filesystem::path dir(platform::Dir d) const override { return real_.dir(d); }
  std::optional<std::string> readWhole(std::string_view name, platform::Dir d) const override {
    if (!fromFixture(name, d)) return real_.readWhole(name, d);
    std::ifstream in(fixtureData() / std::string(name), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::optional<std::vector<std::string>> readLines(std::string_view name, platform::Dir d) const override {
    if (!fromFixture(name, d)) return real_.readLines(name, d);
    auto text = readWhole(name, d);
    if (!text) return std::nullopt;
    std::vector<std::string> lines;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool writeWhole(std::string_view name, std::string_view data, platform::Dir d) override {
    return real_.writeWhole(name, data, d);
  }
  bool append(std::string_view name, std::string_view data, platform::Dir d) override {
    return real_.append(name, data, d);
  }
  bool remove(std::string_view name, platform::Dir d) override { return real_.remove(name, d); }
  bool exists(std::string_view name, platform::Dir d) const override {
    if (!fromFixture(name, d)) return real_.exists(name, d);
    return std::filesystem::exists(fixtureData() / std::string(name));
  }

 private:
  static std::filesystem::path fixtureData() {
    return std::filesystem::path(GLIMORA_TEST_DIR) / "fixtures" / "catalogue" / "data";
  }
  bool fromFixture(std::string_view name, platform::Dir d) const {
    return enabled && d == platform::Dir::Data && name.starts_with("content_") && name.ends_with(".json");
  }

  platform::Files& real_;
};

}  // namespace glimora::testing
