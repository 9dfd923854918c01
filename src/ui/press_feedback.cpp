/*
 * Turns touch events into sinking, rising and firing, with a resting y and a fired flag remembered
 * per object in a table keyed by address. makePressable and touchPop both lead to pressFeedback,
 * which does the work. Lookups pass through findEntry, so state left by a dead object is not
 * handed to a new one at its address.
 */
#include "ui/press_feedback.h"

namespace glimora {

namespace {

PressEntry* findEntry(const engine::DisplayObject* obj) {
  auto& table = pressTable();
  auto it = table.find(obj);
  if (it == table.end()) return nullptr;
  auto owner = it->second.owner.lock();
  if (owner.get() != obj) {  // the object died and the address came back
    table.erase(it);
    return nullptr;
  }
  return &it->second;
}

PressEntry& entryFor(engine::DisplayObject* obj) {
  if (PressEntry* e = findEntry(obj)) return *e;
  auto& table = pressTable();
  // The sweep runs before the insertion and only past 256 entries, which keeps the usual path
  // cheap. Living objects keep their entries, so the table can grow beyond that.
  if (table.size() > 256) std::erase_if(table, [](const auto& kv) { return kv.second.owner.expired(); });
  auto& e = table[obj];
  e = PressEntry{obj->weak_from_this(), {}};
  return e;
}

}  // namespace

bool pressFeedback(const engine::TouchEvent& event, const PressOptions& o) {
  engine::DisplayObject* target = event.target;
  if (!target) return true;
  PressState& s = entryFor(target).state;
  if (s.pressed) return true;
  // Taken once: reading y again while the control is down would make the sunken position its new
  // rest.
  if (!s.yy) s.yy = target->y;
  const float rest = *s.yy;
  const auto show = [&](bool down) {
    if (o.movesControl) target->y = rest + (down ? o.depth : 0.0f);
    if (o.onSink) o.onSink(down);
  };
  // Asked anew for each event. A control disabled under the finger still rises, because
  // show(false) does not depend on it, but it does not fire.
  const bool enabled = !o.enabled || o.enabled();
  switch (event.phase) {
    case engine::TouchPhase::Began:
      if (enabled) show(true);
      break;
    case engine::TouchPhase::Ended:
      show(false);
      // The control keeps the touch once it took "began"; a finger lifted elsewhere changed its mind.
      if (enabled && o.action && engine::touchIsOver(event)) {
        // Set before the action, so that a nested touch cannot fire it twice and the action itself
        // may call clearPressed().
        if (!o.rePressable) s.pressed = true;
        o.action();  // may remove the target: touch nothing of it afterwards
      }
      break;
    default:
      show(false);
      break;
  }
  return true;
}

void makePressable(const engine::ObjectPtr& control, PressOptions options) {
  if (!control) return;
  entryFor(control.get()).state.yy = control->y;
  control->addTouchListener(
      [options = std::move(options)](const engine::TouchEvent& e) { return pressFeedback(e, options); });
}

bool touchPop(const engine::TouchEvent& event, float depth, const std::function<void()>& action,
              bool rePressable) {
  return pressFeedback(event, {.depth = depth, .action = action, .rePressable = rePressable});
}

std::optional<PressState> pressState(const engine::DisplayObject* obj) {
  if (PressEntry* e = findEntry(obj)) return e->state;
  return std::nullopt;
}

void clearPressed(const engine::DisplayObject* obj) {
  if (PressEntry* e = findEntry(obj)) e->state.pressed = false;
}

}  // namespace glimora
