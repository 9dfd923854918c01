// Drawing the stage. The frame loop calls Renderer::draw when something changed; tests may plug
// in their own Renderer to watch frames, or none at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/display.h"
#include "engine/internal.h"
#include "engine/viewport.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws the whole stage and shows it.
  virtual void draw(const Group& stage) = 0;
};

// The SDL_Renderer-based renderer: the content area (320 x 568) is stretched to the output,
// each axis by its own factor ("zoomStretch"), or letterboxed at the device's shape (see
// viewport.h). Texts are rasterised at the output's pixel scale so they stay sharp; textures
// are cached by image path.
//
// Decoded pictures are kept within a byte budget: once the pictures held exceed it, the ones
// drawn longest ago go first (never one the current frame drew). A picture whose image left the
// stage is let go after the next frame that does not draw it, so a screen that is gone takes its
// pictures with it.
class SdlRenderer : public Renderer {
 public:
  // Draws into a window (hardware renderer when there is one, unless `software`).
  static std::unique_ptr<SdlRenderer> forWindow(SDL_Window* window, bool software = false);
  // Draws into a w x h pixel surface with SDL's software renderer (headless runs, screenshots).
  static std::unique_ptr<SdlRenderer> offscreen(int w, int h);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void draw(const Group& stage) override;  // drawStage + present
  void drawStage(const Group& stage);      // clears and draws, does not present
  void present();
  // Saves what was drawn last (before present for a window) as PNG or JPEG; false on failure.
  bool savePng(const std::string& file);
  bool saveJpeg(const std::string& file, int quality = 90);

  // The colour drawn at output pixel (x, y) (black outside).
  Color pixelAt(int x, int y);

  int pixelWidth() const;
  int pixelHeight() const;
  // How the content is placed in the output (Stretch until set).
  void setViewportMode(const ViewportMode& mode) { mode_ = mode; }
  const ViewportMode& viewportMode() const { return mode_; }
  // The content's rectangle in the output as it is now, in output pixels.
  Viewport viewport() const;
  SDL_Renderer* sdl() const { return renderer_; }
  size_t cachedTextures() const { return cache_.size(); }

  // The decoded pictures held, by resolved path, and the bytes they take.
  size_t cachedPictures() const { return images_.size(); }
  size_t pictureBytes() const { return imageBytes_; }
  bool holdsPicture(const std::string& resolvedPath) const { return images_.count(resolvedPath) > 0; }
  // The most the decoded pictures may take once a frame is done (what one frame draws is kept
  // even beyond it).
  void setPictureBudget(size_t bytes) { pictureBudget_ = bytes; }
  size_t pictureBudget() const { return pictureBudget_; }
  static constexpr size_t kDefaultPictureBudget = size_t{32} << 20;

  // Called for every live renderer when an image leaves the stage, and when one is made.
  void noteReleased(const std::string& resolvedPath) { released_.insert(resolvedPath); }
  void noteOpened(const std::string& resolvedPath) {
    if (images_.count(resolvedPath)) opened_.insert(resolvedPath);
  }

 private:
  SdlRenderer();
  struct Frame;
  void drawObject(const DisplayObject& o, const Frame& f);
  struct Picture {
    SDL_Surface* surface = nullptr;  // kept by the software renderer, to pre-scale from
    SDL_Texture* tex = nullptr;
    bool opaque = false;  // no alpha channel (photos): drawn without blending when fully opaque
    uint64_t used = 0;    // the frame that last drew it
    size_t bytes = 0;     // what its texture (and the kept surface) take
    std::filesystem::file_time_type written{};  // the file as it was loaded
    uintmax_t fileSize = 0;
  };
  struct CacheEntry {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t used = 0;
    size_t bytes = 0;
  };
  const Picture& picture(const std::string& path);
  void drawImage(const Image& img, const detail::Affine& m, float alpha);
  void drawPicture(const Image& img, const Picture& pic, const detail::Affine& m, float alpha);
  void drawGrain(const detail::Affine& m, float w, float h, uint8_t alpha);
  void drawMargins(const Image& img, const detail::Affine& m, float alpha);
  // Draws a plain rectangle stretched into the margins; false when it is not one to stretch.
  bool drawRectIntoMargins(const Rect& r, const detail::Affine& m, float alpha);
  void drawText(const Text& txt, const detail::Affine& m, float alpha);
  void drawRect(const Rect& r, const detail::Affine& m, float alpha);
  SDL_Texture* cached(const std::string& key, int& w, int& h);
  SDL_Texture* remember(const std::string& key, SDL_Surface* s);  // takes the surface
  void trimCache();
  void trimPictures();
  void dropPicture(std::map<std::string, Picture>::iterator it);
  SDL_Surface* readPixels();

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen target (owned)
  SDL_Texture* grain_ = nullptr;    // the shared film grain tile, made on first use
  bool grainFailed_ = false;
  bool software_ = false;
  std::map<std::string, Picture> images_;
  size_t imageBytes_ = 0;
  size_t pictureBudget_ = kDefaultPictureBudget;
  std::set<std::string> released_;  // pictures whose images left the stage since the last frame
  std::set<std::string> opened_;    // held pictures with a new image: is their file still the same?
  // Textures made for one size on screen: texts, pre-scaled pictures, rounded rectangles.
  std::map<std::string, CacheEntry> cache_;
  size_t cacheBytes_ = 0;
  uint64_t frameNo_ = 0;
  float sx_ = 1, sy_ = 1;
  ViewportMode mode_{};
  Viewport viewport_{};
  int outW_ = 0, outH_ = 0;
};

// Renders the stage's content area at `scale` x (640 x 1136 by default) into a PNG file, with a
// software renderer made for the shot and gone after it; false (and one console line) on failure.
bool saveContentPng(const std::string& file, int scale = 2);

}  // namespace engine
