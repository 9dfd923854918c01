// Press feedback, the one way every control of the game answers a finger: it sinks while the
// finger is down, comes back up on any other phase, and fires when the finger is lifted over it.
// A finger lifted elsewhere has changed its mind: the control comes back up and does nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/display.h"

namespace glimora {

struct PressOptions {
  float depth = 1;                  // how far the control sinks
  std::function<void()> action{};   // on a lift over the control
  bool rePressable = false;         // false: the control fires once and ignores every later touch
  std::function<bool()> enabled{};  // while false the control neither sinks nor fires (unset: always)
  // The look of the pressed state besides (or, with movesControl false, instead of) sinking the
  // control itself: a tint, or images moved inside it. Called with true on the press, false after.
  std::function<void(bool down)> onSink{};
  bool movesControl = true;
};

// Answers one touch event of a control with `options`. The control's resting y is taken at its
// first touch (or when makePressable installed it). Always consumes the touch.
bool pressFeedback(const engine::TouchEvent& event, const PressOptions& options);

// Installs press feedback on `control` as its touch listener; its resting y is its y now.
void makePressable(const engine::ObjectPtr& control, PressOptions options);

// The short form most controls use: sinks by `depth`, runs `action` on a lift over the target.
bool touchPop(const engine::TouchEvent& event, float depth = 1, const std::function<void()>& action = {},
              bool rePressable = false);

// What press feedback remembers of an object: its resting y and whether it has fired for good.
struct PressState {
  std::optional<float> yy;
  bool pressed = false;
};
// The press table: what press feedback remembers, by object. A part of the run state.
struct PressEntry {
  std::weak_ptr<const engine::DisplayObject> owner;  // guards against a new object at a reused address
  PressState state;
};
using PressTable = std::unordered_map<const engine::DisplayObject*, PressEntry>;
PressTable& pressTable();

// The state of `obj`, or nothing when it was never touched.
std::optional<PressState> pressState(const engine::DisplayObject* obj);
// Makes a fired, non-re-pressable object pressable again.
void clearPressed(const engine::DisplayObject* obj);

}  // namespace glimora
