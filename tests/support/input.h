// Touches and keys as a person gives them, for every fixture: each touch phase and each key is
// delivered in a frame of its own under the virtual clock, positions are content units.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/display.h"
#include "engine/runtime.h"

namespace glimora::testing {

// Members rather than free functions, so a fixture's lambdas capture `this` for them as for any
// other helper of the fixture.
class Input {
 public:
  static constexpr double kFrameMs = 1000.0 / 60.0;

  // Moves the virtual clock on by `ms`, one frame every 1/60 s (the last frame lands exactly).
  void advance(double ms) { engine::runtime().advance(ms); }
  // Runs one frame without moving the clock (delivers queued input and posted work).
  void frame() { engine::runtime().advance(0); }

  void touch(engine::TouchPhase phase, float x, float y, int id = 1) {
    engine::runtime().queueTouch({phase, x, y, id});
    advance(kFrameMs);
  }
  void down(float x, float y, int id = 1) { touch(engine::TouchPhase::Began, x, y, id); }
  void move(float x, float y, int id = 1) { touch(engine::TouchPhase::Moved, x, y, id); }
  void up(float x, float y, int id = 1) { touch(engine::TouchPhase::Ended, x, y, id); }
  void cancelTouch(float x, float y, int id = 1) { touch(engine::TouchPhase::Cancelled, x, y, id); }
  void tap(float x, float y, int id = 1) {
    down(x, y, id);
    up(x, y, id);
  }

  // The centre of what the object covers on screen.
  static std::pair<float, float> centreOf(const engine::DisplayObject& o) {
    const auto b = o.worldBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  // Taps the centre of what the object covers on screen.
  void tapOn(const engine::DisplayObject& obj, int id = 1) {
    const auto [x, y] = centreOf(obj);
    tap(x, y, id);
  }
  void tapOn(const engine::ObjectPtr& obj, int id = 1) {
    ASSERT_TRUE(obj);
    tapOn(*obj, id);
  }
  void tap(const engine::DisplayObject& obj, int id = 1) { tapOn(obj, id); }

  // A finger drag in `steps` moves, one frame each.
  void drag(float x0, float y0, float x1, float y1, int steps = 5, int id = 1) {
    down(x0, y0, id);
    for (int i = 1; i <= steps; ++i) {
      const float k = static_cast<float>(i) / static_cast<float>(steps);
      move(x0 + (x1 - x0) * k, y0 + (y1 - y0) * k, id);
    }
    up(x1, y1, id);
  }

  // A key press (SDL key name) with the text it types, if any.
  void key(const std::string& name, const std::string& text = "") {
    engine::runtime().queueKey({name, text});
    advance(kFrameMs);
  }
};

}  // namespace glimora::testing
