/*
 * Keeps the running tweens and timers in one shared state and advances them when the tick
 * functions are called with the current clock time. Adding work appends to a list, and cancelling
 * only sets a dead flag, because a callback may do either while a pass is walking that list. Each
 * tick pass runs what is due and then erases the dead entries. Tweens hold their object weakly, so
 * an object that has been released or removed ends its tweens at the next pass without a
 * completion call.
 */
#include "engine/animation.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <vector>

#include "engine/internal.h"
#include "engine/runtime.h"

namespace engine {

double ease(Easing e, double t) {
  // Every curve starts exactly at 0 and lands exactly on 1, whatever the library's rounding.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  using E = tweeny::easing;
  // The library's curves take their position as a float and run here from 0 to 1, so the result is
  // the progress itself: InQuad at 0.5 gives 0.25.
  const float p = static_cast<float>(t);
  switch (e) {
    case Easing::Linear:
      return t;
    case Easing::InQuad:
      return E::quadraticIn.run(p, 0.0, 1.0);
    case Easing::OutQuad:
      return E::quadraticOut.run(p, 0.0, 1.0);
    case Easing::InOutQuad:
      return E::quadraticInOut.run(p, 0.0, 1.0);
    case Easing::OutExpo:
      return E::exponentialOut.run(p, 0.0, 1.0);
    case Easing::OutBack:
      return E::backOut.run(p, 0.0, 1.0);
    case Easing::OutBounce:
      return E::bounceOut.run(p, 0.0, 1.0);
    case Easing::OutElastic:
      return E::elasticOut.run(p, 0.0, 1.0);
  }
  return t;
}

namespace {

// Absorbs rounding in the clock: a timer due at 100 already fires at 99.9999995 instead of waiting
// one more frame.
constexpr double kEps = 1e-6;

// ------------------------------------------------------------------ tweens

enum Prop { PX, PY, PXScale, PYScale, PRotation, PAlpha, PCount };

// Maps a Prop index to the object's own member, so loops can treat the properties alike. Writing
// through the reference marks nothing dirty; tweenFrom does that itself, and tickTweens reports
// through its return value.
float& field(DisplayObject& o, int p) {
  switch (p) {
    case PX:
      return o.x;
    case PY:
      return o.y;
    case PXScale:
      return o.xScale;
    case PYScale:
      return o.yScale;
    case PRotation:
      return o.rotation;
    default:
      return o.alpha;
  }
}

struct Tween {
  TweenId id = 0;
  std::weak_ptr<DisplayObject> target;
  // Only compared as an address by cancelTweens, never followed; access to the object goes through
  // the weak pointer.
  const DisplayObject* raw = nullptr;
  // The start is an absolute clock time with the delay already added; the time is the duration.
  double start = 0, time = 0;
  Easing easing = Easing::Linear;
  // An unset target means the property is not animated. A start value exists for each set target
  // once the tween has started.
  std::optional<float> to[PCount], from[PCount];
  bool started = false, dead = false;
  std::function<void()> onComplete;
};

struct Timer {
  TimerId id = 0;
  std::string name;
  // False for performWithDelay, which is how the pool's functions know to pass over those timers.
  bool pooled = false;
  double due = 0, interval = 0;
  int remaining = 1;  // 0 = forever
  bool dead = false;
  std::function<void()> fn;
};

struct State {
  std::vector<std::shared_ptr<Tween>> tweens;
  std::vector<std::shared_ptr<Timer>> timers;
  // Shared by tweens and timers and begins at 1, so 0 can stand for "no tween".
  uint64_t nextId = 1;
};

State& st() {
  static State s;
  return s;
}

void targetsOf(const TweenParams& p, std::optional<float> (&to)[PCount]) {
  to[PX] = p.x;
  to[PY] = p.y;
  to[PXScale] = p.xScale;
  to[PYScale] = p.yScale;
  to[PRotation] = p.rotation;
  to[PAlpha] = p.alpha;
}

// Takes the callback out of the caller's parameters but leaves the targets there, so targetsOf can
// still read them afterwards. Negative delays and durations count as 0.
std::shared_ptr<Tween> makeTween(const ObjectPtr& obj, TweenParams& p) {
  auto tw = std::make_shared<Tween>();
  tw->id = st().nextId++;
  tw->target = obj;
  tw->raw = obj.get();
  tw->start = runtime().now() + std::max(0.0, p.delay);
  tw->time = std::max(0.0, p.time);
  tw->easing = p.easing;
  tw->onComplete = std::move(p.onComplete);
  return tw;
}

TimerId addTimer(std::string name, bool pooled, double ms, std::function<void()> fn, int iterations) {
  auto t = std::make_shared<Timer>();
  t->id = st().nextId++;
  t->name = std::move(name);
  t->pooled = pooled;
  t->interval = std::max(0.0, ms);
  t->due = runtime().now() + t->interval;
  // Anything below 1 becomes 0, which means the timer repeats until it is cancelled.
  t->remaining = std::max(0, iterations);
  t->fn = std::move(fn);
  st().timers.push_back(t);
  return t->id;
}

}  // namespace

TweenId tweenTo(const ObjectPtr& obj, TweenParams p) {
  if (!obj) return 0;
  auto tw = makeTween(obj, p);
  targetsOf(p, tw->to);
  st().tweens.push_back(tw);
  return tw->id;
}

// Swaps the roles of given and current values. With alpha at 1 and a given alpha of 0, the object
// drops to 0 at once, even if there is a delay, and then rises back to 1.
TweenId tweenFrom(const ObjectPtr& obj, TweenParams p) {
  if (!obj) return 0;
  auto tw = makeTween(obj, p);
  std::optional<float> given[PCount];
  targetsOf(p, given);
  for (int i = 0; i < PCount; ++i) {
    if (!given[i]) continue;
    tw->to[i] = field(*obj, i);
    tw->from[i] = *given[i];
    field(*obj, i) = *given[i];
  }
  tw->started = true;  // the start values are the given ones
  st().tweens.push_back(tw);
  detail::markDirty();
  return tw->id;
}

// The object stays at the value it had reached, and the completion callback does not run.
void cancelTween(TweenId id) {
  for (auto& t : st().tweens)
    if (t->id == id) t->dead = true;
}

void cancelTweens(const DisplayObject* obj) {
  for (auto& t : st().tweens)
    if (t->raw == obj) t->dead = true;
}

size_t activeTweenCount() {
  return static_cast<size_t>(
      std::count_if(st().tweens.begin(), st().tweens.end(), [](auto& t) { return !t->dead; }));
}

void performWithDelay(double ms, std::function<void()> fn) {
  addTimer({}, false, ms, std::move(fn), 1);
}

TimerId TimerPool::add(const std::string& name, double ms, std::function<void()> fn, int iterations) {
  return addTimer(name, true, ms, std::move(fn), iterations);
}

// Goes through the whole list because add does not replace an earlier timer of the same name, so
// several can share it.
bool TimerPool::cancel(const std::string& name) {
  bool any = false;
  for (auto& t : st().timers)
    if (t->pooled && !t->dead && t->name == name) t->dead = any = true;
  return any;
}

// Ids are unique, so the first match ends the search. A timer that has already finished gives
// false.
bool TimerPool::cancel(TimerId id) {
  for (auto& t : st().timers)
    if (t->pooled && !t->dead && t->id == id) return t->dead = true;
  return false;
}

void TimerPool::cancelAll() {
  for (auto& t : st().timers)
    if (t->pooled) t->dead = true;
}

bool TimerPool::has(const std::string& name) const {
  return std::any_of(st().timers.begin(), st().timers.end(),
                     [&](auto& t) { return t->pooled && !t->dead && t->name == name; });
}

size_t TimerPool::size() const {
  return static_cast<size_t>(
      std::count_if(st().timers.begin(), st().timers.end(), [](auto& t) { return t->pooled && !t->dead; }));
}

TimerPool& timerPool() {
  static TimerPool pool;
  return pool;
}

namespace detail {

bool tickTimers(double now) {
  auto& timers = st().timers;
  // Only timers that existed when the pass began may fire; each fires at most once a frame,
  // earliest first.
  std::vector<std::shared_ptr<Timer>> due;
  for (auto& t : timers)
    if (!t->dead && t->due <= now + kEps) due.push_back(t);
  // Timers with equal due times keep the order in which they were added.
  std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a->due < b->due; });
  for (auto& t : due) {
    if (t->dead) continue;  // cancelled by an earlier callback of this pass
    if (t->remaining == 1) {
      // Marked before the callback runs, so inside it the pool no longer reports this timer and
      // the same name can be added again.
      t->dead = true;
    } else {
      // A count of 3 goes to 2, then 1, and the third firing takes the branch above. A count of 0
      // is never lowered.
      if (t->remaining > 1) --t->remaining;
      // Steps from the planned time, not from now, so late frames cause no drift: a 100 ms timer
      // due at 100 that fires at 116 is next due at 200. The 1 ms minimum makes a zero interval
      // move forward too.
      t->due += std::max(t->interval, 1.0);
    }
    auto fn = t->fn;  // the callback may cancel (and so release) its own timer
    if (fn) fn();
  }
  std::erase_if(timers, [](auto& t) { return t->dead; });
  return !due.empty();
}

bool tickTweens(double now) {
  auto& tweens = st().tweens;
  const size_t n = tweens.size();
  bool any = false;
  // The size taken before the loop keeps tweens added by callbacks out of this pass; the second
  // test covers a callback that empties the list through resetAnimation.
  for (size_t i = 0; i < n && i < tweens.size(); ++i) {
    // A copy of the pointer, since a callback that adds a tween may reallocate the list.
    std::shared_ptr<Tween> tw = tweens[i];
    if (tw->dead) continue;
    // Tweens still waiting out their delay count as well, so the result is true while one is
    // pending.
    any = true;
    auto obj = tw->target.lock();
    if (!obj || obj->isRemoved()) {
      tw->dead = true;  // ends silently
      continue;
    }
    if (now + kEps < tw->start) continue;
    if (!tw->started) {
      // Read only now, so changes made to the object during the delay become part of the starting
      // point.
      for (int p = 0; p < PCount; ++p)
        if (tw->to[p]) tw->from[p] = field(*obj, p);
      tw->started = true;
    }
    // With start 1000 and duration 500, a clock of 1250 gives 0.5; InQuad turns that into 0.25,
    // and a move from 0 to 100 stands at 25. A zero duration jumps straight to the end.
    const double progress = tw->time > 0 ? std::clamp((now - tw->start) / tw->time, 0.0, 1.0) : 1.0;
    const bool done = progress >= 1.0 - kEps;
    const double k = done ? 1.0 : ease(tw->easing, progress);
    for (int p = 0; p < PCount; ++p) {
      if (!tw->to[p]) continue;
      // The last step writes the target itself, so no rounding error remains.
      field(*obj, p) = done ? *tw->to[p] : static_cast<float>(*tw->from[p] + (*tw->to[p] - *tw->from[p]) * k);
    }
    if (done) {
      tw->dead = true;
      // Moved into a local so that the callback outlives anything it does to the tween list.
      auto fn = std::move(tw->onComplete);
      if (fn) fn();
    }
  }
  std::erase_if(tweens, [](auto& t) { return t->dead; });
  return any;
}

void resetAnimation() {
  // Move out first: destroying callbacks may drop objects whose destructors touch the lists.
  auto tw = std::move(st().tweens);
  auto tm = std::move(st().timers);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly. The id counter
  // runs on, which keeps old ids from matching new work.
  st().tweens.clear();
  st().timers.clear();
}

// Gives the milliseconds until the earliest live timer, 0 if one is overdue and -1 if there is
// none. At clock 100, timers due at 150 and 250 give 50.
double nextTimerDue(double now) {
  double best = -1;
  for (auto& t : st().timers) {
    if (t->dead) continue;
    const double d = std::max(0.0, t->due - now);
    if (best < 0 || d < best) best = d;
  }
  return best;
}

}  // namespace detail

}  // namespace engine
