#include "app/harness.h"

namespace app {

namespace {
LaunchOptions& opts() {
  static LaunchOptions o;
  return o;
}
}  // namespace

const LaunchOptions& launchOptions() { return opts(); }

std::optional<LaunchOptions> parseLaunchOptions(int, char**, int& exitCode) {
  exitCode = 0;
  return opts();
}

void setGameStart(std::function<void()>) {}
void startDemo() {}
int run(const LaunchOptions&) { return 0; }

}  // namespace app
