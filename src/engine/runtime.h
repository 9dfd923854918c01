// The engine runtime: clock, frame loop, stage and touch dispatch, renderer hookup.
// One event thread. Per frame, in this fixed order: input events, posted completions (network),
// delayed calls and named timers, tweens, draw. Drawing happens only when something happened in
// the frame or an animation runs, so an idle screen costs next to nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"

namespace engine {

constexpr float kContentWidth = 320;
constexpr float kContentHeight = 568;

struct RawTouch {
  TouchPhase phase = TouchPhase::Began;
  float x = 0, y = 0;  // content units
  int id = 1;
};

// A key press has its key's name and no text; typed text (one character) has no key name. A
// test or script may send both in one event.
struct KeyEvent {
  std::string key{};   // SDL key name: "A", "Backspace", "Escape", "Return", ...
  std::string text{};  // one typed character in UTF-8, or empty
};

// Where a new key handler goes: after the others, or before all of them (a modal panel that
// must see every key before the screens beneath it).
enum class KeyOrder { Last, First };

class Renderer;  // desktop: SDL renderer; headless: software; tests: none

class Runtime {
 public:
  // The root of everything drawn (children drawn in insertion order).
  GroupPtr stage() const;
  double now() const;  // ms since start (virtual in headless runs and tests)

  // Queues work from any thread; runs on the event thread in the next frame's completion step.
  void post(std::function<void()> fn);
  void queueTouch(RawTouch t);
  void queueKey(KeyEvent k);
  // Key handlers are called in order until one returns true: in registration order, except that
  // each one added with KeyOrder::First goes before every earlier one. A handler that takes typed
  // text says when with `takesText`; while one of them answers true, the desktop turns its text
  // input on (which knows the keyboard layout, dead keys and compose).
  int addKeyHandler(std::function<bool(const KeyEvent&)> h, std::function<bool()> takesText = {},
                    KeyOrder order = KeyOrder::Last);
  void removeKeyHandler(int id);
  // True while some key handler takes typed text.
  bool wantsText() const;

  // Focus: routes the rest of touch `id` to `obj`. Called by the engine when an object consumes
  // "began"; a scroll view calls takeFocus to take over (the old owner gets "cancelled").
  void setFocus(int touchId, DisplayObject* obj);
  void takeFocus(int touchId, DisplayObject* newOwner, const TouchEvent& at);
  DisplayObject* focus(int touchId) const;

  // Runs one frame at time `nowMs` (must not go backwards).
  void frame(double nowMs);
  // Virtual time: runs frames every 1000/60 ms up to now()+ms (tests, headless scripts).
  void advance(double ms);
  bool needsRedraw() const;
  int framesDrawn() const;

  void setRenderer(Renderer* r);
  Renderer* renderer() const;

  // Drops the stage, timers, tweens, queued work: a fresh runtime for the next test.
  void reset();

  // Asks for a redraw in the next frame (for changes made outside events, timers and tweens).
  void invalidate();
  // True while tweens run or input/posted work waits: the loop must keep ticking at 60 fps.
  bool busy() const;
  // Milliseconds until the next timer is due; negative when no timer is pending.
  double msUntilNextTimer() const;
  // Called (from any thread) when work is posted or input queued, so a sleeping loop wakes up.
  void setWakeHandler(std::function<void()> wake);
  // Ends every touch in progress with "cancelled" (the app lost focus, a script said `cancel`).
  void cancelAllTouches();
};

Runtime& runtime();

}  // namespace engine
