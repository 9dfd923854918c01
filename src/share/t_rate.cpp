#include "share/t_rate.h"

#include <spdlog/spdlog.h>

#include <string>

#include "platform/services.h"
#include "shell/options.h"
#include "ui/messages.h"

namespace glimora {

void rateTheApp(std::string_view source) {
  trackEvent("rateOpened", "rate");
  trackEvent("rateOpened_" + std::string(source.empty() ? "general" : source), "rate");
  auto& s = platform::services();
  if (s.rating && s.rating->show(options().appId)) return;
  // No rating dialog on this platform: the store page instead.
  if (!s.urls || !s.urls->open(options().rateLink)) spdlog::warn("rate: cannot open the store page");
}

}  // namespace glimora
