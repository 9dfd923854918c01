#include "platform/sdl_urls.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <string>

namespace platform {

bool SdlUrls::open(std::string_view url) {
  if (url.empty()) {
    spdlog::warn("urls: nothing to open");
    return false;
  }
  const std::string u(url);
  if (SDL_OpenURL(u.c_str()) != 0) {
    spdlog::warn("urls: cannot open {}: {}", u, SDL_GetError());
    return false;
  }
  spdlog::info("urls: opened {}", u);
  return true;
}

}  // namespace platform
