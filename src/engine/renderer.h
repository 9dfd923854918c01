// Drawing the stage. The frame loop calls Renderer::draw when something may have changed; tests
// may plug in their own Renderer to watch frames, or none at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/display.h"
#include "engine/internal.h"
#include "engine/viewport.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_FRect;
struct SDL_Rect;

namespace engine {

// Where a frame as shown differs from the same stage painted whole.
struct RepaintDifference {
  size_t pixels = 0;
  int x = -1, y = -1;  // the first that differs, in reading order
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Brings the shown picture up to date with the stage.
  virtual void draw(const Group& stage) = 0;
};

// A rectangle of output pixels.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool operator==(const PixelRect&) const = default;
};

// The SDL_Renderer-based renderer: the content area (320 x 568) is stretched to the output,
// each axis by its own factor ("zoomStretch"), or letterboxed at the device's shape (see
// viewport.h). Texts are rasterised at the output's pixel scale so they stay sharp; textures
// are cached by image path.
//
// Frames are painted where they changed: the renderer keeps what it painted last (a canvas
// texture for a window, whose own buffers do not survive being shown), compares the objects it
// is about to draw with those of the last frame (where, how big, how opaque, which picture, text
// or colour) and repaints only the rectangles around what differs, over the rest kept from
// before. A frame where nothing differs paints nothing and shows nothing new. What a frame paints
// is the same, pixel for pixel, as painting the whole stage afresh.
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

  void draw(const Group& stage) override;  // drawStage, and present when it painted anything
  void drawStage(const Group& stage);      // paints what changed since the last frame, does not present
  void present();
  // The next frame paints the whole output afresh (the window's picture was lost or damaged).
  void redrawAll();
  // Every frame paints the whole output (to check that painting only what changed looks the same).
  void setRepaintAll(bool all) { repaintAll_ = all; }
  // The rectangles the last drawStage painted (none when nothing had changed).
  const std::vector<PixelRect>& lastRepaint() const { return repainted_; }
  // How many objects the last drawStage drew, and how many frames were shown so far.
  size_t lastObjectsDrawn() const { return objectsDrawn_; }
  size_t framesPresented() const { return presented_; }
  // Saves what was drawn last (before present for a window) as PNG or JPEG; false on failure.
  bool savePng(const std::string& file);
  bool saveJpeg(const std::string& file, int quality = 90);

  // Every output pixel as ARGB, row by row (empty when the output cannot be read).
  std::vector<uint32_t> outputPixels();
  // Compares what the frames left in the output with `stage` painted whole now, by this renderer,
  // which keeps the whole repaint. With `file` set and a difference, both are saved: FILE as it
  // was, FILE without ".png" plus "-whole.png" painted whole.
  RepaintDifference checkAgainstWholeRepaint(const Group& stage, const std::string& file = {});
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
  enum class Part : uint8_t;
  struct Item;
  void collect(const DisplayObject& o, const detail::Affine& parentM, float parentAlpha,
               const PixelRect& clip);
  Item& nextItem(const DisplayObject& o, Part part, const detail::Affine& m, float alpha,
                 const PixelRect& clip);
  // `now` is the object drawn as `was`, looking the same, its picture's file not written again.
  bool unchanged(const Item& now, const Item& was) const;
  std::vector<PixelRect> changedAreas() const;
  void widenForScaledDrawing(std::vector<PixelRect>& areas);
  bool drawsAlikeWhenCut(Item& it);
  size_t unchangedLead() const;
  void keepBase(const std::vector<PixelRect>& areas, size_t lead);
  void paint(const PixelRect& area);
  void paintItems(const PixelRect& area, size_t from, size_t to, bool clear = true);
  void drawItem(const Item& it);
  void setClip(const PixelRect& r);
  bool realOutputSize(int& w, int& h) const;
  struct Picture {
    // The one copy of its pixels. On the software renderer a texture is a surface of its own, so
    // it is made readable there and pre-scaled from, instead of keeping the decoded surface too.
    SDL_Texture* tex = nullptr;
    bool readable = false;  // tex can be locked to read its pixels
    int w = 0, h = 0;
    bool opaque = false;  // no alpha channel (photos): drawn without blending when fully opaque
    uint64_t used = 0;    // the frame that last drew it
    size_t bytes = 0;     // what its texture takes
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
  void drawImage(const Item& img);
  void drawPicture(const Item& img, const Picture& pic);
  void drawGrain(const detail::Affine& m, float w, float h, uint8_t alpha);
  void drawMarginTile(const Item& img);
  SDL_FRect stretchedRect(const Item& r) const;  // a plain fill reaching on into the margins
  void drawStretchedRect(const Item& r);
  // The text's letters as drawn at this output's scale, w x h, reaching `reach` pixels past the
  // letters on every side (their dark edge).
  SDL_Texture* textTexture(const Item& txt, int& w, int& h, int& reach);
  // Where an unscaled text texture of tw x th goes (false when the text is drawn scaled).
  bool textBox(const Item& txt, int tw, int th, int reach, SDL_Rect& at) const;
  void drawText(const Item& txt);
  void drawRect(const Item& r);
  SDL_Texture* cached(const std::string& key, int& w, int& h);
  SDL_Texture* remember(const std::string& key, SDL_Surface* s);  // takes the surface
  // `pic` (a readable texture) stretched to w x h, remembered under `key`; null on failure.
  SDL_Texture* prescaled(const std::string& key, const Picture& pic, int w, int h);
  void trimCache();
  void trimPictures();
  void dropPicture(std::map<std::string, Picture>::iterator it);
  bool saveOutput(const std::string& file, bool png, int quality);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen target (owned)
  SDL_Texture* grain_ = nullptr;    // the shared film grain tile, made on first use
  bool grainFailed_ = false;
  bool software_ = false;
  bool forWindow_ = false;
  SDL_Texture* canvas_ = nullptr;  // a window's kept picture, drawn into and copied out to show
  int canvasW_ = 0, canvasH_ = 0;
  bool retained_ = true;  // false when a window could not get its canvas: every change paints all
  bool wholeFrame_ = true;
  bool repaintAll_ = false;
  bool unshown_ = false;                 // painted since the last present
  std::vector<Item> items_, lastItems_;  // what this frame draws and what the last one drew
  // The bottom of the stage that stays still while what lies over it changes much of the output,
  // painted once: repaints start from it instead of drawing it all again.
  SDL_Texture* base_ = nullptr;
  int baseW_ = 0, baseH_ = 0;
  std::vector<Item> baseItems_;  // what it shows
  bool baseUsed_ = false;        // this frame repaints from it
  std::vector<MarginTile> tiles_;
  std::vector<PixelRect> repainted_;
  size_t objectsDrawn_ = 0, presented_ = 0;
  PixelRect clip_{};  // the clip set now, in pixels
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
