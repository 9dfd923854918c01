#include "engine/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/fonts.h"
#include "engine/internal.h"
#include "engine/runtime.h"

namespace engine {

using detail::Affine;

struct SdlRenderer::Frame {
  Affine m;          // object coordinates -> output pixels
  float alpha = 1;   // effective opacity of the parent chain
  SDL_Rect clip{};   // current clip in pixels
  bool clipped = false;
};

namespace {

constexpr size_t kTextCacheSoftLimit = 512;
constexpr uint64_t kTextCacheKeepFrames = 120;

bool axisAligned(const Affine& m) { return std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f; }

SDL_Color colorOf(Color c, float alpha) {
  return SDL_Color{c.r, c.g, c.b, static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f)};
}

SDL_Vertex vertex(const Affine& m, float x, float y, SDL_Color c, float u = 0, float v = 0) {
  SDL_Vertex out;
  m.apply(x, y, out.position.x, out.position.y);
  out.color = c;
  out.tex_coord = {u, v};
  return out;
}

// Outline of a (rounded) rectangle grown by `grow` on every side; always 4 * (n + 1) points so
// that an outer and an inner outline pair up into a stroke ring.
std::vector<SDL_FPoint> outline(float w, float h, float r, float grow, int n) {
  std::vector<SDL_FPoint> pts;
  pts.reserve(static_cast<size_t>(4 * (n + 1)));
  const float rr = std::max(0.0f, r + grow);
  const float x0 = -grow, y0 = -grow, x1 = w + grow, y1 = h + grow;
  // corner centres, clockwise from top-left; each arc runs a quarter turn
  const float cxs[4] = {x0 + rr, x1 - rr, x1 - rr, x0 + rr};
  const float cys[4] = {y0 + rr, y0 + rr, y1 - rr, y1 - rr};
  const float pi = std::numbers::pi_v<float>;
  for (int c = 0; c < 4; ++c) {
    const float start = pi + static_cast<float>(c) * pi / 2;
    for (int i = 0; i <= n; ++i) {
      const float a = start + (pi / 2) * static_cast<float>(i) / static_cast<float>(n);
      pts.push_back({cxs[c] + rr * std::cos(a), cys[c] + rr * std::sin(a)});
    }
  }
  return pts;
}

void fillPolygon(SDL_Renderer* r, const Affine& m, const std::vector<SDL_FPoint>& pts, SDL_Color c) {
  if (pts.size() < 3) return;
  std::vector<SDL_Vertex> v;
  v.reserve(pts.size());
  for (auto& p : pts) v.push_back(vertex(m, p.x, p.y, c));
  std::vector<int> idx;
  idx.reserve((pts.size() - 2) * 3);
  for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
  SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void fillRing(SDL_Renderer* r, const Affine& m, const std::vector<SDL_FPoint>& outer,
              const std::vector<SDL_FPoint>& inner, SDL_Color c) {
  const int n = static_cast<int>(std::min(outer.size(), inner.size()));
  if (n < 3) return;
  std::vector<SDL_Vertex> v;
  v.reserve(static_cast<size_t>(2 * n));
  for (int i = 0; i < n; ++i) {
    v.push_back(vertex(m, outer[static_cast<size_t>(i)].x, outer[static_cast<size_t>(i)].y, c));
    v.push_back(vertex(m, inner[static_cast<size_t>(i)].x, inner[static_cast<size_t>(i)].y, c));
  }
  std::vector<int> idx;
  idx.reserve(static_cast<size_t>(6 * n));
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    idx.insert(idx.end(), {2 * i, 2 * j, 2 * i + 1, 2 * i + 1, 2 * j, 2 * j + 1});
  }
  SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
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
  // Rotated (or sheared by the per-axis stretch): a textured quad.
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  const SDL_Vertex v[4] = {vertex(m, 0, 0, c, 0, 0), vertex(m, w, 0, c, 1, 0), vertex(m, w, h, c, 1, 1),
                           vertex(m, 0, h, c, 0, 1)};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r, tex, v, 4, idx, 6);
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

}  // namespace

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
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  return out;
}

std::unique_ptr<SdlRenderer> SdlRenderer::offscreen(int w, int h) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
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
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  return out;
}

SdlRenderer::~SdlRenderer() {
  if (runtime().renderer() == this) runtime().setRenderer(nullptr);
  for (auto& [k, t] : images_)
    if (t) SDL_DestroyTexture(t);
  for (auto& [k, e] : texts_)
    if (e.tex) SDL_DestroyTexture(e.tex);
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

void SdlRenderer::present() { SDL_RenderPresent(renderer_); }

void SdlRenderer::drawStage(const Group& stage) {
  ++frameNo_;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  sx_ = static_cast<float>(w) / kContentWidth;
  sy_ = static_cast<float>(h) / kContentHeight;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  Frame f;
  f.m = Affine{sx_, 0, 0, sy_, 0, 0};
  f.clip = SDL_Rect{0, 0, w, h};
  drawObject(stage, f);
  SDL_RenderSetClipRect(renderer_, nullptr);

  // Forget text textures that have not been shown for a while.
  if (texts_.size() > kTextCacheSoftLimit) {
    for (auto it = texts_.begin(); it != texts_.end();) {
      if (it->second.used + kTextCacheKeepFrames < frameNo_) {
        SDL_DestroyTexture(it->second.tex);
        it = texts_.erase(it);
      } else {
        ++it;
      }
    }
  }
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
      if (SDL_Texture* t = imageTexture(img.resolvedPath()))
        drawTexture(renderer_, t, f.m, img.width(), img.height(), colorOf(img.fillColor(), alpha));
      break;
    }
    case Kind::Text: {
      const auto& txt = static_cast<const Text&>(o);
      if (txt.text().empty()) break;
      const int px = std::max(1, static_cast<int>(std::lround(txt.size() * sy_)));
      int tw = 0, th = 0;
      if (SDL_Texture* t = textTexture(txt, px, tw, th))
        drawTexture(renderer_, t, f.m, txt.width(), txt.height(), colorOf(txt.fillColor(), alpha));
      break;
    }
    case Kind::Rect: {
      const auto& r = static_cast<const Rect&>(o);
      const float w = r.width(), h = r.height();
      const SDL_Color fill = colorOf(r.fillColor(), alpha * static_cast<float>(r.fillAlpha) / 255.0f);
      const float pxRadius = r.cornerRadius() * std::max(sx_, sy_);
      const int n = std::clamp(static_cast<int>(pxRadius / 2), 3, 16);
      if (fill.a > 0) {
        if (r.cornerRadius() <= 0 && axisAligned(f.m)) {
          float x0, y0, x1, y1;
          f.m.apply(0, 0, x0, y0);
          f.m.apply(w, h, x1, y1);
          const SDL_FRect rc{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
          SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
          SDL_RenderFillRectF(renderer_, &rc);
        } else {
          fillPolygon(renderer_, f.m, outline(w, h, r.cornerRadius(), 0, r.cornerRadius() > 0 ? n : 1), fill);
        }
      }
      if (r.strokeWidth > 0) {
        const SDL_Color sc = colorOf(r.strokeColor, alpha * static_cast<float>(r.strokeAlpha) / 255.0f);
        if (sc.a > 0) {
          const int k = r.cornerRadius() > 0 ? n : 1;
          const float half = r.strokeWidth / 2;
          fillRing(renderer_, f.m, outline(w, h, r.cornerRadius(), half, k), outline(w, h, r.cornerRadius(), -half, k),
                   sc);
        }
      }
      break;
    }
  }
}

SDL_Texture* SdlRenderer::imageTexture(const std::string& path) {
  if (auto it = images_.find(path); it != images_.end()) return it->second;
  SDL_Texture* t = IMG_LoadTexture(renderer_, path.c_str());
  if (!t)
    spdlog::warn("engine: cannot load image {}: {}", path, IMG_GetError());
  else
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  images_[path] = t;  // a failure is remembered too: one console line per file
  return t;
}

SDL_Texture* SdlRenderer::textTexture(const Text& txt, int px, int& tw, int& th) {
  const std::string file = fonts::fileFor(txt.font());
  std::string key = file;
  key += '\x1f';
  key += std::to_string(px);
  key += '\x1f';
  key += txt.text();
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.used = frameNo_;
    tw = it->second.w;
    th = it->second.h;
    return it->second.tex;
  }
  TTF_Font* font = fonts::open(file, px);
  if (!font) return nullptr;
  // Rendered white; the tint comes from the texture's colour mod.
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, txt.text().c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  tw = s->w;
  th = s->h;
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  texts_[key] = TextEntry{t, tw, th, frameNo_};
  return t;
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

bool SdlRenderer::savePng(const std::string& file) {
  SDL_Surface* s = readPixels();
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
  if (!ok) spdlog::error("engine: cannot save {}: {}", file, IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

bool SdlRenderer::saveJpeg(const std::string& file, int quality) {
  SDL_Surface* s = readPixels();
  if (!s) return false;
  const bool ok = IMG_SaveJPG(s, file.c_str(), quality) == 0;
  if (!ok) spdlog::error("engine: cannot save {}: {}", file, IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

namespace {
std::unique_ptr<SdlRenderer>& shotRenderer() {
  static std::unique_ptr<SdlRenderer> r;
  return r;
}
}  // namespace

bool saveContentPng(const std::string& file, int scale) {
  scale = std::clamp(scale, 1, 8);
  const int w = static_cast<int>(kContentWidth) * scale, h = static_cast<int>(kContentHeight) * scale;
  auto& r = shotRenderer();
  if (!r || r->pixelWidth() != w || r->pixelHeight() != h) r = SdlRenderer::offscreen(w, h);
  if (!r) return false;
  r->drawStage(*runtime().stage());
  return r->savePng(file);
}

void releaseScreenshotRenderer() { shotRenderer().reset(); }

}  // namespace engine
