#include "engine/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/fonts.h"
#include "engine/internal.h"
#include "engine/picture_prefetch.h"
#include "engine/png_writer.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace engine {

using detail::Affine;

// ------------------------------------------------------------------ what a frame draws

// One thing the frame draws, with everything that decides how it looks, so that it can be
// compared with the last frame's without touching the object (which may be gone by then).
enum class SdlRenderer::Part : uint8_t { Image, MarginTile, Text, Rect, StretchedRect };

struct SdlRenderer::Item {
  const DisplayObject* obj = nullptr;  // identity only: never followed after its own frame
  Part part = Part::Image;
  int tile = 0;  // which margin tile
  Affine m;      // object coordinates -> output pixels
  float alpha = 1;
  PixelRect clip;  // where it may draw
  Color tint;
  float w = 0, h = 0;
  std::string path;        // pictures (resolved)
  bool pending = false;    // the picture's file is still on its way
  bool grain = false;      // a film grain laid over the picture
  std::string text, font;  // texts
  float size = 0, outline = 0;
  float radius = 0, strokeWidth = 0;  // rectangles
  uint8_t fillAlpha = 255, strokeAlpha = 255;
  Color stroke;
  PixelRect shown;   // the pixels it may change: its extent within its clip
  int cutSafe = -1;  // 1 when drawing it cut to a rectangle changes only what lies in it (lazy)

  bool looksLike(const Item& o) const {
    return part == o.part && tile == o.tile && m.a == o.m.a && m.b == o.m.b && m.c == o.m.c && m.d == o.m.d &&
           m.tx == o.m.tx && m.ty == o.m.ty && alpha == o.alpha && clip == o.clip && tint == o.tint &&
           w == o.w && h == o.h && pending == o.pending && grain == o.grain && size == o.size &&
           outline == o.outline && radius == o.radius && strokeWidth == o.strokeWidth &&
           fillAlpha == o.fillAlpha && strokeAlpha == o.strokeAlpha && stroke == o.stroke && path == o.path &&
           text == o.text && font == o.font;
  }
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

// Draws `tex` over the object's 0..w x 0..h area. `cutToClip`: a turned quad is cut to the clip
// as well as to the target (the software renderer); a graphics card cuts to the clip itself.
void drawTexture(SDL_Renderer* r, SDL_Texture* tex, const Affine& m, float w, float h, SDL_Color c,
                 bool cutToClip) {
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
  // target's edge (a panel falling in from above the screen crashed it). Elsewhere the clip is
  // left to the graphics card: a quad cut to the rectangle being repainted gets other texture
  // coordinates at its new corners, and its pixels would come out a shade off those of the same
  // quad drawn whole.
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_Rect target{0, 0, 0, 0};
  SDL_GetRendererOutputSize(r, &target.w, &target.h);
  SDL_Rect clip;
  SDL_RenderGetClipRect(r, &clip);
  if (cutToClip && !SDL_RectEmpty(&clip) && !SDL_IntersectRect(&target, &clip, &target)) return;
  const std::vector<SDL_Vertex> v = clipToRect({vertex(m, 0, 0, c, 0, 0), vertex(m, w, 0, c, 1, 0),
                                                vertex(m, w, h, c, 1, 1), vertex(m, 0, h, c, 0, 1)},
                                               target);
  if (v.size() < 3) return;
  std::vector<int> idx;
  for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
  SDL_RenderGeometry(r, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

// Where the corners of a box in object coordinates land in output pixels: the least and the
// greatest x and y among them.
struct Span {
  float x0, y0, x1, y1;
};
Span spanOf(const Affine& m, float x0, float y0, float x1, float y1) {
  float xs[4], ys[4];
  m.apply(x0, y0, xs[0], ys[0]);
  m.apply(x1, y0, xs[1], ys[1]);
  m.apply(x1, y1, xs[2], ys[2]);
  m.apply(x0, y1, xs[3], ys[3]);
  return {*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
          *std::max_element(ys, ys + 4)};
}

// The box's span rounded to the nearest pixels.
PixelRect pixelBounds(const Affine& m, const Bounds& b) {
  const Span s = spanOf(m, b.xMin, b.yMin, b.xMax, b.yMax);
  const int ix = static_cast<int>(std::lround(s.x0)), iy = static_cast<int>(std::lround(s.y0));
  return {ix, iy, static_cast<int>(std::lround(s.x1)) - ix, static_cast<int>(std::lround(s.y1)) - iy};
}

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

// Where a picture over 0..w x 0..h goes as a copy pixel for pixel (pre-scaled to its size on
// screen by the software renderer): upright, unmirrored, and not too large to pre-scale.
bool copiedWhole(const Affine& m, float w, float h, SDL_Rect& dst) {
  return axisAligned(m) && pixelRect(m, 0, 0, w, h, dst) && dst.w > 0 && dst.h > 0 && dst.w <= 4096 &&
         dst.h <= 4096;
}

void copyAt(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect& dst, SDL_Color c) {
  SDL_SetTextureColorMod(t, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t, c.a);
  SDL_RenderCopy(r, t, nullptr, &dst);
}

// A text's dark edge in output pixels at `pxPerUnit` pixels per content unit (a thin one still
// takes a pixel).
int outlinePixels(float outline, float pxPerUnit) {
  return outline > 0 ? std::max(1, static_cast<int>(std::lround(outline * pxPerUnit))) : 0;
}

std::string keyOf(std::initializer_list<long> parts, const std::string& tail) {
  std::string k;
  for (long p : parts) {
    k += std::to_string(p);
    k += '|';
  }
  return k + tail;
}

// The name of the OpenGL implementation behind `r` when the processor draws it (Mesa's llvmpipe
// and softpipe, SwiftShader); empty for a graphics card or another kind of renderer. Such an
// OpenGL does all the software renderer does, and copies the whole window once more each frame.
std::string cpuDrawnOpenGl(SDL_Renderer* r) {
#ifdef __EMSCRIPTEN__
  (void)r;
  return {};
#else
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || std::string_view(info.name).substr(0, 6) != "opengl" ||
      !SDL_GL_GetCurrentContext())
    return {};
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return {};
  std::string n(reinterpret_cast<const char*>(name));
  for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
    if (n.find(cpu) != std::string::npos) return n;
  return {};
#endif
}

// A texture of the output's size to paint into and copy out one to one over what is there: the
// nearest pixel is the same pixel, and cheaper to find.
SDL_Texture* keptPicture(SDL_Renderer* r, int w, int h) {
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  }
  return t;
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
  if (r && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
    if (const std::string gl = cpuDrawnOpenGl(r); !gl.empty()) {
      spdlog::info("engine: OpenGL is drawn by the processor here ({}): the software renderer costs less",
                   gl);
      SDL_DestroyRenderer(r);
      r = nullptr;
    }
  }
  if (!r) {
    // The window's own pixels, not a texture of another renderer (SDL's choice when it thinks
    // OpenGL is fast), so that nothing but the software renderer draws them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) {
    spdlog::error("engine: cannot create a renderer: {}", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlRenderer> out(new SdlRenderer());
  out->renderer_ = r;
  out->forWindow_ = true;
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
  for (auto& [k, p] : images_)
    if (p.tex) SDL_DestroyTexture(p.tex);
  for (auto& [k, e] : cache_)
    if (e.tex) SDL_DestroyTexture(e.tex);
  if (canvas_) SDL_DestroyTexture(canvas_);
  if (base_) SDL_DestroyTexture(base_);
  if (grain_) SDL_DestroyTexture(grain_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

namespace {

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool overlaps(const PixelRect& a, const PixelRect& b) {
  return !intersect(a, b).empty();
}

bool holds(const PixelRect& outer, const PixelRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

long area(const PixelRect& r) {
  return static_cast<long>(r.w) * r.h;
}

SDL_Rect sdlRect(const PixelRect& r) {
  return SDL_Rect{r.x, r.y, r.w, r.h};
}

// The whole pixels a box in object coordinates may touch, `pad` pixels wider on every side (for
// rounding, filtering and anti-aliased edges).
PixelRect extent(const Affine& m, float x0, float y0, float x1, float y1, int pad) {
  const auto [lx, ly, hx, hy] = spanOf(m, x0, y0, x1, y1);
  if (!std::isfinite(lx) || !std::isfinite(hx) || !std::isfinite(ly) || !std::isfinite(hy)) return {};
  // Far beyond any output: kept in range so the sums below cannot overflow.
  constexpr float kFar = 1 << 20;
  const int ix = static_cast<int>(std::floor(std::clamp(lx, -kFar, kFar))) - pad;
  const int iy = static_cast<int>(std::floor(std::clamp(ly, -kFar, kFar))) - pad;
  const int ax = static_cast<int>(std::ceil(std::clamp(hx, -kFar, kFar))) + pad;
  const int ay = static_cast<int>(std::ceil(std::clamp(hy, -kFar, kFar))) + pad;
  return {ix, iy, ax - ix, ay - iy};
}

// Rectangles that overlap or touch become one; many small ones, or ones that together cover
// most of their common bounds, become their bounds.
void mergeAreas(std::vector<PixelRect>& areas) {
  const auto intoOne = [&areas] {
    PixelRect all;
    for (const PixelRect& r : areas) all = unite(all, r);
    areas.assign(1, all);
  };
  constexpr size_t kMany = 8;
  if (areas.size() > 4 * kMany) {
    intoOne();
    return;
  }
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < areas.size() && !merged; ++i)
      for (size_t j = i + 1; j < areas.size() && !merged; ++j) {
        const PixelRect& a = areas[i];
        const PixelRect& b = areas[j];
        const PixelRect grown{a.x - 1, a.y - 1, a.w + 2, a.h + 2};
        const PixelRect both = unite(a, b);
        // Touching, or close enough that one rectangle costs less than two.
        if (overlaps(grown, b) || area(both) <= (area(a) + area(b)) * 5 / 4) {
          areas[i] = both;
          areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
        }
      }
  }
  if (areas.size() > kMany) intoOne();
}

}  // namespace

int SdlRenderer::pixelWidth() const {
  int w = 0, h = 0;
  realOutputSize(w, h);
  return w;
}

int SdlRenderer::pixelHeight() const {
  int w = 0, h = 0;
  realOutputSize(w, h);
  return h;
}

bool SdlRenderer::realOutputSize(int& w, int& h) const {
  // While the canvas is the target, the renderer reports the canvas's size: ask the window's. That
  // sets the target twice, so each question asks once for both sides.
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  if (target) SDL_SetRenderTarget(renderer_, nullptr);
  const bool ok = SDL_GetRendererOutputSize(renderer_, &w, &h) == 0;
  if (target) SDL_SetRenderTarget(renderer_, target);
  return ok;
}

void SdlRenderer::draw(const Group& stage) {
  drawStage(stage);
  if (unshown_) present();
}

void SdlRenderer::present() {
  if (canvas_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    SDL_SetRenderTarget(renderer_, canvas_);
    clip_ = {};  // the target's clip is its own again
  } else {
    SDL_RenderPresent(renderer_);
  }
  unshown_ = false;
  ++presented_;
}

Viewport SdlRenderer::viewport() const {
  int w = 0, h = 0;
  realOutputSize(w, h);
  return fitViewport(w, h, mode_);
}

void SdlRenderer::drawStage(const Group& stage) {
  ++frameNo_;
  int w = 0, h = 0;
  realOutputSize(w, h);
  w = std::max(w, 1);
  h = std::max(h, 1);
  const Viewport vp = fitViewport(w, h, mode_);
  if (w != outW_ || h != outH_ || vp.x != viewport_.x || vp.y != viewport_.y || vp.w != viewport_.w ||
      vp.h != viewport_.h)
    wholeFrame_ = true;
  outW_ = w;
  outH_ = h;
  viewport_ = vp;
  sx_ = viewport_.w / kContentWidth;
  sy_ = viewport_.h / kContentHeight;

  // A window draws into a canvas of its size, kept from frame to frame.
  if (forWindow_ && retained_ && (!canvas_ || canvasW_ != w || canvasH_ != h)) {
    if (canvas_) SDL_SetRenderTarget(renderer_, nullptr);
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = keptPicture(renderer_, w, h);
    if (canvas_ && SDL_SetRenderTarget(renderer_, canvas_) != 0) {
      SDL_DestroyTexture(canvas_);
      canvas_ = nullptr;
    }
    if (!canvas_) {
      spdlog::warn("engine: no canvas to keep frames in ({}): every change paints the whole window",
                   SDL_GetError());
      retained_ = false;
    }
    canvasW_ = w;
    canvasH_ = h;
    wholeFrame_ = true;
  }
  clip_ = {};

  const PixelRect output{0, 0, w, h};
  // What slides in from beside the content stays out of the margins.
  const PixelRect content{static_cast<int>(viewport_.x), static_cast<int>(viewport_.y),
                          static_cast<int>(viewport_.w), static_cast<int>(viewport_.h)};
  const bool letterboxed = content.w < w || content.h < h;
  tiles_ = marginTiles(viewport_, w, h);
  std::swap(items_, lastItems_);
  items_.clear();
  collect(stage, Affine{sx_, 0, 0, sy_, viewport_.x, viewport_.y}, 1, letterboxed ? content : output);

  const bool whole = wholeFrame_ || repaintAll_;
  std::vector<PixelRect> areas;
  if (whole) {
    areas.push_back(output);
  } else {
    areas = changedAreas();
    if (!areas.empty() && !retained_) areas.assign(1, output);
  }
  for (PixelRect& r : areas) r = intersect(r, output);
  std::erase_if(areas, [](const PixelRect& r) { return r.empty(); });
  mergeAreas(areas);
  if (software_) widenForScaledDrawing(areas);
  objectsDrawn_ = 0;
  if (!areas.empty()) keepBase(areas, whole ? 0 : unchangedLead());
  wholeFrame_ = false;

  for (const PixelRect& a : areas) paint(a);
  repainted_ = std::move(areas);
  if (!repainted_.empty()) unshown_ = true;
  SDL_RenderSetClipRect(renderer_, nullptr);
  clip_ = {};

  trimPictures();
  trimCache();
}

SdlRenderer::Item& SdlRenderer::nextItem(const DisplayObject& o, Part part, const Affine& m, float alpha,
                                         const PixelRect& clip) {
  Item& it = items_.emplace_back();
  it.obj = &o;
  it.part = part;
  it.m = m;
  it.alpha = alpha;
  it.clip = clip;
  it.tint = o.fillColor();
  it.w = o.width();
  it.h = o.height();
  return it;
}

void SdlRenderer::collect(const DisplayObject& o, const Affine& parentM, float parentAlpha,
                          const PixelRect& clip) {
  if (!o.isVisible) return;
  const float alpha = parentAlpha * std::clamp(o.alpha, 0.0f, 1.0f);
  if (alpha <= 0) return;
  const Affine m = parentM * detail::localTransform(o);
  const PixelRect output{0, 0, outW_, outH_};
  // Keeps the item when it shows anywhere, and marks its picture as in use.
  const auto keep = [&](Item& it, const PixelRect& reach) {
    it.shown = intersect(reach, it.clip);
    if (it.shown.empty()) {
      items_.pop_back();
      return;
    }
    if (!it.path.empty())
      if (auto p = images_.find(it.path); p != images_.end()) p->second.used = frameNo_;
  };

  switch (o.kind()) {
    case Kind::Group: {
      const auto& g = static_cast<const Group&>(o);
      PixelRect inner = clip;
      if (g.clips) {
        inner = intersect(pixelBounds(m, g.clipRect), clip);
        if (inner.empty()) return;
      }
      for (const auto& c : g.children()) collect(*c, m, alpha, inner);
      break;
    }
    case Kind::Image: {
      const auto& img = static_cast<const Image&>(o);
      // A file still on its way is left out until it arrives (and not remembered as a failure).
      auto* fetcher = resourceFetcher();
      const bool pending = fetcher && fetcher->pending(img.path());
      if (img.fillsMargins)
        for (size_t t = 0; t < tiles_.size(); ++t) {
          // The copies lie outside the content's clip.
          Item& it = nextItem(o, Part::MarginTile, m, alpha, output);
          it.tile = static_cast<int>(t);
          it.path = img.resolvedPath();
          it.pending = pending;
          const MarginTile& tile = tiles_[t];
          keep(it, extent(Affine{}, tile.x, tile.y, tile.x + tile.w, tile.y + tile.h, 2));
        }
      Item& it = nextItem(o, Part::Image, m, alpha, clip);
      it.path = img.resolvedPath();
      it.pending = pending;
      it.grain = img.grain;
      keep(it, extent(m, 0, 0, it.w, it.h, 2));
      break;
    }
    case Kind::Text: {
      const auto& txt = static_cast<const Text&>(o);
      if (txt.text().empty()) return;
      Item& it = nextItem(o, Part::Text, m, alpha, clip);
      it.text = txt.text();
      it.font = txt.font();
      it.size = txt.size();
      it.outline = txt.outline;
      // The letters' texture may reach past the measured box by its dark edge and a pixel or two.
      const float g = static_cast<float>(outlinePixels(txt.outline, sy_) + 2) / std::min(sx_, sy_);
      keep(it, extent(m, -g, -g, it.w + g, it.h + g, 2));
      break;
    }
    case Kind::Rect: {
      const auto& r = static_cast<const Rect&>(o);
      const float fillA = static_cast<float>(r.fillAlpha) / 255.0f;
      const bool stroked = r.strokeWidth > 0 && r.strokeAlpha > 0;
      if (r.width() <= 0 || r.height() <= 0 || (fillA <= 0 && !stroked)) return;
      // A plain fill on the content's edge reaches on into the margins.
      const bool stretched =
          r.fillsMargins && r.cornerRadius() <= 0 && r.strokeWidth <= 0 && axisAligned(m) &&
          (viewport_.w < static_cast<float>(outW_) || viewport_.h < static_cast<float>(outH_));
      Item& it =
          nextItem(o, stretched ? Part::StretchedRect : Part::Rect, m, alpha, stretched ? output : clip);
      it.radius = r.cornerRadius();
      it.strokeWidth = r.strokeWidth;
      it.fillAlpha = r.fillAlpha;
      it.strokeAlpha = r.strokeAlpha;
      it.stroke = r.strokeColor;
      if (stretched) {
        const SDL_FRect rc = stretchedRect(it);
        keep(it, extent(Affine{}, rc.x, rc.y, rc.x + rc.w, rc.y + rc.h, 1));
      } else {
        // Rounded or stroked ones are pictures a little larger than the box.
        const float kx = std::hypot(m.a, m.b), ky = std::hypot(m.c, m.d);
        const float grow = it.radius > 0 || it.strokeWidth > 0
                               ? it.strokeWidth / 2 + 2.0f / std::max(std::min(kx, ky), 1e-3f)
                               : 0;
        keep(it, extent(m, -grow, -grow, it.w + grow, it.h + grow, 2));
      }
      break;
    }
  }
}

bool SdlRenderer::unchanged(const Item& now, const Item& was) const {
  // A new image of a picture held may show a file written again under the same name.
  return now.obj == was.obj && now.looksLike(was) && (now.path.empty() || opened_.count(now.path) == 0);
}

std::vector<PixelRect> SdlRenderer::changedAreas() const {
  std::vector<PixelRect> areas;
  const auto changed = [&](const Item& was, const Item& now) {
    if (unchanged(now, was)) return;
    areas.push_back(was.shown);
    areas.push_back(now.shown);
  };
  // Which object an item draws, and which of its parts.
  struct Key {
    const DisplayObject* obj;
    int part;
    static Key of(const Item& it) { return {it.obj, static_cast<int>(it.part) * 4096 + it.tile}; }
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.obj) ^ (static_cast<size_t>(k.part) * 0x9e3779b97f4a7c15ull);
    }
  };
  // Most frames draw the same objects in the same order: compare them pairwise.
  bool sameObjects = items_.size() == lastItems_.size();
  for (size_t i = 0; sameObjects && i < items_.size(); ++i)
    sameObjects = Key::of(items_[i]) == Key::of(lastItems_[i]);
  if (sameObjects) {
    for (size_t i = 0; i < items_.size(); ++i) changed(lastItems_[i], items_[i]);
    return areas;
  }
  // Otherwise find each object's last appearance. One that came, went, or changed its place in
  // the drawing order changes where it is and where it was.
  std::unordered_map<Key, size_t, KeyHash> before;
  before.reserve(lastItems_.size());
  for (size_t i = 0; i < lastItems_.size(); ++i) before.emplace(Key::of(lastItems_[i]), i);
  std::vector<bool> matched(lastItems_.size(), false);
  size_t latest = 0;  // the highest earlier position met so far
  bool any = false;
  for (const Item& now : items_) {
    auto it = before.find(Key::of(now));
    if (it == before.end()) {
      areas.push_back(now.shown);
      continue;
    }
    const Item& was = lastItems_[it->second];
    matched[it->second] = true;
    if (any && it->second < latest) {
      // Now above something it was below: wherever they overlap changes.
      areas.push_back(was.shown);
      areas.push_back(now.shown);
    } else {
      changed(was, now);
    }
    latest = std::max(latest, it->second);
    any = true;
  }
  for (size_t i = 0; i < lastItems_.size(); ++i)
    if (!matched[i]) areas.push_back(lastItems_[i].shown);
  return areas;
}

bool SdlRenderer::drawsAlikeWhenCut(Item& it) {
  // The software renderer's scaled and turned drawing samples the picture from where the clip
  // begins, so a cut one would not match the same drawn whole. Whole-pixel copies and fills do.
  if (it.cutSafe >= 0) return it.cutSafe == 1;
  bool safe = false;
  SDL_Rect box;
  switch (it.part) {
    case Part::Image:
      safe = copiedWhole(it.m, it.w, it.h, box);
      break;
    case Part::Text: {
      int tw = 0, th = 0, reach = 0;
      safe = !textTexture(it, tw, th, reach) || textBox(it, tw, th, reach, box);
      break;
    }
    case Part::Rect:
      safe = axisAligned(it.m) && it.m.a > 0 && it.m.d > 0;
      break;
    case Part::StretchedRect:
      safe = true;
      break;
    case Part::MarginTile:
      safe = false;
      break;
  }
  it.cutSafe = safe ? 1 : 0;
  return safe;
}

void SdlRenderer::widenForScaledDrawing(std::vector<PixelRect>& areas) {
  // An area that cuts through something drawn scaled or turned takes in all of it, and so on
  // until nothing is cut.
  for (bool grew = true; grew;) {
    grew = false;
    for (PixelRect& a : areas)
      for (Item& it : items_)
        if (overlaps(a, it.shown) && !holds(a, it.shown) && !drawsAlikeWhenCut(it)) {
          a = unite(a, it.shown);
          grew = true;
        }
    if (grew) mergeAreas(areas);
  }
}

void SdlRenderer::setClip(const PixelRect& r) {
  if (r == clip_) return;
  const SDL_Rect c = sdlRect(r);
  SDL_RenderSetClipRect(renderer_, &c);
  clip_ = r;
}

void SdlRenderer::redrawAll() {
  wholeFrame_ = true;
  baseItems_.clear();
}

size_t SdlRenderer::unchangedLead() const {
  size_t n = 0;
  while (n < items_.size() && n < lastItems_.size() && unchanged(items_[n], lastItems_[n])) ++n;
  return n;
}

void SdlRenderer::keepBase(const std::vector<PixelRect>& areas, size_t lead) {
  // The base still shows the bottom of this frame: the same objects looking the same.
  bool valid = base_ && baseItems_.size() <= items_.size() && baseH_ == outH_ && baseW_ == outW_;
  for (size_t i = 0; valid && i < baseItems_.size(); ++i) valid = unchanged(items_[i], baseItems_[i]);
  if (valid && !baseItems_.empty()) {
    baseUsed_ = true;
    return;
  }
  baseUsed_ = false;
  baseItems_.clear();
  // Worth making when nearly all of the output is repainted over many objects that stay as they
  // are (a dimming plate fading in over a still screen): then painting them into it costs little
  // more than painting them anyway. Otherwise let it go.
  long painted = 0;
  for (const PixelRect& a : areas) painted += area(a);
  constexpr size_t kLeastObjects = 8;
  if (lead < kLeastObjects || lead >= items_.size() || painted * 10 < static_cast<long>(outW_) * outH_ * 9) {
    if (base_) SDL_DestroyTexture(base_);
    base_ = nullptr;
    return;
  }
  if (base_ && (baseW_ != outW_ || baseH_ != outH_)) {
    SDL_DestroyTexture(base_);
    base_ = nullptr;
  }
  if (!base_) {
    base_ = keptPicture(renderer_, outW_, outH_);
    if (!base_) return;
    baseW_ = outW_;
    baseH_ = outH_;
  }
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, base_) != 0) {
    SDL_DestroyTexture(base_);
    base_ = nullptr;
    return;
  }
  clip_ = {};
  paintItems(PixelRect{0, 0, outW_, outH_}, 0, lead);
  SDL_SetRenderTarget(renderer_, target);
  clip_ = {};
  baseItems_.assign(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(lead));
  baseUsed_ = true;
}

void SdlRenderer::paint(const PixelRect& area) {
  if (baseUsed_) {
    // The still bottom as the base holds it, then the rest.
    setClip(area);
    const SDL_Rect r = sdlRect(area);
    SDL_RenderCopy(renderer_, base_, &r, &r);
    paintItems(area, baseItems_.size(), items_.size(), false);
    return;
  }
  paintItems(area, 0, items_.size());
}

void SdlRenderer::paintItems(const PixelRect& area, size_t from, size_t to, bool clear) {
  // Black where nothing is drawn, then everything that shows in the area, cut to it.
  setClip(area);
  if (clear) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const SDL_Rect all = sdlRect(area);
    SDL_RenderFillRect(renderer_, &all);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  for (size_t i = from; i < to; ++i) {
    const Item& it = items_[i];
    if (!overlaps(it.shown, area)) continue;
    setClip(intersect(it.clip, area));
    drawItem(it);
    ++objectsDrawn_;
  }
}

void SdlRenderer::drawItem(const Item& it) {
  switch (it.part) {
    case Part::Image:
      drawImage(it);
      break;
    case Part::MarginTile:
      drawMarginTile(it);
      break;
    case Part::Text:
      drawText(it);
      break;
    case Part::Rect:
      drawRect(it);
      break;
    case Part::StretchedRect:
      drawStretchedRect(it);
      break;
  }
}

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
    drawTexture(renderer_, grain_, m, w, h, SDL_Color{alpha, alpha, alpha, alpha}, software_);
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

void SdlRenderer::drawImage(const Item& img) {
  if (img.pending) return;
  const Picture& pic = picture(img.path);
  if (!pic.tex) return;
  drawPicture(img, pic);
  if (img.grain) drawGrain(img.m, img.w, img.h, colorOf(img.tint, img.alpha).a);
}

void SdlRenderer::drawPicture(const Item& img, const Picture& pic) {
  const SDL_Color c = colorOf(img.tint, img.alpha);
  // A photo at full opacity is a plain copy; blending it would only cost time.
  const SDL_BlendMode blend = pic.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  SDL_Rect dst;
  // The software renderer scales slowly on every frame: scale once per size on screen instead.
  if (software_ && pic.readable && copiedWhole(img.m, img.w, img.h, dst)) {
    SDL_Texture* t = pic.tex;
    if (dst.w != pic.w || dst.h != pic.h) {
      const std::string key = keyOf({dst.w, dst.h}, "i|" + img.path);
      int w, h;
      t = cached(key, w, h);
      if (!t) t = prescaled(key, pic, dst.w, dst.h);
    }
    if (t) {
      SDL_SetTextureBlendMode(t, blend);
      copyAt(renderer_, t, dst, c);
      return;
    }
  }
  SDL_SetTextureBlendMode(pic.tex, blend);
  drawTexture(renderer_, pic.tex, img.m, img.w, img.h, c, software_);
}

void SdlRenderer::drawMarginTile(const Item& img) {
  if (img.pending || img.tile < 0 || static_cast<size_t>(img.tile) >= tiles_.size()) return;
  const Picture& pic = picture(img.path);
  if (!pic.tex) return;
  const MarginTile& t = tiles_[static_cast<size_t>(img.tile)];
  float x0, y0, x1, y1;
  img.m.apply(0, 0, x0, y0);
  img.m.apply(img.w, img.h, x1, y1);
  SDL_SetTextureBlendMode(pic.tex, SDL_BLENDMODE_BLEND);
  const SDL_Color c = colorOf(img.tint, img.alpha);
  SDL_SetTextureColorMod(pic.tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(pic.tex, c.a);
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

SDL_FRect SdlRenderer::stretchedRect(const Item& r) const {
  float x0, y0, x1, y1;
  r.m.apply(0, 0, x0, y0);
  r.m.apply(r.w, r.h, x1, y1);
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  // Each side that lies on the content's edge goes on to the window's edge.
  constexpr float kNear = 1.0f;
  if (x0 <= viewport_.x + kNear) x0 = 0;
  if (y0 <= viewport_.y + kNear) y0 = 0;
  if (x1 >= viewport_.x + viewport_.w - kNear) x1 = static_cast<float>(outW_);
  if (y1 >= viewport_.y + viewport_.h - kNear) y1 = static_cast<float>(outH_);
  return SDL_FRect{x0, y0, x1 - x0, y1 - y0};
}

void SdlRenderer::drawStretchedRect(const Item& r) {
  const SDL_Color fill = colorOf(r.tint, r.alpha * static_cast<float>(r.fillAlpha) / 255.0f);
  if (fill.a == 0) return;
  SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
  const SDL_FRect rc = stretchedRect(r);
  SDL_RenderFillRectF(renderer_, &rc);
}

SDL_Texture* SdlRenderer::textTexture(const Item& txt, int& tw, int& th, int& reach) {
  // Glyphs at the output's pixel scale, so they stay sharp however the window is stretched.
  const int px = std::max(1, static_cast<int>(std::lround(txt.size * sy_)));
  const int edge = outlinePixels(txt.outline, sy_);
  // The texture reaches past the letters by the edge, when the edge could be drawn.
  const auto reachOf = [edge](int w, int h) { return w > 2 * edge && h > 2 * edge ? edge : 0; };
  const std::string file = fonts::fileFor(txt.font);
  const std::string key = keyOf({px, edge}, "t|" + file + '\x1f' + txt.text);
  SDL_Texture* t = cached(key, tw, th);
  if (t) {
    reach = reachOf(tw, th);
    return t;
  }
  TTF_Font* font = fonts::open(file, px);
  if (!font) return nullptr;
  // Rendered white; the tint comes from the texture's colour mod.
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, txt.text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  if (edge > 0) {
    // The letters grown by the edge, in black (which no tint changes), with the white letters
    // laid over them.
    TTF_SetFontOutline(font, edge);
    SDL_Surface* dark = TTF_RenderUTF8_Blended(font, txt.text.c_str(), SDL_Color{0, 0, 0, 255});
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
  reach = reachOf(tw, th);
  return remember(key, s);
}

bool SdlRenderer::textBox(const Item& txt, int tw, int th, int reach, SDL_Rect& at) const {
  // The letters' own size, without the edge.
  const int lw = tw - 2 * reach, lh = th - 2 * reach;
  SDL_Rect box;
  if (!axisAligned(txt.m) || !pixelRect(txt.m, 0, 0, txt.w, txt.h, box) || std::abs(box.w - lw) > 2 ||
      std::abs(box.h - lh) > 2)
    return false;
  // Unscaled: one pixel of the texture on one pixel of the screen, centred in the measured box.
  at = SDL_Rect{box.x + (box.w - lw) / 2 - reach, box.y + (box.h - lh) / 2 - reach, tw, th};
  return true;
}

void SdlRenderer::drawText(const Item& txt) {
  int tw = 0, th = 0, reach = 0;
  SDL_Texture* t = textTexture(txt, tw, th, reach);
  if (!t) return;
  const SDL_Color c = colorOf(txt.tint, txt.alpha);
  SDL_Rect at;
  if (textBox(txt, tw, th, reach, at)) {
    copyAt(renderer_, t, at, c);
    return;
  }
  const float g = static_cast<float>(reach) / sy_;  // the edge in the text's own units
  drawTexture(renderer_, t, txt.m * Affine{1, 0, 0, 1, -g, -g}, txt.w + 2 * g, txt.h + 2 * g, c, software_);
}

void SdlRenderer::drawRect(const Item& r) {
  const Affine& m = r.m;
  const float w = r.w, h = r.h, alpha = r.alpha;
  const float fillA = static_cast<float>(r.fillAlpha) / 255.0f;
  const float strokeA = r.strokeWidth > 0 ? static_cast<float>(r.strokeAlpha) / 255.0f : 0.0f;
  if (w <= 0 || h <= 0 || (fillA <= 0 && strokeA <= 0)) return;
  if (r.radius <= 0 && strokeA <= 0) {
    const SDL_Color fill = colorOf(r.tint, alpha * fillA);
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
  const Color fc = r.tint, sc = r.stroke;
  const std::string key = keyOf(
      {pw, ph, std::lround(kx * 1000), std::lround(ky * 1000), std::lround(w * 100), std::lround(h * 100),
       std::lround(r.radius * 100), std::lround(sw * 100), (fc.r << 16) | (fc.g << 8) | fc.b, r.fillAlpha,
       (sc.r << 16) | (sc.g << 8) | sc.b, std::lround(strokeA * 255)},
      "r");
  int tw, th;
  SDL_Texture* t = cached(key, tw, th);
  if (!t) {
    SDL_Surface* s = shapeSurface(pw, ph, kx, ky, grow, w, h, r.radius, sw, fc, fillA, sc, strokeA);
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
  drawTexture(renderer_, t, at, rw, rh, SDL_Color{255, 255, 255, colorOf({}, alpha).a}, software_);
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
    // The software renderer keeps a texture as a surface in the picture's own format: made
    // streaming, it can be read back to pre-scale from, and the decoded surface can go.
    if (software_) {
      pic.tex = SDL_CreateTexture(renderer_, s->format->format, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
      if (pic.tex && SDL_UpdateTexture(pic.tex, nullptr, s->pixels, s->pitch) != 0) {
        SDL_DestroyTexture(pic.tex);
        pic.tex = nullptr;
      }
      pic.readable = pic.tex != nullptr;
    }
    if (!pic.tex) pic.tex = SDL_CreateTextureFromSurface(renderer_, s);
    if (pic.tex) {
      SDL_SetTextureBlendMode(pic.tex, SDL_BLENDMODE_BLEND);
      pic.w = s->w;
      pic.h = s->h;
      pic.bytes = static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4;
    }
    SDL_FreeSurface(s);
  }
  if (!pic.tex)
    spdlog::warn("engine: cannot load image {}: {}", path,
                 decoded.error.empty() ? SDL_GetError() : decoded.error);
  imageBytes_ += pic.bytes;
  return images_[path] = pic;  // a failure is remembered too: one console line per file
}

void SdlRenderer::dropPicture(std::map<std::string, Picture>::iterator it) {
  if (it->second.tex) SDL_DestroyTexture(it->second.tex);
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

SDL_Texture* SdlRenderer::prescaled(const std::string& key, const Picture& pic, int w, int h) {
  // Read in place: locking a software texture hands out its own pixels, nothing is copied.
  SDL_Surface* from = nullptr;
  if (SDL_LockTextureToSurface(pic.tex, nullptr, &from) != 0) return nullptr;
  SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, from->format->format);
  const bool stretched = scaled && SDL_SoftStretchLinear(from, nullptr, scaled, nullptr) == 0;
  SDL_UnlockTexture(pic.tex);
  if (stretched) return remember(key, scaled);
  if (scaled) SDL_FreeSurface(scaled);
  return nullptr;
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

std::vector<uint32_t> SdlRenderer::outputPixels() {
  int w = 0, h = 0;
  realOutputSize(w, h);
  std::vector<uint32_t> px(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)));
  if (px.empty() || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) != 0)
    return {};
  return px;
}

Color SdlRenderer::pixelAt(int x, int y) {
  Uint32 px = 0;
  const SDL_Rect r{x, y, 1, 1};
  int w = 0, h = 0;
  realOutputSize(w, h);
  if (x < 0 || y < 0 || x >= w || y >= h) return Color{0, 0, 0};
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

// Writes pixels read from the output (ARGB, rows of `w`) as PNG or JPEG.
bool writePixels(std::vector<uint32_t>& px, int w, const std::string& file, bool png, int quality) {
  const int h = w > 0 ? static_cast<int>(px.size() / static_cast<size_t>(w)) : 0;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  const bool ok = encodeAndWrite(s, file, png, quality);
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace

RepaintDifference SdlRenderer::checkAgainstWholeRepaint(const Group& stage, const std::string& file) {
  RepaintDifference d;
  std::vector<uint32_t> kept = outputPixels();
  redrawAll();
  drawStage(stage);
  std::vector<uint32_t> whole = outputPixels();
  if (kept.size() != whole.size() || kept.empty()) {
    d.pixels = std::max(kept.size(), whole.size());
    return d;
  }
  const int w = pixelWidth();
  for (size_t i = 0; i < kept.size(); ++i) {
    // The alpha channel is not shown: only the colours count.
    if ((kept[i] & 0xFFFFFFu) == (whole[i] & 0xFFFFFFu)) continue;
    if (d.pixels++ == 0) {
      d.x = static_cast<int>(i % static_cast<size_t>(w));
      d.y = static_cast<int>(i / static_cast<size_t>(w));
    }
  }
  if (d.pixels > 0 && !file.empty()) {
    writePixels(kept, w, file, true, 0);
    const std::string stem = file.ends_with(".png") ? file.substr(0, file.size() - 4) : file;
    writePixels(whole, w, stem + "-whole.png", true, 0);
  }
  return d;
}

bool SdlRenderer::saveOutput(const std::string& file, bool png, int quality) {
  std::vector<uint32_t> px = outputPixels();
  if (px.empty()) {
    spdlog::error("engine: cannot read the screen: {}", SDL_GetError());
    return false;
  }
  return writePixels(px, pixelWidth(), file, png, quality);
}

bool SdlRenderer::savePng(const std::string& file) {
  return saveOutput(file, true, 0);
}

bool SdlRenderer::saveJpeg(const std::string& file, int quality) {
  return saveOutput(file, false, quality);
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
