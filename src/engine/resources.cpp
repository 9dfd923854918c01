/*
 * Keeps one asset directory and one fetcher pointer for the whole process, each in a
 * function-local static, and resolves relative resource names against that directory.
 */
#include "engine/resources.h"

#include <SDL_image.h>

#include <cstdlib>

#include "engine/fonts.h"
#include "engine/internal.h"

namespace engine {

namespace {
std::filesystem::path& dirRef() {
  // The lambda runs once, on first use: an unset or empty GLIMORA_ROOT falls back to the built-in
  // root, and later changes to the variable have no effect.
  static std::filesystem::path d = [] {
    const char* root = std::getenv("GLIMORA_ROOT");
    return std::filesystem::path(root && *root ? root : GLIMORA_ROOT_DIR) / "assets";
  }();
  return d;
}
ResourceFetcher*& fetcherRef() {
  static ResourceFetcher* f = nullptr;
  return f;
}
}  // namespace

void setResourceFetcher(ResourceFetcher* fetcher) {
  fetcherRef() = fetcher;
}

ResourceFetcher* resourceFetcher() {
  return fetcherRef();
}

void setResourceDir(const std::filesystem::path& dir) {
  // Setting the same directory again leaves the font state alone.
  if (dir == dirRef()) return;
  dirRef() = dir;
  fonts::reset();  // the font map lives in the resource directory
}

std::filesystem::path resourceDir() {
  return dirRef();
}

std::filesystem::path detail::resolveResource(const std::string& path) {
  const std::filesystem::path p(path);
  return p.is_absolute() ? p : dirRef() / p;
}

bool imageDecodes(const std::string& path) {
  const std::filesystem::path resolved = detail::resolveResource(path);
  SDL_Surface* surface = IMG_Load(resolved.string().c_str());
  if (!surface) return false;
  SDL_FreeSurface(surface);
  return true;
}

}  // namespace engine
