/*
 * Passes decoded pictures from a worker thread to whoever asks for them, through a map keyed by
 * resolved path. An entry is made empty before the worker starts, becomes done once its decoding
 * has succeeded or failed, and is erased when taken or dropped. Files are decoded outside the
 * lock, so finished pictures can be taken while another is in progress.
 */
#include "engine/picture_prefetch.h"

#include <SDL.h>
#include <SDL_image.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/display.h"

namespace engine {

namespace {

struct Entry {
  bool done = false;
  DecodedPicture picture;
};

// The pictures asked for, by resolved path, and the worker decoding them in `order`.
struct Prefetch {
  // Guards `entries` only. `worker` is used without it, so prefetchStagePictures and
  // dropPrefetched must not run at the same time.
  std::mutex mutex;
  std::condition_variable decoded;
  std::map<std::string, Entry> entries;
  std::thread worker;
};

Prefetch& prefetch() {
  static auto* p = new Prefetch();  // never destroyed: a worker may outlive static destructors' order
  return *p;
}

void visibleImages(const DisplayObject& o, std::vector<std::string>& out, std::set<std::string>& seen) {
  if (!o.isVisible || o.alpha <= 0) return;
  if (o.kind() == Kind::Group) {
    for (const auto& c : static_cast<const Group&>(o).children()) visibleImages(*c, out, seen);
  } else if (o.kind() == Kind::Image) {
    const std::string& path = static_cast<const Image&>(o).resolvedPath();
    if (!path.empty() && seen.insert(path).second) out.push_back(path);
  }
}

}  // namespace

DecodedPicture decodePicture(const std::string& resolvedPath) {
  DecodedPicture out;
  SDL_Surface* loaded = IMG_Load(resolvedPath.c_str());
  if (!loaded) {
    out.error = IMG_GetError();
    return out;
  }
  // Read before the conversion, because the ARGB8888 copy has an alpha mask in any case. A palette
  // can hold transparent colours without a mask, so paletted files do not count as opaque.
  out.opaque = loaded->format->Amask == 0 && loaded->format->palette == nullptr;
  out.surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!out.surface) out.error = SDL_GetError();
  SDL_FreeSurface(loaded);
  return out;
}

void prefetchStagePictures(const Group& stage) {
  // Also joins the previous worker: assigning a new thread over a joinable one would terminate the
  // program.
  dropPrefetched();
  std::vector<std::string> order;
  std::set<std::string> seen;
  visibleImages(stage, order, seen);
  if (order.empty()) return;
  Prefetch& p = prefetch();
  {
    std::lock_guard lock(p.mutex);
    // Registered before the thread starts, so that an early takePrefetched finds the entry and
    // waits instead of getting nothing.
    for (const auto& path : order) p.entries[path];
  }
#ifdef __EMSCRIPTEN__
  // The browser's build has no threads: the pictures are decoded as they are asked for.
  for (const auto& path : order) p.entries[path] = Entry{true, decodePicture(path)};
#else
  p.worker = std::thread([order = std::move(order)] {
    Prefetch& q = prefetch();
    for (const auto& path : order) {
      {
        std::lock_guard lock(q.mutex);
        if (!q.entries.contains(path)) continue;  // dropped meanwhile
      }
      DecodedPicture d = decodePicture(path);
      std::lock_guard lock(q.mutex);
      auto it = q.entries.find(path);
      // Dropped during the decoding: no entry can own the surface now, so it is freed here.
      if (it == q.entries.end()) {
        if (d.surface) SDL_FreeSurface(d.surface);
        continue;
      }
      it->second = Entry{true, std::move(d)};
      q.decoded.notify_all();
    }
  });
#endif
}

std::optional<DecodedPicture> takePrefetched(const std::string& resolvedPath) {
  Prefetch& p = prefetch();
  std::unique_lock lock(p.mutex);
  auto it = p.entries.find(resolvedPath);
  if (it == p.entries.end()) return std::nullopt;
  // Waiting releases the mutex, which the worker needs to store its result. A failed decode is
  // done too, so it ends the wait with an error and no surface.
  p.decoded.wait(lock, [&] { return it->second.done; });
  DecodedPicture out = std::move(it->second.picture);
  p.entries.erase(it);
  return out;
}

void dropPrefetched() {
  Prefetch& p = prefetch();
  {
    std::lock_guard lock(p.mutex);
    // What the worker has not begun is dropped at once; what it is decoding it frees itself.
    for (auto it = p.entries.begin(); it != p.entries.end();) {
      if (it->second.picture.surface) SDL_FreeSurface(it->second.picture.surface);
      it = p.entries.erase(it);
    }
  }
  // Joined after the lock is released, since the worker takes the same mutex to finish. With the
  // map already empty it skips its remaining paths, so the wait lasts one decode at most.
  if (p.worker.joinable()) p.worker.join();
}

std::vector<std::string> prefetchedPictures() {
  Prefetch& p = prefetch();
  std::lock_guard lock(p.mutex);
  std::vector<std::string> out;
  for (const auto& [path, e] : p.entries) out.push_back(path);
  return out;
}

}  // namespace engine
