// Where the content area lies in the output. On a phone the content is stretched to the whole
// screen, each axis by its own factor. In a desktop window, whose shape the player chooses, the
// content keeps the device's shape: it is shown at the largest size that fits, centred, and the
// margins beside it are filled with mirrored copies of the backdrop picture, so the picture
// continues past the content's edges instead of ending in black bars.
#pragma once

#include <optional>
#include <vector>

namespace engine {

enum class ScaleMode {
  Stretch,    // the content fills the output, each axis stretched by its own factor
  Letterbox,  // the content keeps `aspect`, centred at the largest size that fits
};

struct ViewportMode {
  ScaleMode mode = ScaleMode::Stretch;
  double aspect = 320.0 / 568.0;  // width / height of the device, for Letterbox
};

// The content's rectangle in output pixels.
struct Viewport {
  float x = 0, y = 0, w = 1, h = 1;
  bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct ContentPoint {
  float x = 0, y = 0;  // content units
};

// The content's rectangle in an output of outW x outH pixels.
Viewport fitViewport(int outW, int outH, const ViewportMode& mode);

// The content point under output pixel (px, py); nothing in the margins beside the content.
std::optional<ContentPoint> contentPointAt(const Viewport& vp, float px, float py);
// The same, but a point in the margins is moved to the content's nearest edge (a drag that
// leaves the content goes on along its edge).
ContentPoint contentPointClamped(const Viewport& vp, float px, float py);

// One mirrored copy of the content-sized backdrop in the margins: where it lies in output
// pixels and whether it is flipped, so that each copy meets its neighbour edge to edge.
struct MarginTile {
  float x = 0, y = 0, w = 0, h = 0;
  bool flipX = false, flipY = false;
};
// The copies that cover the margins of an outW x outH output (none when the content fills it).
std::vector<MarginTile> marginTiles(const Viewport& vp, int outW, int outH);

}  // namespace engine
