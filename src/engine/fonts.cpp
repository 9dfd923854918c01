#include "engine/fonts.h"

#include <SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>
#include <vector>

#include "engine/display.h"
#include "engine/internal.h"
#include "engine/resources.h"

namespace engine::fonts {

namespace {

struct State {
  bool mapLoaded = false;
  std::vector<std::pair<std::string, std::string>> map;  // name -> file, in file order
  std::map<std::string, std::string> resolved;           // name -> absolute path
  std::map<std::pair<std::string, int>, TTF_Font*> open;
  std::set<std::string> broken;
};

State& state() {
  static State s;
  return s;
}

bool ensureTtf() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    spdlog::error("engine: TTF_Init failed: {}", TTF_GetError());
    return false;
  }
  return true;
}

void loadMap() {
  State& s = state();
  if (s.mapLoaded) return;
  s.mapLoaded = true;
  const auto file = resourceDir() / "fonts" / "fonts.json";
  std::ifstream in(file);
  if (!in) {
    spdlog::warn("engine: no font map at {}", file.string());
    return;
  }
  try {
    const auto j = nlohmann::ordered_json::parse(in);
    for (const auto& [name, value] : j.items()) {
      if (!value.is_string()) continue;
      const std::filesystem::path entry = value.get<std::string>();
      // Fonts come from the fonts folder only.
      bool inside = !entry.empty() && entry.is_relative();
      for (const auto& part : entry) inside = inside && part != "..";
      if (!inside) {
        spdlog::warn("engine: font map entry {} = {} leaves the fonts folder (skipped)", name,
                     entry.string());
        continue;
      }
      s.map.emplace_back(name, entry.string());
    }
  } catch (const std::exception& e) {
    spdlog::warn("engine: bad font map {}: {}", file.string(), e.what());
  }
}

std::string systemFallback() {
  for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(f, ec)) return f;
  }
  return {};
}

// Where text goes when its font is missing or broken, in order: the first font of the map, then
// the system's. Only files that are there.
std::vector<std::string> fallbackFiles() {
  loadMap();
  const State& s = state();
  std::vector<std::string> files;
  std::error_code ec;
  if (!s.map.empty()) {
    const auto first = resourceDir() / "fonts" / s.map.front().second;
    if (std::filesystem::is_regular_file(first, ec)) files.push_back(first.string());
  }
  if (std::string system = systemFallback(); !system.empty()) files.push_back(std::move(system));
  return files;
}

}  // namespace

std::string fileFor(const std::string& name) {
  State& s = state();
  if (auto it = s.resolved.find(name); it != s.resolved.end()) return it->second;
  loadMap();
  const auto dir = resourceDir() / "fonts";
  std::string found;
  std::error_code ec;
  for (const auto& [n, f] : s.map) {
    if (n == name && std::filesystem::is_regular_file(dir / f, ec)) found = (dir / f).string();
  }
  // A plain file name in the fonts folder works too.
  if (found.empty() && !name.empty() && std::filesystem::is_regular_file(dir / name, ec))
    found = (dir / name).string();
  if (found.empty()) {
    const auto fallbacks = fallbackFiles();
    if (!fallbacks.empty()) found = fallbacks.front();
    spdlog::warn("engine: font '{}' not found, using {}", name, found.empty() ? "nothing" : found);
  }
  s.resolved[name] = found;
  return found;
}

TTF_Font* open(const std::string& file, int px) {
  if (file.empty() || px <= 0) return nullptr;
  State& s = state();
  const auto key = std::make_pair(file, px);
  if (auto it = s.open.find(key); it != s.open.end()) return it->second;
  if (s.broken.count(file) || !ensureTtf()) return nullptr;
  TTF_Font* f = TTF_OpenFont(file.c_str(), px);
  if (!f) {
    spdlog::error("engine: cannot open font {}: {}", file, TTF_GetError());
    s.broken.insert(file);
    // A file that is there but does not load falls back like a missing one.
    for (const auto& alt : fallbackFiles()) {
      if (alt == file || s.broken.count(alt)) continue;
      if (TTF_Font* other = open(alt, px)) {
        spdlog::warn("engine: using {} instead of {}", alt, file);
        s.open[key] = other;
        return other;
      }
    }
    return nullptr;
  }
  s.open[key] = f;
  return f;
}

void reset() {
  State& s = state();
  // A fallback font is kept under the broken file's key too: close each font once.
  std::set<TTF_Font*> fonts;
  for (auto& [k, f] : s.open) fonts.insert(f);
  if (TTF_WasInit())
    for (TTF_Font* f : fonts) TTF_CloseFont(f);
  s = State{};
}

}  // namespace engine::fonts

namespace engine {

TextSize measureText(const std::string& text, const std::string& font, float size) {
  if (size <= 0) return {};
  // Measured at the nominal size in content units, whatever the window's scale.
  const int px = std::max(1, static_cast<int>(std::lround(size)));
  const float k = size / static_cast<float>(px);
  TTF_Font* f = fonts::open(fonts::fileFor(font), px);
  if (!f) return {size * 0.55f * static_cast<float>(text.size()), size * 1.2f};
  int w = 0, h = 0;
  if (!text.empty() && TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) w = 0;
  return {static_cast<float>(w) * k, static_cast<float>(TTF_FontHeight(f)) * k};
}

}  // namespace engine
