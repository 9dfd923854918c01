/*
 * Puts two kinds of passing display on the stage: a loading plate kept in the shared loader, and
 * one short message remembered weakly in options().status. Both are built in full, inserted at
 * alpha 0 and faded in by a tween, and both leave through a second tween whose completion removes
 * them. A newcomer first removes its predecessor. Completion callbacks therefore hold weak
 * pointers and compare them with the shared state before clearing it.
 */
#include "ui/overlays.h"

#include <cmath>

#include "engine/animation.h"
#include "engine/runtime.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "texts/t_texts.h"
#include "ui/text_fitting.h"

namespace glimora {

namespace {

// One space on each side. (Built by appending: GCC 12 warns falsely on " " + s + " " at -O2.)
std::string framed(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += ' ';
  out += text;
  out += ' ';
  return out;
}

engine::TweenParams alphaTween(double ms, float to, engine::Easing easing = engine::Easing::Linear) {
  engine::TweenParams p;
  p.time = ms;
  p.alpha = to;
  p.easing = easing;
  return p;
}

// Tweens are cancelled before the removal, so the old message's delayed fade-out cannot complete
// later on a group that has already gone.
void dropStatus() {
  if (auto old = options().status.lock()) {
    engine::cancelTweens(old.get());
    old->removeSelf();
  }
  options().status.reset();
}

}  // namespace

void Loader::show(const LoaderShow& how) {
  // Handles an overlay that is still fading out as well. The reset below also clears isHiding,
  // without which the new overlay could not be hidden.
  if (group) {
    engine::cancelTweens(group.get());
    group->removeSelf();
  }
  *this = Loader{};

  group = engine::Group::create();
  plate = engine::Rect::create(screenWidth, screenHeight);
  plate->setReferencePoint(engine::RefPoint::TopLeft);
  plate->setFillColor({0, 0, 0});
  plate->alpha = 0.6f;
  group->insert(plate);

  const float textSize = isIpad ? 10 : 22;
  const float spinner = isIpad ? 50 : 100;
  // The spinner is centred a quarter of its size above the middle to make room for the caption. At
  // size 100 its centre is 25 above, its lower edge 25 below, and the caption starts 35 below the
  // middle.
  const float spinnerY = screenHeight / 2 - spinner / 4;
  graphic = engine::Image::create("t_options/loader.png", spinner, spinner);
  if (graphic) {
    graphic->x = screenWidth / 2;
    graphic->y = spinnerY;
    group->insert(graphic);
    // 14400 degrees are 40 full turns, so over 60000 ms one turn takes 1.5 s.
    engine::TweenParams turn;
    turn.time = 60000;
    turn.rotation = 14400.0f;
    engine::tweenTo(graphic, std::move(turn));
  }

  if (how.showText) {
    const std::string caption = framed(how.text ? *how.text : lang.get("loading"));
    const float top = spinnerY + spinner / 2 + 10;
    textShadow = engine::Text::create(caption, options().appFont, textSize);
    textShadow->setReferencePoint(engine::RefPoint::TopCenter);
    textShadow->setFillColor({0, 0, 0});
    textShadow->x = screenWidth / 2;
    textShadow->y = top + 2;
    textShadow->alpha = 0.8f * 100.0f / 255.0f;
    text = engine::Text::create(caption, options().appFont, textSize);
    text->setReferencePoint(engine::RefPoint::TopCenter);
    text->x = screenWidth / 2;
    text->y = top;
    text->alpha = 0.8f;
    group->insert(textShadow);
    group->insert(text);
  }

  // The options are captured by value because `how` may be a temporary that ends with this call,
  // while the listener lives as long as the plate.
  plate->addTouchListener([onTap = how.onTap, hideOnTap = how.hideOnTap](const engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Ended) {
      // hide() only starts the fade, so onTap runs while the overlay is still on the stage.
      if (hideOnTap && !loader.isHiding) loader.hide();
      if (onTap) onTap();
    }
    return true;
  });

  engine::runtime().stage()->insert(group);
  group->alpha = 0;
  engine::tweenTo(group, alphaTween(100, 1));
}

// isHiding stays set until the fade completes, so repeated calls do not stack further fade-outs.
void Loader::hide() {
  if (!group || isHiding) return;
  isHiding = true;
  std::weak_ptr<engine::Group> fading = group;
  auto out = alphaTween(100, 0);
  out.onComplete = [fading] {
    auto g = fading.lock();
    if (!g || loader.group != g) return;  // a newer overlay took over meanwhile
    g->removeSelf();
    loader = Loader{};
  };
  engine::tweenTo(group, std::move(out));
}

// The empty text is refused before dropStatus(), so such a call leaves the message on show alone.
bool showStatus(std::string_view text, std::optional<float> x, std::optional<float> y, double ms) {
  if (text.empty()) return false;
  dropStatus();

  auto block = wrappedBoxedText(framed(text), {.font = options().appFont,
                                               .size = 18,
                                               .color = {255, 255, 255},
                                               .maxWidth = std::floor(0.7f * screenWidth),
                                               .leftAligned = false,
                                               .lineHeight = 36.0f,
                                               .boxColor = {0, 0, 0}});
  if (!block) return false;
  block->x = x ? *x : screenWidth / 2;
  block->y = y ? *y : screenHeight / 2;
  // Wrapping does not split words, so one long word can exceed the 0.7 limit; the finished block
  // is shrunk if it is wider than 0.9 of the screen.
  scaleToBox(block, std::floor(0.9f * screenWidth));

  std::weak_ptr<engine::Group> weak = block;
  block->addTouchListener([weak](const engine::TouchEvent&) {
    if (auto b = weak.lock()) {
      engine::cancelTweens(b.get());
      b->removeSelf();
      if (options().status.lock() == b) options().status.reset();
    }
    return true;
  });

  engine::runtime().stage()->insert(block);
  options().status = block;
  block->alpha = 0;
  engine::tweenTo(block, alphaTween(500, 1, engine::Easing::OutQuad));
  auto out = alphaTween(500, 0, engine::Easing::InQuad);
  // Both tweens are started now, so the delay includes the fade-in: with ms = 2500 the fade-out
  // begins at 3000 ms and ends at 3500 ms.
  out.delay = 500 + ms;
  out.onComplete = [weak] {
    if (auto b = weak.lock()) {
      b->removeSelf();
      if (options().status.lock() == b) options().status.reset();
    }
  };
  engine::tweenTo(block, std::move(out));
  return true;
}

engine::GroupPtr statusOnShow() {
  auto s = options().status.lock();
  // A removed group can still be alive through another owner, so a successful lock alone does not
  // mean it is on show.
  return s && !s->isRemoved() ? s : nullptr;
}

}  // namespace glimora
