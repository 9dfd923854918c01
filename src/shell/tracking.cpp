#include "shell/tracking.h"

#include <spdlog/fmt/fmt.h>
#include <spdlog/spdlog.h>

#include "platform/services.h"
#include "shell/options.h"

namespace glimora {

std::string numberText(long long n) {
  return std::to_string(n);
}

std::string numberText(double n) {
  // The shortest text that reads back as the same number (std::to_chars for doubles is missing
  // from some standard libraries the game is built with).
  return fmt::format("{}", n);
}

bool trackEvent(std::string_view name, std::string_view category) {
  if (name.empty()) return false;
  std::string event(category.empty() ? std::string_view("misc") : category);
  event += '_';
  event += name;
  auto& s = platform::services();
  bool simulator = s.device && s.device->isSimulator();
  if (!s.analytics || !options().releaseBuild || simulator)
    spdlog::info("event: {}", event);
  else
    s.analytics->logEvent(event);
  return true;
}

}  // namespace glimora
