// Pictures decoded ahead of the frame that first draws them. Start-up asks for the pictures of
// the first screen while the window and its GL context are being made, which takes longer than
// decoding them; the renderer takes each from here instead of decoding it itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

class Group;

// A picture file decoded into an ARGB8888 surface, or why it could not be.
struct DecodedPicture {
  SDL_Surface* surface = nullptr;  // owned by whoever holds it; nullptr when the file did not decode
  bool opaque = false;             // the file has no alpha channel (photos)
  std::string error;               // what the decoder said when there is no surface
};

// Decodes `resolvedPath` on the calling thread.
DecodedPicture decodePicture(const std::string& resolvedPath);

// Starts decoding, on a worker thread, the picture of every visible image on the stage, in the
// order a frame draws them (each once). Anything asked for before and not taken is dropped first.
void prefetchStagePictures(const Group& stage);
// The prefetched picture of `resolvedPath`, waiting for it if its decoding is under way; it is the
// caller's from then on. Nothing when it was not asked for, or has been taken already.
std::optional<DecodedPicture> takePrefetched(const std::string& resolvedPath);
// Waits for the worker and frees every picture nobody took.
void dropPrefetched();
// The resolved paths asked for and not taken yet (for tests).
std::vector<std::string> prefetchedPictures();

}  // namespace engine
