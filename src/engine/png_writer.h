// PNG encoding tuned for speed: screenshots of the game, written many times in a headless run.
#pragma once

#include <string>

struct SDL_Surface;

namespace engine {

// The surface as an RGBA PNG at zlib's fastest level (a screen compresses to about the size the
// default level gives, in a fraction of the time). False, with `out` untouched, when it cannot.
bool encodePngFast(SDL_Surface* surface, std::string& out);

}  // namespace engine
