/*
 * Fits the content into an output of any size, maps output pixels back to content units, and lists
 * the mirrored copies that fill the margins. The later steps divide by the viewport's size, which
 * fitViewport() keeps at 1 or more.
 */
#include "engine/viewport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/runtime.h"

namespace engine {

Viewport fitViewport(int outW, int outH, const ViewportMode& mode) {
  const float w = static_cast<float>(std::max(1, outW)), h = static_cast<float>(std::max(1, outH));
  // Written as a negation so that a NaN aspect also fills the whole output.
  if (mode.mode == ScaleMode::Stretch || !(mode.aspect > 0)) return {0, 0, w, h};
  const auto aspect = static_cast<float>(mode.aspect);
  // Whole pixels, so the content's edges stay sharp and the margins even.
  if (w / h > aspect) {
    // A 1000x600 output with aspect 0.5 gives a width of 300 and a left margin of 350.
    const float cw = std::max(1.0f, std::round(h * aspect));
    return {std::floor((w - cw) / 2), 0, cw, h};
  }
  const float ch = std::max(1.0f, std::round(w / aspect));
  return {0, std::floor((h - ch) / 2), w, ch};
}

std::optional<ContentPoint> contentPointAt(const Viewport& vp, float px, float py) {
  if (!vp.contains(px, py)) return std::nullopt;
  return contentPointClamped(vp, px, py);
}

ContentPoint contentPointClamped(const Viewport& vp, float px, float py) {
  const float u = std::clamp((px - vp.x) / vp.w, 0.0f, 1.0f), v = std::clamp((py - vp.y) / vp.h, 0.0f, 1.0f);
  return {u * kContentWidth, v * kContentHeight};
}

std::vector<MarginTile> marginTiles(const Viewport& vp, int outW, int outH) {
  std::vector<MarginTile> out;
  const float w = static_cast<float>(outW), h = static_cast<float>(outH);
  // Copies reach out from the content in both directions of each axis; an odd step is mirrored.
  const int left = static_cast<int>(std::ceil(vp.x / vp.w));
  const int right = static_cast<int>(std::ceil((w - vp.x - vp.w) / vp.w));
  const int up = static_cast<int>(std::ceil(vp.y / vp.h));
  const int down = static_cast<int>(std::ceil((h - vp.y - vp.h) / vp.h));
  for (int j = -up; j <= down; ++j)
    for (int i = -left; i <= right; ++i) {
      if (i == 0 && j == 0) continue;  // the content itself
      out.push_back({vp.x + static_cast<float>(i) * vp.w, vp.y + static_cast<float>(j) * vp.h, vp.w, vp.h,
                     std::abs(i) % 2 == 1, std::abs(j) % 2 == 1});
    }
  return out;
}

}  // namespace engine
