// Analytics on the desktop: every call becomes a console line.
#pragma once

#include "platform/services.h"

namespace platform {

class ConsoleAnalytics : public Analytics {
 public:
  void start(std::string_view key) override;
  void logEvent(std::string_view name) override;
};

}  // namespace platform
