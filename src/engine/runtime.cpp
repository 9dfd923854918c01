/*
 * Runs input, posted work, animation and drawing from one shared state. Touches, keys and posted
 * functions wait in locked queues until frame() swaps them out and runs them on its own thread. A
 * touch is hit-tested against the stage until an object consumes its start; from then on its entry
 * in the touch map routes the rest. Changes made elsewhere raise the dirty flag, which the next
 * frame turns into one draw. advance() drives the same frame() in steps of virtual time.
 */
#include "engine/runtime.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <variant>

#include "engine/animation.h"
#include "engine/internal.h"
#include "engine/renderer.h"

namespace engine {

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

struct TouchState {
  std::weak_ptr<DisplayObject> focus;
  // Kept apart from the weak pointer so that a touch whose owner is gone still counts as owned:
  // its remaining events go to nobody instead of to whatever lies beneath.
  bool hasFocus = false;
  float xStart = 0, yStart = 0, x = 0, y = 0;
};

// Apart from the two queues and the wake handler, the fields are used without the lock and belong
// to the event thread.
struct State {
  GroupPtr stage = Group::create();
  double now = 0;
  bool dirty = true;
  int drawn = 0;
  Renderer* renderer = nullptr;

  std::mutex mu;  // guards the queues and the wake handler: post() may come from any thread
  std::vector<std::variant<RawTouch, KeyEvent>> input;
  std::vector<std::function<void()>> posted;
  std::function<void()> wake;

  std::vector<std::pair<int, std::function<bool(const KeyEvent&)>>> keyHandlers;
  std::map<int, std::function<bool()>> textTakers;
  int nextKeyHandler = 1;
  std::map<int, TouchState> touches;
};

State& st() {
  static State s;
  return s;
}

bool touchable(const DisplayObject& o) {
  // A fully transparent object still takes touches when it is marked isHitTestable; without a
  // listener nothing does.
  return !o.touchListeners().empty() && (o.worldAlpha() > 0 || o.isHitTestable);
}

bool hits(const DisplayObject& o, float x, float y) {
  float lx, ly;
  o.worldToLocal(x, y, lx, ly);
  return o.localBounds().contains(lx, ly);
}

// Everything under (x, y) that listens, topmost first: a group's children (last drawn first),
// then the group itself. Invisible subtrees and content clipped away take no touches.
void collectHits(const GroupPtr& g, float x, float y, std::vector<ObjectPtr>& out) {
  bool inside = true;
  if (g->clips) {
    float lx, ly;
    g->worldToLocal(x, y, lx, ly);
    inside = g->clipRect.contains(lx, ly);
  }
  if (inside) {
    const auto children = g->children();  // listeners may not run here, but stay safe
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      const ObjectPtr& c = *it;
      if (!c->isVisible) continue;
      if (c->kind() == Kind::Group) {
        collectHits(std::static_pointer_cast<Group>(c), x, y, out);
      } else if (touchable(*c) && hits(*c, x, y)) {
        out.push_back(c);
      }
    }
  }
  // The group comes after its children and is tested against its own bounds, even when the point
  // missed its clip rectangle.
  if (touchable(*g) && hits(*g, x, y)) out.push_back(g);
}

// The event is taken by value because each receiver gets its own target. The first listener that
// returns true ends the delivery.
bool deliver(DisplayObject& o, TouchEvent e) {
  e.target = &o;
  const auto listeners = o.touchListeners();  // a listener may add or clear listeners
  for (const auto& l : listeners)
    if (l && l(e)) return true;
  return false;
}

bool alive(const std::shared_ptr<DisplayObject>& o) {
  return o && !o->isRemoved();
}

void dispatchTouch(const RawTouch& t) {
  State& s = st();
  TouchState& ts = s.touches[t.id];
  if (t.phase == TouchPhase::Began) {
    // A new touch may reuse an id, so focus and start point are cleared first.
    ts = TouchState{};
    ts.xStart = t.x;
    ts.yStart = t.y;
  }
  ts.x = t.x;
  ts.y = t.y;
  TouchEvent e{t.phase, t.x, t.y, ts.xStart, ts.yStart, t.id, nullptr};
  const bool last = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;

  if (ts.hasFocus) {
    auto owner = ts.focus.lock();
    // The result is ignored: an owned touch is never offered to other objects, even if its owner
    // declines the event.
    if (alive(owner)) deliver(*owner, e);
  } else {
    // Without an owner every phase is hit-tested anew, so a move whose start nobody consumed goes
    // to whatever is under the finger now.
    std::vector<ObjectPtr> under;
    collectHits(s.stage, t.x, t.y, under);
    for (const auto& o : under) {
      // The stage is let through whatever isRemoved() says of it.
      if (!alive(o) && o != s.stage) continue;  // removed by an earlier listener of this touch
      if (deliver(*o, e)) {
        // The object that consumes "began" keeps the rest of the touch, unless it passed the
        // touch on (takeFocus) inside its own listener.
        if (t.phase == TouchPhase::Began && !s.touches[t.id].hasFocus) runtime().setFocus(t.id, o.get());
        break;
      }
    }
  }
  // Erased only after delivery, so a listener for the end of a touch can still ask for its focus.
  if (last) s.touches.erase(t.id);
}

void dispatchKey(const KeyEvent& k) {
  // The copy lets a handler add or remove handlers during the loop; one added now first sees the
  // next key.
  const auto handlers = st().keyHandlers;
  for (const auto& entry : handlers) {
    // Skip handlers removed by an earlier handler of this key.
    const auto id = entry.first;
    bool present =
        std::any_of(st().keyHandlers.begin(), st().keyHandlers.end(), [&](auto& p) { return p.first == id; });
    if (present && entry.second && entry.second(k)) break;
  }
}

}  // namespace

void detail::markDirty() {
  // A plain flag outside the mutex, so this belongs on the event thread; other threads go through
  // post().
  st().dirty = true;
}

GroupPtr Runtime::stage() const {
  return st().stage;
}
double Runtime::now() const {
  return st().now;
}

void Runtime::post(std::function<void()> fn) {
  std::function<void()> wake;
  {
    std::lock_guard lock(st().mu);
    st().posted.push_back(std::move(fn));
    wake = st().wake;
  }
  // Called after the lock is released, so a wake handler that calls post() or queues input does
  // not deadlock on the mutex.
  if (wake) wake();
}

void Runtime::queueTouch(RawTouch t) {
  std::lock_guard lock(st().mu);
  st().input.emplace_back(t);
}

void Runtime::queueKey(KeyEvent k) {
  std::lock_guard lock(st().mu);
  st().input.emplace_back(std::move(k));
}

int Runtime::addKeyHandler(std::function<bool(const KeyEvent&)> h, std::function<bool()> takesText,
                           KeyOrder order) {
  // Ids keep counting up across reset(), so an id from before a reset cannot remove a newer
  // handler.
  const int id = st().nextKeyHandler++;
  auto& handlers = st().keyHandlers;
  if (order == KeyOrder::First)
    handlers.emplace(handlers.begin(), id, std::move(h));
  else
    handlers.emplace_back(id, std::move(h));
  if (takesText) st().textTakers.emplace(id, std::move(takesText));
  return id;
}

void Runtime::removeKeyHandler(int id) {
  std::erase_if(st().keyHandlers, [&](auto& p) { return p.first == id; });
  st().textTakers.erase(id);
}

bool Runtime::wantsText() const {
  // A copy: a predicate may remove handlers (or itself) while it is asked.
  const auto takers = st().textTakers;
  // Only non-empty predicates are stored, so each one can be called without a check.
  return std::any_of(takers.begin(), takers.end(), [](const auto& p) { return p.second(); });
}

void Runtime::setFocus(int touchId, DisplayObject* obj) {
  TouchState& ts = st().touches[touchId];
  if (!obj) {
    ts.focus.reset();
    ts.hasFocus = false;
    return;
  }
  // Held weakly, so focus does not keep the object alive. An object not owned by a shared_ptr
  // gives an empty pointer here, and its touch would then reach nobody.
  ts.focus = obj->weak_from_this();
  ts.hasFocus = true;
}

void Runtime::takeFocus(int touchId, DisplayObject* newOwner, const TouchEvent& at) {
  TouchState& ts = st().touches[touchId];
  auto old = ts.focus.lock();
  // Focus moves before the old owner hears "cancelled", so a listener that asks for the focus sees
  // the new owner. Passing the current owner again cancels nothing.
  setFocus(touchId, newOwner);
  if (old && old.get() != newOwner && !old->isRemoved()) {
    TouchEvent c = at;
    c.phase = TouchPhase::Cancelled;
    c.id = touchId;
    deliver(*old, c);
  }
  st().dirty = true;
}

DisplayObject* Runtime::focus(int touchId) const {
  auto it = st().touches.find(touchId);
  if (it == st().touches.end() || !it->second.hasFocus) return nullptr;
  auto o = it->second.focus.lock();
  return alive(o) ? o.get() : nullptr;
}

void Runtime::cancelAllTouches() {
  std::vector<RawTouch> open;
  // The touches are gathered first because dispatchTouch erases entries from the map, which would
  // break this loop.
  for (auto& [id, ts] : st().touches) open.push_back({TouchPhase::Cancelled, ts.x, ts.y, id});
  for (auto& t : open) dispatchTouch(t);
  st().dirty = true;
}

void Runtime::frame(double nowMs) {
  State& s = st();
  // A time earlier than the clock leaves the clock where it is, so timers and tweens never see
  // time run backwards within a run.
  s.now = std::max(s.now, nowMs);
  bool happened = false;

  // First the input events,
  std::vector<std::variant<RawTouch, KeyEvent>> input;
  {
    std::lock_guard lock(s.mu);
    // The lock covers only the swap, so handlers can queue more input without deadlock; what they
    // queue waits for the next frame.
    input.swap(s.input);
  }
  for (auto& ev : input) {
    if (auto* t = std::get_if<RawTouch>(&ev))
      dispatchTouch(*t);
    else
      dispatchKey(std::get<KeyEvent>(ev));
    happened = true;
  }

  // then the posted completions (network); work posted meanwhile waits for the next frame,
  std::vector<std::function<void()>> posted;
  {
    std::lock_guard lock(s.mu);
    posted.swap(s.posted);
  }
  for (auto& fn : posted) {
    if (fn) fn();
    happened = true;
  }

  // then the delayed calls and named timers, then the tweens,
  happened |= detail::tickTimers(s.now);
  // The |= always evaluates its right side, so tweens advance even when input or a timer has
  // already set the flag; || would skip them.
  happened |= detail::tickTweens(s.now);

  // and last the drawing, only when something changed.
  if (happened || s.dirty) {
    // Cleared before drawing, so a change marked during the draw still gets a frame of its own.
    s.dirty = false;
    if (s.renderer) s.renderer->draw(*s.stage);
    // Counts frames that called for a draw, also when no renderer is set.
    ++s.drawn;
  }
}

// From 0, advance(50) runs frames at about 16.67 and 33.33 and then at exactly 50. The small
// tolerance stops rounding from adding a frame just short of the target. Zero or negative ms still
// runs one frame at the current time.
void Runtime::advance(double ms) {
  const double target = st().now + std::max(0.0, ms);
  double t = st().now;
  while (t + kFrameMs < target - 1e-9) {
    t += kFrameMs;
    frame(t);
  }
  frame(target);
}

bool Runtime::needsRedraw() const {
  return st().dirty || activeTweenCount() > 0;
}
int Runtime::framesDrawn() const {
  return st().drawn;
}

void Runtime::setRenderer(Renderer* r) {
  st().renderer = r;
  st().dirty = true;
}
Renderer* Runtime::renderer() const {
  return st().renderer;
}

void Runtime::invalidate() {
  st().dirty = true;
}

bool Runtime::busy() const {
  State& s = st();
  if (activeTweenCount() > 0 || s.dirty) return true;
  std::lock_guard lock(s.mu);
  return !s.input.empty() || !s.posted.empty();
}

double Runtime::msUntilNextTimer() const {
  return detail::nextTimerDue(st().now);
}

void Runtime::setWakeHandler(std::function<void()> wake) {
  std::lock_guard lock(st().mu);
  st().wake = std::move(wake);
}

// The renderer, the wake handler and the handler id counter survive; the rest of the state starts
// over.
void Runtime::reset() {
  State& s = st();
  {
    std::lock_guard lock(s.mu);
    s.input.clear();
    s.posted.clear();
  }
  detail::resetAnimation();
  s.keyHandlers.clear();
  s.textTakers.clear();
  s.touches.clear();
  // The old stage is released only once the new one is in place, so code run by its destruction
  // finds a valid stage.
  GroupPtr old = std::move(s.stage);
  s.stage = Group::create();
  old.reset();
  s.now = 0;
  s.dirty = true;
  s.drawn = 0;
}

Runtime& runtime() {
  static Runtime r;
  return r;
}

}  // namespace engine
