#include "ui/buttons.h"

#include <algorithm>

#include "engine/runtime.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "ui/text_fitting.h"

namespace glimora {

engine::ObjectPtr artOrPlate(const std::string& path, float width, float height, engine::Color fallback) {
  if (auto image = engine::Image::create(path, width, height)) return image;
  auto plate = engine::Rect::create(width, height, std::min(width, height) / 8);
  plate->setFillColor(fallback);
  return plate;
}

engine::GroupPtr createButton(const ButtonParams& p) {
  auto button = engine::Group::create();
  button->insert(boxedText(p.txt, {.font = options().appFont,
                                   .size = p.txtSize,
                                   .textColor = p.color,
                                   .boxColor = p.bgcolor,
                                   .vPadding = 30,
                                   .shadowOffset = 8,
                                   .hPadding = 200}));
  if (p.func) {
    button->addTouchListener([func = p.func, re = p.rePressable](const engine::TouchEvent& e) {
      // The button leaves the touch to whoever is beneath, but keeps the rest of it for itself:
      // otherwise the plate under a pop-up panel would take the lift and the button never fire.
      if (e.phase == engine::TouchPhase::Began && e.target) {
        auto state = pressState(e.target);
        if (!state || !state->pressed) engine::runtime().setFocus(e.id, e.target);
      }
      touchPop(e, 2, func, re);
      return false;
    });
  }
  button->xScale = p.xWholeScaler;
  button->yScale = p.yWholeScaler;
  return button;
}

engine::GroupPtr createTextButton(const TextButtonParams& p) {
  auto button = engine::Group::create();
  auto label = engine::Text::create(p.txt, options().appFont, p.txtSize);
  label->setFillColor({0, 0, 0});
  label->alpha = 0.6f;
  label->setReferencePoint(engine::RefPoint::Center);
  label->x = 0;
  label->y = 0;
  button->insert(label);
  button->alpha = 0.6f;
  if (p.func) {
    button->addTouchListener([func = p.func, re = p.rePressable](const engine::TouchEvent& e) {
      return touchPop(e, 2, func, re);
    });
  }
  return button;
}

namespace {

// Re-anchors at the centre without moving the object on screen, then pops it. Groups have no
// anchor and scale about their origin, which the screens that pop them put at the centre;
// moving a group's children here would shift the resting place press feedback remembered.
void popNow(const engine::ObjectPtr& obj) {
  if (obj->kind() != engine::Kind::Group) {
    obj->x += (0.5f - obj->anchorX) * obj->width() * obj->xScale;
    obj->y += (0.5f - obj->anchorY) * obj->height() * obj->yScale;
    obj->anchorX = obj->anchorY = 0.5f;
  }
  obj->xScale = obj->yScale = 0.2f;
  engine::TweenParams grow;
  grow.time = 800;
  grow.easing = engine::Easing::OutElastic;
  grow.xScale = grow.yScale = 1.0f;
  engine::tweenTo(obj, std::move(grow));
}

bool exists(const engine::ObjectPtr& obj) {
  return obj && !obj->isRemoved();
}

}  // namespace

void popEffect(const engine::ObjectPtr& obj, std::optional<double> delayMs) {
  if (!exists(obj)) return;
  if (!delayMs || *delayMs <= 0) {
    popNow(obj);
    return;
  }
  std::weak_ptr<engine::DisplayObject> weak = obj;
  engine::timerPool().add("popEffect", *delayMs, [weak] {
    if (auto o = weak.lock(); exists(o)) popNow(o);
  });
}

engine::TweenId animateAlpha(const engine::ObjectPtr& obj, double ms, float to, float from) {
  if (!obj) return 0;
  obj->alpha = from;
  engine::TweenParams fade;
  fade.time = ms;
  fade.alpha = to;
  return engine::tweenTo(obj, std::move(fade));
}

std::shared_ptr<engine::Rect> createTouchCancelPlate() {
  auto plate = engine::Rect::create(screenWidth, screenHeight);
  plate->setReferencePoint(engine::RefPoint::TopLeft);
  plate->x = 0;
  plate->y = 0;
  plate->alpha = 0;
  plate->isHitTestable = true;
  plate->fillsMargins = true;  // a dimming plate dims the window's margins too
  plate->addTouchListener([](const engine::TouchEvent&) { return true; });
  return plate;
}

void TouchLock::activate() {
  if (plate) plate->removeSelf();
  plate.reset();
}

void TouchLock::deactivate() {
  activate();
  plate = createTouchCancelPlate();
  engine::runtime().stage()->insert(plate);
}

}  // namespace glimora
