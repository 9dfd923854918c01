// Buttons, pops and fades, and the plates that swallow touches.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/animation.h"
#include "engine/display.h"
#include "ui/press_feedback.h"

namespace glimora {

// ---------------------------------------------------------------- buttons
struct ButtonParams {
  std::string txt = " ";
  float txtSize = 62;
  engine::Color color{0, 0, 0};
  engine::Color bgcolor{255, 255, 255};
  std::function<void()> func{};
  bool rePressable = false;
  float xWholeScaler = 1, yWholeScaler = 1;
};
// A wide boxed caption in capitals; callers scale it down (0.3 to 0.5). Its listener passes the
// touch on to what lies beneath, but the button still gets the rest of a touch it saw begin.
engine::GroupPtr createButton(const ButtonParams& p = {});

struct TextButtonParams {
  std::string txt = " ";
  float txtSize = 20;
  std::function<void()> func{};
  bool rePressable = false;
};
// A plain, half-faded black text centred on the group's origin.
engine::GroupPtr createTextButton(const TextButtonParams& p = {});

// The picture at `path`, or a plain plate of `fallback` colour of the same size while the art is
// missing, so that layout and touches stay the same either way.
engine::ObjectPtr artOrPlate(const std::string& path, float width, float height, engine::Color fallback);

// ---------------------------------------------------------------- pops and fades
// Pops the object in from 0.2 of its size (800 ms, elastic). With a delay the pop waits on the
// named-timer pool, so cancelling the pool drops it; an object removed meanwhile is left alone.
void popEffect(const engine::ObjectPtr& obj, std::optional<double> delayMs = {});

// Fades from `from` to `to` over `ms`; returns the tween so the caller can cancel it.
engine::TweenId animateAlpha(const engine::ObjectPtr& obj, double ms = 200, float to = 1, float from = 0);

// ---------------------------------------------------------------- touch plates
// An invisible full-screen rectangle that swallows every touch; callers often give it a black
// fill at opacity 0.6 to darken the screen under a panel.
std::shared_ptr<engine::Rect> createTouchCancelPlate();

// The touch lock: while deactivated, a plate over everything swallows all touches.
struct TouchLock {
  std::shared_ptr<engine::Rect> plate;
  void activate();    // removes the plate, if any
  void deactivate();  // puts up a fresh plate, replacing an earlier one
};
extern TouchLock& touch;  // a part of the run state

}  // namespace glimora
