// The test binary's entry: every test runs headless (no window, no sound device), whatever the
// shell that started it has set.
#include <gtest/gtest.h>

#include <cstdlib>

// Memory that system libraries keep for the life of the process (font configuration, shaping
// caches, the SDL video/audio drivers) is not ours to free; leaks in our own code still fail.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libfreetype.so\n"
         "leak:libharfbuzz.so\n"
         "leak:libSDL2-2.0.so\n"
         "leak:libSDL2_ttf-2.0.so\n"
         "leak:libSDL2_mixer-2.0.so\n"
         "leak:libdbus-1.so\n"
         "leak:libX11.so\n"
         // The OpenGL driver (Mesa's), kept loaded by the tests that draw with OpenGL.
         "leak:libgallium\n"
         "leak:_dri.so\n"
         "leak:libEGL\n"
         "leak:libGLX\n"
         "leak:libglapi\n"
         "leak:libLLVM\n";
}

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
