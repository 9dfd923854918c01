/*
 * Parses the picture list into levels and downloads the files a level still lacks. levelOf_ maps
 * each name to its level's index, so a fetch() for one picture brings its whole level and the one
 * after. A name stays in pending_ from the request until its response, which keeps it from being
 * requested twice at once.
 */
#include "app/picture_downloads.h"

#include <spdlog/spdlog.h>

#include <sstream>

#include "platform/sdl_files.h"

namespace app {

std::vector<std::vector<std::string>> parsePictureList(std::string_view text) {
  std::vector<std::vector<std::string>> levels;
  std::set<std::string, std::less<>> seen;
  int lineNo = 0;
  for (const auto& line : platform::splitLines(text)) {
    ++lineNo;
    std::istringstream words(line);
    std::vector<std::string> level;
    for (std::string name; words >> name;) {
      if (!platform::staysInside(name) || name.find('\\') != std::string::npos) {
        spdlog::warn("pictures: line {}: \"{}\" leaves the resource folder; left out", lineNo, name);
        continue;
      }
      // seen spans the whole list, so the first level to name a picture keeps it: lines "a b" and
      // "b c" give {a, b} and {c}.
      if (!seen.insert(name).second) {
        spdlog::warn("pictures: line {}: \"{}\" is listed twice; left out", lineNo, name);
        continue;
      }
      level.push_back(name);
    }
    if (!level.empty()) levels.push_back(std::move(level));
  }
  return levels;
}

PictureDownloads::PictureDownloads(std::vector<std::vector<std::string>> levels,
                                   std::filesystem::path resourceDir, std::string baseUrl,
                                   platform::Http& http, std::function<void()> arrived)
    : levels_(std::move(levels)),
      dir_(std::move(resourceDir)),
      base_(std::move(baseUrl)),
      http_(http),
      arrived_(std::move(arrived)) {
  // This reads the member levels_, because the parameter of the constructor has already been moved
  // from.
  for (size_t i = 0; i < levels_.size(); ++i)
    for (const auto& name : levels_[i]) levelOf_.emplace(name, i);
}

bool PictureDownloads::known(std::string_view path) const {
  return levelOf_.find(path) != levelOf_.end();
}

bool PictureDownloads::pending(const std::string& path) const {
  return pending_.find(path) != pending_.end();
}

// True means only that the list knows the name; nothing new is requested when the files are on
// disk or on their way.
bool PictureDownloads::fetch(const std::string& path) {
  auto it = levelOf_.find(path);
  if (it == levelOf_.end()) return false;
  bring(it->second);
  // The next level in the list is usually the next one played: have it ready by then.
  if (it->second + 1 < levels_.size()) bring(it->second + 1);
  return true;
}

void PictureDownloads::bring(size_t level) {
  for (const auto& name : levels_[level]) {
    std::error_code ec;
    // With the error_code overload a failed file check does not throw; the picture counts as
    // absent and is requested.
    if (pending(name) || std::filesystem::is_regular_file(dir_ / name, ec)) continue;
    // Entered before get(), so that a response delivered within that call would still find the
    // name to erase.
    pending_.insert(name);
    ++requested_;
    http_.get(base_ + name, [this, name](const platform::HttpResponse& r) {
      pending_.erase(name);
      if (!r.ok) {
        spdlog::warn("pictures: cannot download {}: {}", name, r.error);
      } else if (!platform::writeFileAtomically(dir_ / name, r.body)) {
        spdlog::warn("pictures: cannot keep {}", name);
      }
      // A failed picture is asked for again the next time a level needs it.
      if (arrived_) arrived_();
    });
  }
}

}  // namespace app
