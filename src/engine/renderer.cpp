#include "engine/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <tuple>
#include <vector>

#include "engine/fonts.h"
#include "engine/internal.h"
#include "engine/picture_prefetch.h"
#include "engine/png_writer.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace engine {

using detail::Affine;

struct SdlRenderer::Frame {
  Affine m;         // object coordinates -> output pixels
  float alpha = 1;  // effective opacity of the parent chain
  SDL_Rect clip{};  // current clip in pixels
  bool clipped = false;
};

namespace {

// Past these, what has not been drawn for kCacheKeepFrames goes. They hold about one screen's
// texts and shapes: what a screen that is gone left behind is let go soon, so a long game stays
// flat (each level brings texts of its own).
constexpr size_t kCacheSoftLimit = 128;
constexpr size_t kCacheSoftBytes = size_t{4} << 20;
constexpr uint64_t kCacheKeepFrames = 120;

bool axisAligned(const Affine& m) {
  return std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
}

SDL_Color colorOf(Color c, float alpha) {
  return SDL_Color{c.r, c.g, c.b, static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f))};
}

SDL_Vertex vertex(const Affine& m, float x, float y, SDL_Color c, float u = 0, float v = 0) {
  SDL_Vertex out;
  m.apply(x, y, out.position.x, out.position.y);
  out.color = c;
  out.tex_coord = {u, v};
  return out;
}

// A rounded rectangle with its stroke as an anti-aliased picture, for a box of w x h content
// units drawn at kx, ky pixels per unit. The picture covers the box grown by `grow` units on
// each side; the stroke straddles the edge.
SDL_Surface* shapeSurface(int pw, int ph, float kx, float ky, float grow, float w, float h, float r, float sw,
                          Color fill, float fillA, Color stroke, float strokeA) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  const float k = (kx + ky) / 2;  // pixels per unit, for the edge's softness
  const float hw = w / 2, hh = h / 2, rr = std::min({r, hw, hh});
  const float swPx = sw * k;
  for (int j = 0; j < ph; ++j) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(j) * s->pitch);
    const float v = -grow + (static_cast<float>(j) + 0.5f) / ky - hh;
    for (int i = 0; i < pw; ++i) {
      const float u = -grow + (static_cast<float>(i) + 0.5f) / kx - hw;
      const float qx = std::fabs(u) - (hw - rr), qy = std::fabs(v) - (hh - rr);
      const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
      const float d = (outside + std::min(std::max(qx, qy), 0.0f) - rr) * k;  // signed, in pixels
      const float af = std::clamp(0.5f - d, 0.0f, 1.0f) * fillA;
      const float as = sw > 0 ? std::clamp(0.5f - (std::fabs(d) - swPx / 2), 0.0f, 1.0f) * strokeA : 0.0f;
      const float a = as + af * (1 - as);
      Uint32 px = 0;
      if (a > 0) {
        auto mix = [&](float sc, float fc) {
          return static_cast<Uint32>(std::lround((sc * as + fc * af * (1 - as)) / a)) & 0xFF;
        };
        px = (static_cast<Uint32>(std::lround(a * 255)) << 24) | (mix(stroke.r, fill.r) << 16) |
             (mix(stroke.g, fill.g) << 8) | mix(stroke.b, fill.b);
      }
      row[i] = px;
    }
  }
  return s;
}

void fillPolygon(SDL_Renderer* r, const Affine& m, const std::vector<SDL_FPoint>& pts, SDL_Color c) {
  if (pts.size() < 3) return;
  std::vector<SDL_Vertex> v;
  v.reserve(pts.size());
  for (auto& p : pts) v.push_back(vertex(m, p.x, p.y, c));
  std::vector<int> idx;
  idx.reserve((pts.size() - 2) * 3);
  for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
  SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

// The part of a convex polygon inside `rect` (Sutherland-Hodgman, one edge of the rectangle at a
// time), with texture coordinates interpolated along the cut edges and kept within the picture.
std::vector<SDL_Vertex> clipToRect(std::vector<SDL_Vertex> poly, const SDL_Rect& rect) {
  struct Edge {
    bool vertical;  // the edge is x = bound (else y = bound)
    float bound;
    bool keepBelow;  // inside is coordinate <= bound
  };
  const Edge edges[4] = {{true, static_cast<float>(rect.x), false},
                         {true, static_cast<float>(rect.x + rect.w), true},
                         {false, static_cast<float>(rect.y), false},
                         {false, static_cast<float>(rect.y + rect.h), true}};
  for (const Edge& e : edges) {
    const auto coord = [&](const SDL_Vertex& p) { return e.vertical ? p.position.x : p.position.y; };
    const auto inside = [&](const SDL_Vertex& p) {
      return e.keepBelow ? coord(p) <= e.bound : coord(p) >= e.bound;
    };
    const auto cut = [&](const SDL_Vertex& a, const SDL_Vertex& b) {
      const float t = (e.bound - coord(a)) / (coord(b) - coord(a));
      SDL_Vertex out = a;
      out.position.x = a.position.x + t * (b.position.x - a.position.x);
      out.position.y = a.position.y + t * (b.position.y - a.position.y);
      out.tex_coord.x = a.tex_coord.x + t * (b.tex_coord.x - a.tex_coord.x);
      out.tex_coord.y = a.tex_coord.y + t * (b.tex_coord.y - a.tex_coord.y);
      (e.vertical ? out.position.x : out.position.y) = e.bound;
      return out;
    };
    std::vector<SDL_Vertex> kept;
    for (size_t i = 0; i < poly.size(); ++i) {
      const SDL_Vertex& prev = poly[(i + poly.size() - 1) % poly.size()];
      const SDL_Vertex& cur = poly[i];
      if (inside(cur)) {
        if (!inside(prev)) kept.push_back(cut(prev, cur));
        kept.push_back(cur);
      } else if (inside(prev)) {
        kept.push_back(cut(prev, cur));
      }
    }
    poly = std::move(kept);
    if (poly.empty()) break;
  }
  for (SDL_Vertex& p : poly) {
    p.tex_coord.x = std::clamp(p.tex_coord.x, 0.0f, 1.0f);
    p.tex_coord.y = std::clamp(p.tex_coord.y, 0.0f, 1.0f);
  }
  return poly;
}

// Draws `tex` over the object's 0..w x 0..h area.
void drawTexture(SDL_Renderer* r, SDL_Texture* tex, const Affine& m, float w, float h, SDL_Color c) {
  if (axisAligned(m)) {
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    float x0, y0, x1, y1;
    m.apply(0, 0, x0, y0);
    m.apply(w, h, x1, y1);
    int flip = SDL_FLIP_NONE;
    if (x1 < x0) std::swap(x0, x1), flip |= SDL_FLIP_HORIZONTAL;
    if (y1 < y0) std::swap(y0, y1), flip |= SDL_FLIP_VERTICAL;
    const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    if (flip == SDL_FLIP_NONE)
      SDL_RenderCopyF(r, tex, nullptr, &dst);
    else
      SDL_RenderCopyExF(r, tex, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return;
  }
  // Rotated (or sheared by the per-axis stretch): a textured quad, cut to the target first. SDL
  // 2.26's software renderer reads outside the picture for a turned quad that reaches past the
  // target's edge (a panel falling in from above the screen crashed it).
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_Rect target{0, 0, 0, 0};
  SDL_GetRendererOutputSize(r, &target.w, &target.h);
  SDL_Rect clip;
  SDL_RenderGetClipRect(r, &clip);
  if (!SDL_RectEmpty(&clip) && !SDL_IntersectRect(&target, &clip, &target)) return;
  const std::vector<SDL_Vertex> v = clipToRect({vertex(m, 0, 0, c, 0, 0), vertex(m, w, 0, c, 1, 0),
                                                vertex(m, w, h, c, 1, 1), vertex(m, 0, h, c, 0, 1)},
                                               target);
  if (v.size() < 3) return;
  std::vector<int> idx;
  for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
  SDL_RenderGeometry(r, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

SDL_Rect pixelBounds(const Affine& m, const Bounds& b) {
  float xs[4], ys[4];
  m.apply(b.xMin, b.yMin, xs[0], ys[0]);
  m.apply(b.xMax, b.yMin, xs[1], ys[1]);
  m.apply(b.xMax, b.yMax, xs[2], ys[2]);
  m.apply(b.xMin, b.yMax, xs[3], ys[3]);
  const float x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
  const float y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
  const int ix = static_cast<int>(std::lround(x0)), iy = static_cast<int>(std::lround(y0));
  return SDL_Rect{ix, iy, static_cast<int>(std::lround(x1)) - ix, static_cast<int>(std::lround(y1)) - iy};
}

// Every renderer alive, so each hears when an image leaves the stage. Never destroyed: renderers
// kept in statics may go after it would have.
std::vector<SdlRenderer*>& liveRenderers() {
  static auto* all = new std::vector<SdlRenderer*>();
  return *all;
}

}  // namespace

void detail::pictureReleased(const std::string& resolvedPath) {
  if (resolvedPath.empty()) return;
  for (SdlRenderer* r : liveRenderers()) r->noteReleased(resolvedPath);
}

void detail::pictureOpened(const std::string& resolvedPath) {
  if (resolvedPath.empty()) return;
  for (SdlRenderer* r : liveRenderers()) r->noteOpened(resolvedPath);
}

SdlRenderer::SdlRenderer() {
  liveRenderers().push_back(this);
}

std::unique_ptr<SdlRenderer> SdlRenderer::forWindow(SDL_Window* window, bool software) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Renderer* r = nullptr;
  if (!software) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    spdlog::error("engine: cannot create a renderer: {}", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlRenderer> out(new SdlRenderer());
  out->renderer_ = r;
  SDL_RendererInfo info;
  out->software_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  if (SDL_GetRendererInfo(r, &info) == 0) spdlog::info("engine: drawing with the {} renderer", info.name);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  return out;
}

std::unique_ptr<SdlRenderer> SdlRenderer::offscreen(int w, int h) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    spdlog::error("engine: cannot create a {}x{} surface: {}", w, h, SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    spdlog::error("engine: cannot create a software renderer: {}", SDL_GetError());
    SDL_FreeSurface(s);
    return nullptr;
  }
  std::unique_ptr<SdlRenderer> out(new SdlRenderer());
  out->renderer_ = r;
  out->surface_ = s;
  out->software_ = true;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  return out;
}

SdlRenderer::~SdlRenderer() {
  if (runtime().renderer() == this) runtime().setRenderer(nullptr);
  auto& live = liveRenderers();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  for (auto& [k, p] : images_) {
    if (p.tex) SDL_DestroyTexture(p.tex);
    if (p.surface) SDL_FreeSurface(p.surface);
  }
  for (auto& [k, e] : cache_)
    if (e.tex) SDL_DestroyTexture(e.tex);
  if (grain_) SDL_DestroyTexture(grain_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

int SdlRenderer::pixelWidth() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlRenderer::pixelHeight() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void SdlRenderer::draw(const Group& stage) {
  drawStage(stage);
  present();
}

void SdlRenderer::present() {
  SDL_RenderPresent(renderer_);
}

Viewport SdlRenderer::viewport() const {
  return fitViewport(pixelWidth(), pixelHeight(), mode_);
}

void SdlRenderer::drawStage(const Group& stage) {
  ++frameNo_;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  outW_ = w;
  outH_ = h;
  viewport_ = fitViewport(w, h, mode_);
  sx_ = viewport_.w / kContentWidth;
  sy_ = viewport_.h / kContentHeight;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  Frame f;
  f.m = Affine{sx_, 0, 0, sy_, viewport_.x, viewport_.y};
  // What slides in from beside the content stays out of the margins.
  f.clip = SDL_Rect{static_cast<int>(viewport_.x), static_cast<int>(viewport_.y),
                    static_cast<int>(viewport_.w), static_cast<int>(viewport_.h)};
  f.clipped = f.clip.w < w || f.clip.h < h;
  if (f.clipped) SDL_RenderSetClipRect(renderer_, &f.clip);
  drawObject(stage, f);
  SDL_RenderSetClipRect(renderer_, nullptr);

  trimPictures();
  trimCache();
}

void SdlRenderer::drawObject(const DisplayObject& o, const Frame& parent) {
  if (!o.isVisible) return;
  const float alpha = parent.alpha * std::clamp(o.alpha, 0.0f, 1.0f);
  if (alpha <= 0) return;
  Frame f = parent;
  f.alpha = alpha;
  f.m = parent.m * detail::localTransform(o);

  switch (o.kind()) {
    case Kind::Group: {
      const auto& g = static_cast<const Group&>(o);
      if (g.clips) {
        SDL_Rect c = pixelBounds(f.m, g.clipRect), both;
        if (!SDL_IntersectRect(&c, &parent.clip, &both)) return;
        f.clip = both;
        f.clipped = true;
        SDL_RenderSetClipRect(renderer_, &f.clip);
      }
      for (const auto& c : g.children()) drawObject(*c, f);
      if (g.clips) SDL_RenderSetClipRect(renderer_, parent.clipped ? &parent.clip : nullptr);
      break;
    }
    case Kind::Image: {
      const auto& img = static_cast<const Image&>(o);
      if (img.fillsMargins) drawMargins(img, f.m, alpha);
      drawImage(img, f.m, alpha);
      break;
    }
    case Kind::Text:
      drawText(static_cast<const Text&>(o), f.m, alpha);
      break;
    case Kind::Rect: {
      const auto& r = static_cast<const Rect&>(o);
      if (!r.fillsMargins || !drawRectIntoMargins(r, f.m, alpha)) drawRect(r, f.m, alpha);
      break;
    }
  }
}

namespace {
// The integer pixel rectangle of an axis-aligned, unflipped box; false when flipped.
bool pixelRect(const Affine& m, float x0, float y0, float x1, float y1, SDL_Rect& out) {
  float ax, ay, bx, by;
  m.apply(x0, y0, ax, ay);
  m.apply(x1, y1, bx, by);
  if (bx < ax || by < ay) return false;
  const int ix = static_cast<int>(std::lround(ax)), iy = static_cast<int>(std::lround(ay));
  out = SDL_Rect{ix, iy, static_cast<int>(std::lround(bx)) - ix, static_cast<int>(std::lround(by)) - iy};
  return true;
}

void copyAt(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect& dst, SDL_Color c) {
  SDL_SetTextureColorMod(t, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t, c.a);
  SDL_RenderCopy(r, t, nullptr, &dst);
}

std::string keyOf(std::initializer_list<long> parts, const std::string& tail) {
  std::string k;
  for (long p : parts) {
    k += std::to_string(p);
    k += '|';
  }
  return k + tail;
}
}  // namespace

std::vector<uint32_t> detail::grainTile(int side, uint32_t seed) {
  const auto n = static_cast<size_t>(std::max(side, 0));
  std::vector<int> noise(n * n);
  uint32_t state = seed ? seed : 1;
  auto next = [&state] {  // xorshift32: the same tile on every platform
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<int>(state & 0xff);
  };
  // Three uniform draws give a bell-shaped grain, a spread of about 8 levels either way.
  for (int& v : noise) v = (next() + next() + next() - 3 * 255 / 2) * 5 / 64;
  // A touch of softening across each grain's neighbours (wrapping, so the tile repeats without a
  // seam) keeps it from looking like sensor noise.
  std::vector<uint32_t> out(n * n);
  for (size_t y = 0; y < n; ++y) {
    for (size_t x = 0; x < n; ++x) {
      const int around = noise[y * n + (x + 1) % n] + noise[y * n + (x + n - 1) % n] +
                         noise[((y + 1) % n) * n + x] + noise[((y + n - 1) % n) * n + x];
      const int v = std::clamp(128 + (noise[y * n + x] * 4 + around) / 6, 0, 255);
      const auto g = static_cast<uint32_t>(v);
      out[y * n + x] = 0x80000000u | (g << 16) | (g << 8) | g;
    }
  }
  return out;
}

void SdlRenderer::drawGrain(const Affine& m, float w, float h, uint8_t alpha) {
  if (!grain_ && !grainFailed_) {
    auto pixels = detail::grainTile(detail::kGrainSide, 0x9e3779b9u);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), detail::kGrainSide, detail::kGrainSide,
                                                        32, detail::kGrainSide * 4, SDL_PIXELFORMAT_ARGB8888);
    if (s) {
      grain_ = SDL_CreateTextureFromSurface(renderer_, s);
      SDL_FreeSurface(s);
    }
    // A renderer that cannot multiply draws the pictures without grain.
    if (!grain_ || SDL_SetTextureBlendMode(grain_, SDL_BLENDMODE_MUL) != 0) {
      spdlog::warn("engine: no film grain over pictures: {}", SDL_GetError());
      if (grain_) SDL_DestroyTexture(grain_);
      grain_ = nullptr;
      grainFailed_ = true;
    }
  }
  if (!grain_ || alpha == 0) return;
  // Fading: colour and alpha scaled alike keep the multiply neutral at the grain's middle grey.
  SDL_SetTextureColorMod(grain_, alpha, alpha, alpha);
  SDL_SetTextureAlphaMod(grain_, alpha);
  SDL_Rect dst;
  if (!axisAligned(m) || !pixelRect(m, 0, 0, w, h, dst)) {
    // Turned or mirrored (an animation passing by): the tile stretched over the picture.
    SDL_SetTextureBlendMode(grain_, SDL_BLENDMODE_MUL);
    drawTexture(renderer_, grain_, m, w, h, SDL_Color{alpha, alpha, alpha, alpha});
    return;
  }
  const int side = detail::kGrainSide;
  for (int y = 0; y < dst.h; y += side) {
    for (int x = 0; x < dst.w; x += side) {
      const SDL_Rect src{0, 0, std::min(side, dst.w - x), std::min(side, dst.h - y)};
      const SDL_Rect to{dst.x + x, dst.y + y, src.w, src.h};
      SDL_RenderCopy(renderer_, grain_, &src, &to);
    }
  }
}

void SdlRenderer::drawImage(const Image& img, const Affine& m, float alpha) {
  // A file still on its way is left out until it arrives (and not remembered as a failure).
  if (auto* fetcher = resourceFetcher(); fetcher && fetcher->pending(img.path())) return;
  const Picture& pic = picture(img.resolvedPath());
  if (!pic.tex) return;
  drawPicture(img, pic, m, alpha);
  if (img.grain) drawGrain(m, img.width(), img.height(), colorOf(img.fillColor(), alpha).a);
}

void SdlRenderer::drawPicture(const Image& img, const Picture& pic, const Affine& m, float alpha) {
  const SDL_Color c = colorOf(img.fillColor(), alpha);
  // A photo at full opacity is a plain copy; blending it would only cost time.
  const SDL_BlendMode blend = pic.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  SDL_Rect dst;
  // The software renderer scales slowly on every frame: scale once per size on screen instead.
  if (software_ && pic.surface && axisAligned(m) && pixelRect(m, 0, 0, img.width(), img.height(), dst) &&
      dst.w > 0 && dst.h > 0 && (dst.w != pic.surface->w || dst.h != pic.surface->h) && dst.w <= 4096 &&
      dst.h <= 4096) {
    const std::string key = keyOf({dst.w, dst.h}, "i|" + img.resolvedPath());
    int w, h;
    SDL_Texture* t = cached(key, w, h);
    if (!t) {
      SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, dst.w, dst.h, 32, pic.surface->format->format);
      if (scaled && SDL_SoftStretchLinear(pic.surface, nullptr, scaled, nullptr) == 0)
        t = remember(key, scaled);
      else if (scaled)
        SDL_FreeSurface(scaled);
    }
    if (t) {
      SDL_SetTextureBlendMode(t, blend);
      copyAt(renderer_, t, dst, c);
      return;
    }
  }
  SDL_SetTextureBlendMode(pic.tex, blend);
  drawTexture(renderer_, pic.tex, m, img.width(), img.height(), c);
}

namespace {

// Lifts the renderer's clip for the life of the object (the margins lie outside the content's
// clip) and puts it back afterwards.
class ClipLifted {
 public:
  explicit ClipLifted(SDL_Renderer* r) : renderer_(r), had_(SDL_RenderIsClipEnabled(r) == SDL_TRUE) {
    if (had_) SDL_RenderGetClipRect(renderer_, &clip_);
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  ~ClipLifted() { SDL_RenderSetClipRect(renderer_, had_ ? &clip_ : nullptr); }
  ClipLifted(const ClipLifted&) = delete;
  ClipLifted& operator=(const ClipLifted&) = delete;

 private:
  SDL_Renderer* renderer_;
  bool had_;
  SDL_Rect clip_{};
};

}  // namespace

void SdlRenderer::drawMargins(const Image& img, const Affine& m, float alpha) {
  const auto tiles = marginTiles(viewport_, outW_, outH_);
  if (tiles.empty()) return;
  const Picture& pic = picture(img.resolvedPath());
  if (!pic.tex) return;
  float x0, y0, x1, y1;
  m.apply(0, 0, x0, y0);
  m.apply(img.width(), img.height(), x1, y1);
  const ClipLifted lifted(renderer_);
  SDL_SetTextureBlendMode(pic.tex, SDL_BLENDMODE_BLEND);
  const SDL_Color c = colorOf(img.fillColor(), alpha);
  SDL_SetTextureColorMod(pic.tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(pic.tex, c.a);
  for (const MarginTile& t : tiles) {
    // The picture's place in the content, moved to the copy and mirrored with it.
    const float dx = t.x - viewport_.x, dy = t.y - viewport_.y;
    float ax = x0 + dx, bx = x1 + dx, ay = y0 + dy, by = y1 + dy;
    if (t.flipX) {
      ax = t.x + t.w - (x1 - viewport_.x);
      bx = t.x + t.w - (x0 - viewport_.x);
    }
    if (t.flipY) {
      ay = t.y + t.h - (y1 - viewport_.y);
      by = t.y + t.h - (y0 - viewport_.y);
    }
    const SDL_FRect dst{ax, ay, bx - ax, by - ay};
    const int flip = (t.flipX ? SDL_FLIP_HORIZONTAL : 0) | (t.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, pic.tex, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  }
}

bool SdlRenderer::drawRectIntoMargins(const Rect& r, const Affine& m, float alpha) {
  // Plain fills only, and only where there are margins.
  if (r.cornerRadius() > 0 || r.strokeWidth > 0 || !axisAligned(m)) return false;
  if (viewport_.w >= static_cast<float>(outW_) && viewport_.h >= static_cast<float>(outH_)) return false;
  float x0, y0, x1, y1;
  m.apply(0, 0, x0, y0);
  m.apply(r.width(), r.height(), x1, y1);
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  // Each side that lies on the content's edge goes on to the window's edge.
  constexpr float kNear = 1.0f;
  if (x0 <= viewport_.x + kNear) x0 = 0;
  if (y0 <= viewport_.y + kNear) y0 = 0;
  if (x1 >= viewport_.x + viewport_.w - kNear) x1 = static_cast<float>(outW_);
  if (y1 >= viewport_.y + viewport_.h - kNear) y1 = static_cast<float>(outH_);
  const SDL_Color fill = colorOf(r.fillColor(), alpha * static_cast<float>(r.fillAlpha) / 255.0f);
  if (fill.a == 0) return true;
  const ClipLifted lifted(renderer_);
  SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
  const SDL_FRect rc{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderFillRectF(renderer_, &rc);
  return true;
}

void SdlRenderer::drawText(const Text& txt, const Affine& m, float alpha) {
  if (txt.text().empty()) return;
  // Glyphs at the output's pixel scale, so they stay sharp however the window is stretched.
  const int px = std::max(1, static_cast<int>(std::lround(txt.size() * sy_)));
  const int edge = txt.outline > 0 ? std::max(1, static_cast<int>(std::lround(txt.outline * sy_))) : 0;
  const std::string file = fonts::fileFor(txt.font());
  const std::string key = keyOf({px, edge}, "t|" + file + '\x1f' + txt.text());
  int tw = 0, th = 0;
  SDL_Texture* t = cached(key, tw, th);
  if (!t) {
    TTF_Font* font = fonts::open(file, px);
    if (!font) return;
    // Rendered white; the tint comes from the texture's colour mod.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, txt.text().c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    if (edge > 0) {
      // The letters grown by the edge, in black (which no tint changes), with the white letters
      // laid over them.
      TTF_SetFontOutline(font, edge);
      SDL_Surface* dark = TTF_RenderUTF8_Blended(font, txt.text().c_str(), SDL_Color{0, 0, 0, 255});
      TTF_SetFontOutline(font, 0);
      if (dark) {
        SDL_Rect at{edge, edge, s->w, s->h};
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(s, nullptr, dark, &at);
        SDL_FreeSurface(s);
        s = dark;
      }
    }
    tw = s->w;
    th = s->h;
    t = remember(key, s);
    if (!t) return;
  }
  const SDL_Color c = colorOf(txt.fillColor(), alpha);
  // The letters' own size, without the edge (when the edge could be drawn).
  const int grow = tw > 2 * edge && th > 2 * edge ? edge : 0;
  const int lw = tw - 2 * grow, lh = th - 2 * grow;
  SDL_Rect box;
  if (axisAligned(m) && pixelRect(m, 0, 0, txt.width(), txt.height(), box) && std::abs(box.w - lw) <= 2 &&
      std::abs(box.h - lh) <= 2) {
    // Unscaled: one pixel of the texture on one pixel of the screen, centred in the measured box.
    copyAt(renderer_, t, SDL_Rect{box.x + (box.w - lw) / 2 - grow, box.y + (box.h - lh) / 2 - grow, tw, th},
           c);
    return;
  }
  const float g = static_cast<float>(grow) / sy_;  // the edge in the text's own units
  drawTexture(renderer_, t, m * Affine{1, 0, 0, 1, -g, -g}, txt.width() + 2 * g, txt.height() + 2 * g, c);
}

void SdlRenderer::drawRect(const Rect& r, const Affine& m, float alpha) {
  const float w = r.width(), h = r.height();
  const float fillA = static_cast<float>(r.fillAlpha) / 255.0f;
  const float strokeA = r.strokeWidth > 0 ? static_cast<float>(r.strokeAlpha) / 255.0f : 0.0f;
  if (w <= 0 || h <= 0 || (fillA <= 0 && strokeA <= 0)) return;
  if (r.cornerRadius() <= 0 && strokeA <= 0) {
    const SDL_Color fill = colorOf(r.fillColor(), alpha * fillA);
    if (axisAligned(m)) {
      float x0, y0, x1, y1;
      m.apply(0, 0, x0, y0);
      m.apply(w, h, x1, y1);
      const SDL_FRect rc{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
      SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
      // An opaque fill is a plain fill: blending it would cost the software renderer dearly.
      if (fill.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_RenderFillRectF(renderer_, &rc);
      if (fill.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    } else {
      fillPolygon(renderer_, m, {{0, 0}, {w, 0}, {w, h}, {0, h}}, fill);
    }
    return;
  }
  // Rounded or stroked: an anti-aliased picture made once for its size on screen.
  const float kx = std::hypot(m.a, m.b), ky = std::hypot(m.c, m.d);
  if (kx <= 0 || ky <= 0) return;
  const float sw = r.strokeWidth > 0 ? r.strokeWidth : 0.0f;
  const float grow = sw / 2 + 1.0f / std::min(kx, ky);
  const int pw = static_cast<int>(std::ceil((w + 2 * grow) * kx)),
            ph = static_cast<int>(std::ceil((h + 2 * grow) * ky));
  if (pw > 4096 || ph > 4096) return;
  const Color fc = r.fillColor(), sc = r.strokeColor;
  const std::string key = keyOf(
      {pw, ph, std::lround(kx * 1000), std::lround(ky * 1000), std::lround(w * 100), std::lround(h * 100),
       std::lround(r.cornerRadius() * 100), std::lround(sw * 100), (fc.r << 16) | (fc.g << 8) | fc.b,
       r.fillAlpha, (sc.r << 16) | (sc.g << 8) | sc.b, std::lround(strokeA * 255)},
      "r");
  int tw, th;
  SDL_Texture* t = cached(key, tw, th);
  if (!t) {
    SDL_Surface* s = shapeSurface(pw, ph, kx, ky, grow, w, h, r.cornerRadius(), sw, fc, fillA, sc, strokeA);
    if (!s) return;
    t = remember(key, s);
    if (!t) return;
  }
  const Affine at = m * Affine{1, 0, 0, 1, -grow, -grow};
  SDL_Rect dst;
  const float rw = static_cast<float>(pw) / kx, rh = static_cast<float>(ph) / ky;
  if (axisAligned(m) && pixelRect(at, 0, 0, rw, rh, dst)) {
    copyAt(renderer_, t, SDL_Rect{dst.x, dst.y, pw, ph}, SDL_Color{255, 255, 255, colorOf({}, alpha).a});
    return;
  }
  drawTexture(renderer_, t, at, rw, rh, SDL_Color{255, 255, 255, colorOf({}, alpha).a});
}

namespace {
// When and how large the file was last written; nothing when it cannot be read.
std::pair<std::filesystem::file_time_type, uintmax_t> fileStamp(const std::string& path) {
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(path, ec);
  if (ec) return {};
  const auto size = std::filesystem::file_size(path, ec);
  return {written, ec ? 0 : size};
}
}  // namespace

const SdlRenderer::Picture& SdlRenderer::picture(const std::string& path) {
  if (auto it = images_.find(path); it != images_.end()) {
    // A picture downloaded again under the same name shows as it is now, not as it was.
    if (opened_.erase(path) > 0 && fileStamp(path) != std::pair{it->second.written, it->second.fileSize}) {
      dropPicture(it);
    } else {
      it->second.used = frameNo_;
      return it->second;
    }
  }
  Picture pic;
  pic.used = frameNo_;
  std::tie(pic.written, pic.fileSize) = fileStamp(path);
  // Decoded ahead on a worker when start-up asked for it; here otherwise.
  DecodedPicture decoded = takePrefetched(path).value_or(DecodedPicture{});
  if (!decoded.surface && decoded.error.empty()) decoded = decodePicture(path);
  pic.opaque = decoded.opaque;
  if (SDL_Surface* s = decoded.surface) {
    pic.tex = SDL_CreateTextureFromSurface(renderer_, s);
    if (pic.tex) {
      SDL_SetTextureBlendMode(pic.tex, SDL_BLENDMODE_BLEND);
      pic.bytes = static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4;
    }
    if (software_ && pic.tex) {
      pic.surface = s;
      pic.bytes *= 2;
    } else {
      SDL_FreeSurface(s);
    }
  }
  if (!pic.tex)
    spdlog::warn("engine: cannot load image {}: {}", path,
                 decoded.error.empty() ? SDL_GetError() : decoded.error);
  imageBytes_ += pic.bytes;
  return images_[path] = pic;  // a failure is remembered too: one console line per file
}

void SdlRenderer::dropPicture(std::map<std::string, Picture>::iterator it) {
  if (it->second.tex) SDL_DestroyTexture(it->second.tex);
  if (it->second.surface) SDL_FreeSurface(it->second.surface);
  imageBytes_ -= it->second.bytes;
  opened_.erase(it->first);
  // Its copies scaled for the software renderer go with it.
  const std::string tail = "i|" + it->first;
  for (auto c = cache_.begin(); c != cache_.end();) {
    const std::string& key = c->first;
    if (key.size() > tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0 &&
        key[key.size() - tail.size() - 1] == '|') {
      SDL_DestroyTexture(c->second.tex);
      cacheBytes_ -= c->second.bytes;
      c = cache_.erase(c);
    } else {
      ++c;
    }
  }
  images_.erase(it);
}

void SdlRenderer::trimPictures() {
  // Pictures of images that left the stage, unless this frame still drew them.
  for (const std::string& path : released_)
    if (auto it = images_.find(path); it != images_.end() && it->second.used != frameNo_) dropPicture(it);
  released_.clear();
  // Over the budget: the least recently drawn go first; what this frame drew stays.
  while (imageBytes_ > pictureBudget_) {
    auto oldest = images_.end();
    for (auto it = images_.begin(); it != images_.end(); ++it)
      if (it->second.used != frameNo_ && (oldest == images_.end() || it->second.used < oldest->second.used))
        oldest = it;
    if (oldest == images_.end()) break;
    dropPicture(oldest);
  }
}

SDL_Texture* SdlRenderer::cached(const std::string& key, int& w, int& h) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return nullptr;
  it->second.used = frameNo_;
  w = it->second.w;
  h = it->second.h;
  return it->second.tex;
}

SDL_Texture* SdlRenderer::remember(const std::string& key, SDL_Surface* s) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  CacheEntry e{t, s->w, s->h, frameNo_, static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4};
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  cacheBytes_ += e.bytes;
  cache_[key] = e;
  return t;
}

void SdlRenderer::trimCache() {
  // Forget what has not been shown for a while once the cache grows large.
  if (cache_.size() <= kCacheSoftLimit && cacheBytes_ <= kCacheSoftBytes) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second.used + kCacheKeepFrames < frameNo_) {
      SDL_DestroyTexture(it->second.tex);
      cacheBytes_ -= it->second.bytes;
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

SDL_Surface* SdlRenderer::readPixels() {
  const int w = pixelWidth(), h = pixelHeight();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
    spdlog::error("engine: cannot read the screen: {}", SDL_GetError());
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

Color SdlRenderer::pixelAt(int x, int y) {
  Uint32 px = 0;
  const SDL_Rect r{x, y, 1, 1};
  if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return Color{0, 0, 0};
  if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &px, 4) != 0) return Color{0, 0, 0};
  return Color{static_cast<uint8_t>(px >> 16), static_cast<uint8_t>(px >> 8), static_cast<uint8_t>(px)};
}

namespace {

bool writeWhole(const std::string& bytes, const std::string& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    spdlog::error("engine: cannot write {}", file);
    return false;
  }
  return true;
}

// Encodes into memory, then writes the file and checks that every byte reached it: SDL_image's
// own file writer does not notice a full disk.
bool encodeAndWrite(SDL_Surface* s, const std::string& file, bool png, int quality) {
  std::string bytes;
#ifndef __EMSCRIPTEN__
  // PNGs at the fastest compression: SDL_image's default level took most of a shot's time.
  if (png) {
    if (!encodePngFast(s, bytes)) {
      spdlog::error("engine: cannot encode {}", file);
      return false;
    }
    return writeWhole(bytes, file);
  }
#endif
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return false;
  rw->hidden.unknown.data1 = &bytes;
  rw->write = [](SDL_RWops* ctx, const void* ptr, size_t size, size_t num) -> size_t {
    static_cast<std::string*>(ctx->hidden.unknown.data1)->append(static_cast<const char*>(ptr), size * num);
    return num;
  };
  rw->seek = [](SDL_RWops* ctx, Sint64, int) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
  };
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  const int rc = png ? IMG_SavePNG_RW(s, rw, 1) : IMG_SaveJPG_RW(s, rw, 1, quality);
  if (rc != 0) {
    spdlog::error("engine: cannot encode {}: {}", file, IMG_GetError());
    return false;
  }
  return writeWhole(bytes, file);
}

}  // namespace

bool SdlRenderer::savePng(const std::string& file) {
  SDL_Surface* s = readPixels();
  if (!s) return false;
  const bool ok = encodeAndWrite(s, file, true, 0);
  SDL_FreeSurface(s);
  return ok;
}

bool SdlRenderer::saveJpeg(const std::string& file, int quality) {
  SDL_Surface* s = readPixels();
  if (!s) return false;
  const bool ok = encodeAndWrite(s, file, false, quality);
  SDL_FreeSurface(s);
  return ok;
}

bool saveContentPng(const std::string& file, int scale) {
  scale = std::clamp(scale, 1, 8);
  const int w = static_cast<int>(kContentWidth) * scale, h = static_cast<int>(kContentHeight) * scale;
  // A renderer of its own for this one shot: kept between shots, it held a second copy of every
  // picture ever shot next to the window's own.
  auto r = SdlRenderer::offscreen(w, h);
  if (!r) return false;
  r->drawStage(*runtime().stage());
  return r->savePng(file);
}

}  // namespace engine
