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
  // A notification event as the system would deliver it; false when the game does not listen.
  bool deliverPush(const platform::PushEvent& e);
  // Answers the newest open alert of a headless run (0 closes it without a choice).
  bool answerAlert(int button);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace app
