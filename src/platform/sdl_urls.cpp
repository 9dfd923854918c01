#include "platform/sdl_urls.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <cctype>
#include <string>

#include "platform/programs.h"

namespace platform {

namespace {

// "scheme:..." with a scheme of letters, digits, "+", "-" and "." after a first letter: anything
// else (a leading "-" above all) is no address and would be read as an option.
bool hasScheme(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
    return false;
  for (size_t i = 1; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return url.find_first_of(std::string("\0\r\n", 3)) == std::string::npos;
}

}  // namespace

bool SdlUrls::open(std::string_view url) {
  const std::string u(url);
  if (!hasScheme(u)) {
    spdlog::warn("urls: not an address: \"{}\"", u.substr(0, 80));
    return false;
  }
#ifdef __linux__
  // xdg-open as its own program, so that a desktop without one is told, not silently ignored.
  if (!startProgram({"xdg-open", u})) return false;
#else
  if (SDL_OpenURL(u.c_str()) != 0) {
    spdlog::warn("urls: cannot open {}: {}", u, SDL_GetError());
    return false;
  }
#endif
  spdlog::info("urls: opened {}", u);
  return true;
}

}  // namespace platform
