// The device on the desktop. Its identity comes from the launch options, so the desktop build can
// pass for an iPhone, an iPad or an Android phone; the rest (language, clock, screen saver) comes
// from the system.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"

namespace platform {

struct DeviceOptions {
  std::string platform = "desktop";  // "ios", "android" or "desktop"
  std::string model;                 // empty: "iPhone", "Android" or "Desktop" for the platform
  int pixelWidth = 640, pixelHeight = 1136;
  bool simulator = false;
  std::string locale;  // e.g. "de" or "de_DE"; empty: the system's languages
  std::vector<std::string> launchArgs;
  // Headless runs: the system clock starts at this many seconds and follows the game's clock.
  std::optional<double> epoch;
  // The game's content size in units; the content is stretched over the pixels.
  double contentWidth = 320, contentHeight = 568;
};

// The two-letter language of a locale name: "de_DE.UTF-8" -> "de", "pt-BR" -> "pt"; "" for "C",
// "POSIX" or anything that does not start with two letters.
std::string languageOfLocale(std::string_view locale);

class SdlDevice : public Device {
 public:
  // `thread`: its clock drives systemTime() in headless runs.
  explicit SdlDevice(EventThread thread, DeviceOptions opts = {});

  std::string platformName() const override;
  std::string model() const override;
  int pixelWidth() const override { return opts_.pixelWidth; }
  int pixelHeight() const override { return opts_.pixelHeight; }
  double contentScaleX() const override;
  double contentScaleY() const override;
  double screenOriginX() const override { return 0; }  // the content is stretched, never letterboxed
  bool isSimulator() const override { return opts_.simulator; }
  std::string preferredLanguage() const override { return preferred_; }
  std::string localeLanguage() const override { return locale_; }
  std::vector<std::string> launchArgs() const override { return opts_.launchArgs; }
  void setBadge(int n) override { badge_ = n; }
  int badge() const override { return badge_; }
  void setStatusBarHidden(bool hidden) override;
  void setIdleTimer(bool enabled) override;
  double systemTime() const override;

  // Called by the application on the event thread: window minimised/restored, SDL's app events.
  void fire(SystemEvent e);

 private:
  EventThread thread_;
  DeviceOptions opts_;
  std::string preferred_, locale_;
  int badge_ = 0;
};

}  // namespace platform
