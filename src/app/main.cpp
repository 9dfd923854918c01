#include "app/harness.h"

int main(int argc, char** argv) {
  int code = 0;
  auto opts = app::parseLaunchOptions(argc, argv, code);
  if (!opts) return code;
  return app::run(*opts);
}
