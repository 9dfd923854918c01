// Tweens, one-shot delayed calls and the pool of named timers. All run off the engine clock
// (milliseconds), ticked by the frame loop: timers first, then tweens. Work added while a pass
// runs waits for the next frame; cancelling marks and the pass purges afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display.h"

namespace engine {

enum class Easing { Linear, InQuad, OutQuad, InOutQuad, OutExpo, OutBack, OutBounce, OutElastic };
// Pure easing curve: t in [0,1] -> progress (0 at 0, 1 at 1; back/elastic overshoot in between).
double ease(Easing e, double t);

using TweenId = uint64_t;

struct TweenParams {
  double time = 500;  // ms
  double delay = 0;   // ms
  Easing easing = Easing::Linear;
  std::optional<float> x{}, y{}, xScale{}, yScale{}, rotation{},
      alpha{};                         // targets; unset ones are left alone
  std::function<void()> onComplete{};  // not called when cancelled or when the object was removed
};

// Tweens `obj` from its current values (read when the delay has passed) to the targets.
TweenId tweenTo(const ObjectPtr& obj, TweenParams p);
// Tweens from the given values to the object's current ones (sets the start values at once).
TweenId tweenFrom(const ObjectPtr& obj, TweenParams p);
void cancelTween(TweenId id);
void cancelTweens(const DisplayObject* obj);  // all tweens of one object
size_t activeTweenCount();

// One-shot delayed call; not part of the named pool, so pool cancellation leaves it alone.
void performWithDelay(double ms, std::function<void()> fn);

using TimerId = uint64_t;
// The pool of named timers. `iterations` 1 = one-shot, 0 = forever.
class TimerPool {
 public:
  TimerId add(const std::string& name, double ms, std::function<void()> fn, int iterations = 1);
  bool cancel(const std::string& name);  // every timer with that name
  bool cancel(TimerId id);
  void cancelAll();
  bool has(const std::string& name) const;
  size_t size() const;
};
TimerPool& timerPool();

}  // namespace engine
