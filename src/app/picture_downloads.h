// Pictures brought on request: the browser version ships without the word pictures and downloads
// a level's pictures when the level is built, and the next level's right after, so they are there
// when the player gets to it. The list of levels comes with the build ("pictures.txt": one level a
// line, its picture files separated by spaces, in play order); the files land in the resource
// folder under the same names.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "platform/services.h"

namespace app {

// The levels of a picture list; an entry that would leave the resource folder, or that another
// level already names, gets a console line and is left out (a level left empty is dropped).
std::vector<std::vector<std::string>> parsePictureList(std::string_view text);

class PictureDownloads : public engine::ResourceFetcher {
 public:
  // `baseUrl` + name is where a file is downloaded from; `arrived` runs on the event thread after
  // each file that landed (to redraw).
  PictureDownloads(std::vector<std::vector<std::string>> levels, std::filesystem::path resourceDir,
                   std::string baseUrl, platform::Http& http, std::function<void()> arrived = {});

  bool known(std::string_view path) const;
  bool fetch(const std::string& path) override;
  bool pending(const std::string& path) const override;
  // Downloads started so far (a file counts once per attempt).
  int requested() const { return requested_; }

 private:
  void bring(size_t level);
  std::vector<std::vector<std::string>> levels_;
  std::map<std::string, size_t, std::less<>> levelOf_;
  std::filesystem::path dir_;
  std::string base_;
  platform::Http& http_;
  std::function<void()> arrived_;
  std::set<std::string, std::less<>> pending_;
  int requested_ = 0;
};

}  // namespace app
