/*
 * Answers the game's questions about the device from the launch options, and asks the system where
 * they leave something open. The constructor settles pixel size and languages once, so the getters
 * only read stored values. Languages are reduced to two-letter codes by languageOfLocale(),
 * whichever source they come from.
 */
#include "platform/sdl_device.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <cctype>
#include <chrono>
#include <cstdlib>

namespace platform {
namespace {

// Looks at the first entry only, the one the user ranks highest. The code is copied out before the
// list is freed.
std::string systemPreferredLanguage() {
  if (SDL_Locale* list = SDL_GetPreferredLocales()) {
    std::string lang = list[0].language ? languageOfLocale(list[0].language) : "";
    SDL_free(list);
    if (!lang.empty()) return lang;
  }
  return {};
}

// The first variable that is set and not empty decides, even when it names no language: LC_ALL=C
// gives "" and LANG is not consulted.
std::string systemLocaleLanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return languageOfLocale(v);
  return {};
}

}  // namespace

std::string languageOfLocale(std::string_view locale) {
  // The casts matter: std::isalpha is undefined for negative char values, which bytes outside
  // ASCII can be.
  if (locale.size() < 2 || !std::isalpha(static_cast<unsigned char>(locale[0])) ||
      !std::isalpha(static_cast<unsigned char>(locale[1])))
    return {};
  if (locale.size() > 2 && std::isalpha(static_cast<unsigned char>(locale[2]))) return {};  // "POSIX", "eng"
  std::string code{locale.substr(0, 2)};
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Devices name Norwegian by its written standard, Bokmål "nb" or Nynorsk "nn"; the game's code is "no".
  if (code == "nb" || code == "nn") return "no";
  return code;
}

SdlDevice::SdlDevice(EventThread thread, DeviceOptions opts)
    : thread_(std::move(thread)), opts_(std::move(opts)) {
  // One bad side replaces both, so 0x800 becomes 640x1136. The content scales divide by these
  // values and need them above zero.
  if (opts_.pixelWidth <= 0 || opts_.pixelHeight <= 0) {
    spdlog::warn("device: bad pixel size {}x{}, using 640x1136", opts_.pixelWidth, opts_.pixelHeight);
    opts_.pixelWidth = 640;
    opts_.pixelHeight = 1136;
  }
  if (!opts_.locale.empty()) {
    preferred_ = locale_ = languageOfLocale(opts_.locale);
  } else {
    locale_ = systemLocaleLanguage();
    preferred_ = systemPreferredLanguage();
    // The preferred language falls back on the locale's; both stay empty when neither source names
    // one.
    if (preferred_.empty()) preferred_ = locale_;
  }
}

std::string SdlDevice::platformName() const {
  if (opts_.platform == "ios") return "iPhone OS";
  if (opts_.platform == "android") return "Android";
  return "Desktop";
}

std::string SdlDevice::model() const {
  if (!opts_.model.empty()) return opts_.model;
  if (opts_.platform == "ios") return "iPhone";
  if (opts_.platform == "android") return "Android";
  return "Desktop";
}

// In double precision: the game compares the pixel width worked back from this with exact numbers.
double SdlDevice::contentScaleX() const {
  // With the defaults, 320 / 640 gives 0.5 units per pixel.
  return opts_.contentWidth / opts_.pixelWidth;
}

double SdlDevice::contentScaleY() const {
  return opts_.contentHeight / opts_.pixelHeight;
}

void SdlDevice::setStatusBarHidden(bool hidden) {
  spdlog::debug("device: status bar {}", hidden ? "hidden" : "shown");  // a desktop window has none
}

void SdlDevice::setIdleTimer(bool enabled) {
  if (enabled)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
}

double SdlDevice::systemTime() const {
  // The game's clock counts milliseconds: an epoch of 1000 with the clock at 2500 gives 1002.5
  // seconds.
  if (opts_.epoch) return *opts_.epoch + thread_.now() / 1000.0;
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void SdlDevice::fire(SystemEvent e) {
  deliver(e);
}

}  // namespace platform
