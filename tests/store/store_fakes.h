// Small in-memory stand-ins for the files service and the box store, for the store and text tests:
// they count writes and can refuse them, which the desktop services cannot be made to do on demand.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/services.h"
#include "shell/current_language.h"
#include "shell/options.h"

namespace glimora::testing {

// The game rules the store tests play by (100 coins, 2 bombs, 3 reveals, one category, English),
// put in place for the life of the object and taken back afterwards.
class StoreRules {
 public:
  StoreRules() : saved_(options()) {
    options().standardCoins = 100;
    options().hintStartValues = {{"bomb", 2}, {"reveal", 3}, {"key", 0}};
    options().categories = {"arcade"};
    language = "en";
  }
  ~StoreRules() {
    options() = saved_;
    language = defaultLanguage;
  }
  StoreRules(const StoreRules&) = delete;
  StoreRules& operator=(const StoreRules&) = delete;

 private:
  Options saved_;
};

class MemoryFiles : public platform::Files {
 public:
  std::map<std::pair<platform::Dir, std::string>, std::string> content;
  int writes = 0;
  bool refuseWrites = false;

  std::string& at(std::string_view name, platform::Dir d = platform::Dir::Documents) {
    return content[{d, std::string(name)}];
  }
  bool has(std::string_view name, platform::Dir d = platform::Dir::Documents) const {
    return content.contains({d, std::string(name)});
  }
  // Copies a real file (a test fixture) into directory `d` under its own name.
  void addFixture(const std::filesystem::path& file, platform::Dir d) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    at(file.filename().string(), d) = s.str();
  }

  std::filesystem::path dir(platform::Dir d) const override {
    return std::filesystem::path("/memory") / std::to_string(static_cast<int>(d));
  }
  std::optional<std::string> readWhole(std::string_view name, platform::Dir d) const override {
    auto it = content.find({d, std::string(name)});
    if (it == content.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::vector<std::string>> readLines(std::string_view name, platform::Dir d) const override {
    auto text = readWhole(name, d);
    if (!text) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(*text);
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  bool writeWhole(std::string_view name, std::string_view data, platform::Dir d) override {
    if (refuseWrites) return false;
    ++writes;
    at(name, d) = std::string(data);
    return true;
  }
  bool append(std::string_view name, std::string_view data, platform::Dir d) override {
    if (refuseWrites) return false;
    at(name, d) += std::string(data);
    return true;
  }
  bool remove(std::string_view name, platform::Dir d) override {
    return content.erase({d, std::string(name)}) > 0;
  }
  bool exists(std::string_view name, platform::Dir d) const override { return has(name, d); }
};

class MemoryBox : public platform::Box {
 public:
  std::map<std::string, std::string, std::less<>> entries;
  // Faults of a real store: reads that fail (a locked or broken database), writes it refuses.
  bool failReads = false, failWrites = false;

  bool store(std::string_view key, std::string_view value) override {
    if (failWrites) return false;
    entries[std::string(key)] = std::string(value);
    return true;
  }
  std::optional<std::string> retrieve(std::string_view key) const override { return read(key).value; }
  Read read(std::string_view key) const override {
    if (failReads) return {std::nullopt, true};
    auto it = entries.find(key);
    if (it == entries.end()) return {};
    return {it->second, false};
  }
  bool storeIfAbsent(std::string_view key, std::string_view value) override {
    if (failWrites) return false;
    return entries.emplace(std::string(key), std::string(value)).second;
  }
  bool remove(std::string_view key) override {
    if (failWrites) return false;
    entries.erase(std::string(key));
    return true;
  }
  bool clear() override {
    entries.clear();
    return true;
  }
};

class MemoryBoxStore : public platform::BoxStore {
 public:
  std::map<std::string, std::shared_ptr<MemoryBox>, std::less<>> boxes;
  std::shared_ptr<platform::Box> open(std::string_view name) override {
    auto& box = boxes[std::string(name)];
    if (!box) box = std::make_shared<MemoryBox>();
    return box;
  }
};

// A device that only knows its languages.
class LanguageDevice : public platform::Device {
 public:
  std::string preferred, locale;
  LanguageDevice(std::string preferredLanguage = "", std::string localeLanguageCode = "")
      : preferred(std::move(preferredLanguage)), locale(std::move(localeLanguageCode)) {}
  std::string platformName() const override { return "Desktop"; }
  std::string model() const override { return "Desktop"; }
  int pixelWidth() const override { return 320; }
  int pixelHeight() const override { return 568; }
  double contentScaleX() const override { return 1; }
  double contentScaleY() const override { return 1; }
  double screenOriginX() const override { return 0; }
  bool isSimulator() const override { return false; }
  std::string preferredLanguage() const override { return preferred; }
  std::string localeLanguage() const override { return locale; }
  std::vector<std::string> launchArgs() const override { return {}; }
  void setBadge(int) override {}
  int badge() const override { return 0; }
  void setStatusBarHidden(bool) override {}
  void setIdleTimer(bool) override {}
  double systemTime() const override { return 0; }
};

// Installs `files` and `boxes` into platform::services() for one test and puts the old ones back.
class ServicesSwap {
 public:
  ServicesSwap(platform::Files* files, platform::BoxStore* boxes, platform::Device* device = nullptr)
      : saved_(platform::services()) {
    platform::services().files = files;
    platform::services().boxes = boxes;
    platform::services().device = device;
  }
  ~ServicesSwap() { platform::services() = saved_; }
  ServicesSwap(const ServicesSwap&) = delete;
  ServicesSwap& operator=(const ServicesSwap&) = delete;

 private:
  platform::Services saved_;
};

}  // namespace glimora::testing
