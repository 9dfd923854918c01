#include "app/harness.h"
#include "app/startup.h"
#include "shell/globals.h"

int main(int argc, char** argv) {
  int code = 0;
  auto opts = app::parseLaunchOptions(argc, argv, code);
  if (!opts) return code;
  app::setGameStart(glimora::startGame);
  app::setGameStop(glimora::shutDown);  // while the services and the runtime still exist
  return app::run(*opts);
}
