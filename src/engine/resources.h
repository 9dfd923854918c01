// Where the engine finds images and fonts: the resource directory (assets/).
#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Defaults to <root>/assets, root being $GLIMORA_ROOT or the source tree.
void setResourceDir(const std::filesystem::path& dir);
std::filesystem::path resourceDir();

// Resources that are not on disk yet but can be brought on request (the browser downloads the
// word pictures only when a level needs them). An image of such a file is made at once and draws
// nothing until the file has arrived.
class ResourceFetcher {
 public:
  virtual ~ResourceFetcher() = default;
  // True when `path` (relative to the resource directory) can be brought; starts bringing it
  // unless it is already on the way.
  virtual bool fetch(const std::string& path) = 0;
  // True while `path` is on the way.
  virtual bool pending(const std::string& path) const = 0;
};
// Not owned; nullptr (the default) when every resource is on disk.
void setResourceFetcher(ResourceFetcher* fetcher);
ResourceFetcher* resourceFetcher();

// True when the image file (relative to the resource directory unless absolute) exists and decodes.
bool imageDecodes(const std::string& path);

}  // namespace engine
