/*
 * Looks for promotion pictures in the resources first and the documents folder second, and
 * downloads into the latter, so a fetched icon is found on the next lookup. Everything goes
 * through the platform services; without a files service the lookups simply find nothing.
 */
#include "promo/app_icons.h"

#include <spdlog/spdlog.h>

#include <filesystem>

#include "engine/runtime.h"
#include "platform/services.h"

namespace glimora::promo {

std::string documentsPath(std::string_view name) {
  auto* files = platform::services().files;
  if (!files) return std::string(name);
  // With an error code, absolute() does not throw; on failure the path is used as the files
  // service gave it.
  std::error_code ec;
  auto p = std::filesystem::absolute(files->path(name, platform::Dir::Documents), ec);
  return (ec ? files->path(name, platform::Dir::Documents) : p).string();
}

bool inDocuments(std::string_view name) {
  auto* files = platform::services().files;
  return files && files->exists(name, platform::Dir::Documents);
}

namespace {
std::string resourceIcon(const std::string& id) {
  return "t_moreapps/" + id + ".png";
}
}  // namespace

bool hasAppIcon(const std::string& id) {
  auto* files = platform::services().files;
  if (!files) return false;
  return files->exists(resourceIcon(id), platform::Dir::Resource) || inDocuments(id + ".png");
}

std::shared_ptr<engine::Image> appIcon(const std::string& id, float w, float h) {
  auto* files = platform::services().files;
  if (!files) return nullptr;
  if (files->exists(resourceIcon(id), platform::Dir::Resource)) {
    // When the resource exists but yields no image, the documents copy gets its turn. A true
    // hasAppIcon therefore does not promise a non-null image.
    if (auto img = engine::Image::create(resourceIcon(id), w, h)) return img;
  }
  if (inDocuments(id + ".png")) return engine::Image::create(documentsPath(id + ".png"), w, h);
  return nullptr;
}

void downloadPicture(const std::string& url, const std::string& name, std::function<void(bool ok)> done) {
  auto* http = platform::services().http;
  const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  if (!http || !web) {
    if (!web) spdlog::warn("feeds: picture address \"{}\" is not http(s); not fetched", url);
    // Posted rather than called directly, so `done` never runs inside downloadPicture on this
    // path.
    engine::runtime().post([done = std::move(done)] { done(false); });
    return;
  }
  http->download(url, name, [done = std::move(done)](const platform::HttpResponse& r) { done(r.ok); });
}

}  // namespace glimora::promo
