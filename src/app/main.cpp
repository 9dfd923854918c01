#include "app/harness.h"
#include "app/startup.h"
#include "shell/globals.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Pictures and textures (a megabyte or more each) come and go with every level. glibc raises its
  // threshold for mapping large blocks to the largest block freed so far, after which they come
  // from the heap, whose freed middle is never given back: the process grew with every level.
  // A fixed threshold keeps them mapped, and returned when freed.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  int code = 0;
  auto opts = app::parseLaunchOptions(argc, argv, code);
  if (!opts) return code;
  app::setGameStart(glimora::startGame);
  app::setGameStop(glimora::shutDown);  // while the services and the runtime still exist
  return app::run(*opts);
}
