#include "shell/tracking.h"

#include <spdlog/spdlog.h>

#include <charconv>

#include "platform/services.h"
#include "shell/options.h"

namespace glimora {

std::string numberText(long long n) {
  return std::to_string(n);
}

std::string numberText(double n) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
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
