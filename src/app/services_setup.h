// The platform services of one run of the binary, made from its launch options.
#pragma once

#include <memory>
#include <vector>

#include "app/harness.h"
#include "app/script.h"
#include "engine/renderer.h"
#include "platform/services.h"

namespace app {

class AppServices {
 public:
  // Desktop implementations; in headless runs the audio is silent and alerts and links are only
  // recorded (nobody is there to answer them).
  AppServices(const LaunchOptions& opts, engine::SdlRenderer* renderer);
  ~AppServices();  // uninstalls from platform::services()
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;

  // The renderer screen captures read (a window's comes after the services).
  void setRenderer(engine::SdlRenderer* renderer);

  // Suspend/resume and the like, to the game's listener on the device.
  void fire(platform::SystemEvent e);

  // The script commands that reach the services: `alert N|dismiss`, `composer sent|cancelled`,
  // `service NAME available|unavailable|error`, `share CHANNEL TEXT`; nothing for other commands.
  std::optional<ScriptRunner::Result> scriptCommand(const std::vector<std::string>& words,
                                                    const std::string& line);
  // The open alert and composer, for a script's dump.
  void addToDump(nlohmann::ordered_json& dump) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace app
