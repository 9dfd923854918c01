// Engine-private glue between the scene graph, the animation passes and the runtime.
// Not for game code: everything here may change.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::detail {

// Something visible changed outside the per-frame passes (insert, remove, text change).
void markDirty();

// Animation passes, called by the frame loop in this order.
// Each returns true when it did something (so the frame must be drawn).
bool tickTimers(double nowMs);
bool tickTweens(double nowMs);
void resetAnimation();
// Milliseconds from `nowMs` until the earliest pending timer; negative when none is pending.
double nextTimerDue(double nowMs);

// Resolves a resource path (relative to the resource directory unless absolute).
std::filesystem::path resolveResource(const std::string& path);

// An image showing this picture (its resolved path) left the stage: renderers may let it go.
void pictureReleased(const std::string& resolvedPath);
// A new image of this picture was made: a renderer that holds it looks again whether the file
// changed since (a download written over it) before drawing it next.
void pictureOpened(const std::string& resolvedPath);

// The film grain tile: side x side ARGB pixels of grey 128 + n at alpha 128, n a small noise
// around zero. Drawn multiplied, a pixel keeps (255 + n) / 255 of each channel: the grain is
// plainest in a picture's light parts and fades in its flat dark fills, and a white fill keeps its
// white but for the darker grains. The same seed gives the same tile.
constexpr int kGrainSide = 256;
std::vector<uint32_t> grainTile(int side, uint32_t seed);

}  // namespace engine::detail

namespace engine {
class DisplayObject;
}

namespace engine::detail {

// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  void apply(float x, float y, float& ox, float& oy) const {
    ox = a * x + c * y + tx;
    oy = b * x + d * y + ty;
  }
  bool invert(Affine& out) const;
};

// Maps the object's own coordinates (0..width, 0..height for leaves; children's coordinates for
// groups) into its parent's coordinates, and into the stage's (content units).
Affine localTransform(const DisplayObject& o);
Affine worldTransform(const DisplayObject& o);

}  // namespace engine::detail
