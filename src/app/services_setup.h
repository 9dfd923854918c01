// The platform services of one run of the binary, made from its launch options.
#pragma once

#include <memory>
#include <vector>

#include "app/harness.h"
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

  // Suspend/resume and the like, to the game's listener on the device.
  void fire(platform::SystemEvent e);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace app
