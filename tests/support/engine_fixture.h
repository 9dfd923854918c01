// A test that plays like a person: a fresh engine runtime under a virtual clock, touches in
// content units and the same stage dump the scenario scripts write.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/animation.h"
#include "engine/display.h"
#include "engine/dump.h"
#include "engine/runtime.h"

class EngineFixture : public ::testing::Test {
 protected:
  static constexpr double kFrameMs = 1000.0 / 60.0;

  void SetUp() override { engine::runtime().reset(); }
  void TearDown() override { engine::runtime().reset(); }

  engine::Runtime& rt() { return engine::runtime(); }
  engine::GroupPtr stage() { return engine::runtime().stage(); }
  double now() { return engine::runtime().now(); }

  // Moves the virtual clock on by `ms`, one frame every 1/60 s (the last frame lands exactly).
  void advance(double ms) { engine::runtime().advance(ms); }
  // Runs one frame without moving the clock (delivers queued input and posted work).
  void frame() { engine::runtime().advance(0); }

  // Each touch phase is delivered in a frame of its own, as a finger would.
  void down(float x, float y, int id = 1) { touch(engine::TouchPhase::Began, x, y, id); }
  void move(float x, float y, int id = 1) { touch(engine::TouchPhase::Moved, x, y, id); }
  void up(float x, float y, int id = 1) { touch(engine::TouchPhase::Ended, x, y, id); }
  void cancelTouch(float x, float y, int id = 1) { touch(engine::TouchPhase::Cancelled, x, y, id); }
  void tap(float x, float y, int id = 1) {
    down(x, y, id);
    up(x, y, id);
  }
  // Taps the centre of what the object covers on screen.
  void tapOn(const engine::DisplayObject& obj, int id = 1) {
    const auto b = obj.worldBounds();
    tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, id);
  }
  // A finger drag in `steps` moves, one frame each.
  void drag(float x0, float y0, float x1, float y1, int steps = 5, int id = 1) {
    down(x0, y0, id);
    for (int i = 1; i <= steps; ++i) {
      const float k = static_cast<float>(i) / static_cast<float>(steps);
      move(x0 + (x1 - x0) * k, y0 + (y1 - y0) * k, id);
    }
    up(x1, y1, id);
  }
  void key(const std::string& name, const std::string& text = "") {
    engine::runtime().queueKey({name, text});
    advance(kFrameMs);
  }

  nlohmann::ordered_json dump() { return engine::dumpStage(); }
  // The first visible object in the dump with this name (or text), if any.
  std::optional<nlohmann::ordered_json> findNamed(const std::string& name) { return findBy("name", name); }
  std::optional<nlohmann::ordered_json> findText(const std::string& text) { return findBy("text", text); }

 private:
  void touch(engine::TouchPhase phase, float x, float y, int id) {
    engine::runtime().queueTouch({phase, x, y, id});
    advance(kFrameMs);
  }
  std::optional<nlohmann::ordered_json> findBy(const char* field, const std::string& value) {
    const auto d = dump();  // kept alive for the loop: a temporary's member would dangle
    for (const auto& o : d["objects"])
      if (o.contains(field) && o[field] == value) return o;
    return std::nullopt;
  }
};
