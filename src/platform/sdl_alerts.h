// Native alerts on the desktop: SDL's message box. It is modal, as on a phone; the completion runs
// on the event thread in the frame after the box closed.
#pragma once

#include "platform/services.h"

namespace platform {

class SdlAlerts : public Alerts {
 public:
  explicit SdlAlerts(EventThread thread) : thread_(std::move(thread)) {}
  void show(std::string title, std::string message, std::vector<std::string> buttons,
            std::function<void(int)> done) override;

 private:
  EventThread thread_;
};

}  // namespace platform
