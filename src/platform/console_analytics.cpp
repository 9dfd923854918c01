/*
 * Writes each analytics call to the log through spdlog and keeps no state.
 */
#include "platform/console_analytics.h"

#include <spdlog/spdlog.h>

namespace platform {

void ConsoleAnalytics::start(std::string_view key) {
  spdlog::info("analytics: start {}", key);
}

void ConsoleAnalytics::logEvent(std::string_view name) {
  spdlog::info("analytics: {}", name);
}

}  // namespace platform
