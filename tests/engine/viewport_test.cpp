// Where the content lies in a window of any shape, and which window pixels belong to it.
#include "engine/viewport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::ScaleMode;
using engine::Viewport;
using engine::ViewportMode;

constexpr ViewportMode kLetterbox{ScaleMode::Letterbox, 320.0 / 568.0};

TEST(Viewport, KeepsTheDevicesShapeAtTheLargestSizeThatFits) {
  struct Case {
    int w, h;
    ViewportMode mode;
    Viewport want;
  };
  const Case cases[] = {
      {640, 1136, kLetterbox, {0, 0, 640, 1136}},   // the device's own shape fills it
      {1280, 720, kLetterbox, {437, 0, 406, 720}},  // wide: margins left and right
      {1280, 300, kLetterbox, {555, 0, 169, 300}},  // very wide
      {768, 1024, kLetterbox, {95, 0, 577, 1024}},  // a tablet-shaped window
      {320, 1000, kLetterbox, {0, 216, 320, 568}},  // taller than the device: above and below
      {1200, 1000, {ScaleMode::Letterbox, 0.75}, {225, 0, 750, 1000}},  // a tablet device
      {1280, 720, {ScaleMode::Stretch}, {0, 0, 1280, 720}},             // a phone: stretched
  };
  for (const auto& c : cases) {
    const Viewport v = engine::fitViewport(c.w, c.h, c.mode);
    EXPECT_EQ(v.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(v.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(v.w, c.want.w) << c.w << "x" << c.h;
    EXPECT_EQ(v.h, c.want.h) << c.w << "x" << c.h;
    if (c.mode.mode == ScaleMode::Letterbox) {  // undistorted, to the pixel
      EXPECT_NEAR(v.w, v.h * static_cast<float>(c.mode.aspect), 1.0f) << c.w << "x" << c.h;
    }
  }
}

TEST(Viewport, MapsWindowPixelsToContentAndNothingBesideIt) {
  const Viewport v = engine::fitViewport(1280, 720, kLetterbox);  // 437..843 across
  struct Case {
    float px, py;
    bool inside;
    float x, y;  // content units, when inside
  };
  const Case cases[] = {
      {100, 360, false, 0, 0},                // the left margin
      {1200, 360, false, 0, 0},               // the right margin
      {436.5f, 700, false, 0, 0},             // just beside the content's bottom-left corner
      {437.5f, 719.5f, true, 0.39f, 567.6f},  // the content's bottom-left corner pixel
      {640, 360, true, 160, 284},             // the middle
      {842.5f, 0.5f, true, 319.6f, 0.39f},    // the top-right corner pixel
  };
  for (const auto& c : cases) {
    const auto p = engine::contentPointAt(v, c.px, c.py);
    ASSERT_EQ(p.has_value(), c.inside) << c.px << "," << c.py;
    if (!p) continue;
    EXPECT_NEAR(p->x, c.x, 0.1f) << c.px << "," << c.py;
    EXPECT_NEAR(p->y, c.y, 0.1f) << c.px << "," << c.py;
  }
  // A drag that leaves the content goes on along its edge.
  const auto edge = engine::contentPointClamped(v, 10, 900);
  EXPECT_EQ(edge.x, 0);
  EXPECT_EQ(edge.y, 568);
}

TEST(Viewport, MirroredCopiesCoverTheMarginsEdgeToEdge) {
  struct Case {
    int w, h;
  };
  for (const Case c : {Case{1280, 720}, Case{1280, 300}, Case{320, 1000}, Case{3000, 400}, Case{640, 1136}}) {
    const Viewport v = engine::fitViewport(c.w, c.h, kLetterbox);
    const auto tiles = engine::marginTiles(v, c.w, c.h);
    if (v.w == static_cast<float>(c.w) && v.h == static_cast<float>(c.h)) {
      EXPECT_TRUE(tiles.empty());
      continue;
    }
    // Every pixel of the window lies in the content or in exactly one copy.
    for (int py = 0; py < c.h; py += 7)
      for (int px = 0; px < c.w; px += 7) {
        const float x = static_cast<float>(px) + 0.5f, y = static_cast<float>(py) + 0.5f;
        int covered = v.contains(x, y) ? 1 : 0;
        for (const auto& t : tiles) covered += x >= t.x && x < t.x + t.w && y >= t.y && y < t.y + t.h;
        ASSERT_EQ(covered, 1) << c.w << "x" << c.h << " at " << px << "," << py;
      }
    // A copy next to the content is its mirror image, so the picture meets itself at the edge;
    // one further out is mirrored back.
    for (const auto& t : tiles) {
      const int i = static_cast<int>(std::lround((t.x - v.x) / v.w)),
                j = static_cast<int>(std::lround((t.y - v.y) / v.h));
      EXPECT_EQ(t.flipX, i % 2 != 0);
      EXPECT_EQ(t.flipY, j % 2 != 0);
    }
  }
}

}  // namespace
