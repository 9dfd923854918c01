#include "game/tutorial.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "sound/t_sound.h"
#include "texts/t_texts.h"
#include "ui/t_general.h"

namespace glimora {

namespace {

constexpr float kUndimmedTop = 30;

struct Arrow {
  float x, y, rotation;
};

enum class Anchor { TopCenter, BottomCenter, Center };

struct SlideLayout {
  std::vector<Arrow> arrows;  // the main arrow first
  float textX, textY;
  Anchor anchor;
  float boxWidth;
  std::optional<float> boxHeight;
};

// Where each slide points, on the 320 x 568 layout of the question screen.
const SlideLayout& layoutOf(int n) {
  static const std::vector<SlideLayout> layouts = {
      {{{cx, 320, -90}}, cx, 340, Anchor::TopCenter, 200, {}},    // the picture
      {{{cx, 436, 90}}, cx, 420, Anchor::BottomCenter, 200, {}},  // the keyboard
      {{{cx, 380, 90}, {60, 380, 140}, {260, 380, 50}}, cx, 300, Anchor::BottomCenter, 200, 190},  // hints
      {{{260, 210, 0}, {60, 210, 180}}, cx, cy - 70, Anchor::Center, 140, {}},  // help sharing
      {{{260, 120, -60}}, cx, cy - 60, Anchor::Center, 200, {}},                // the hint menu
  };
  return layouts[static_cast<size_t>(std::clamp(n, 1, 5) - 1)];
}

}  // namespace

void Tutorial::createSlide(int n) {
  if (slide) slide->removeSelf();
  currentSlide = n;
  slide = engine::Group::create();
  slide->name = "tutorial_slide_" + std::to_string(n);
  // The slide's origin is the screen centre, so its pop grows from the middle.
  slide->x = cx;
  slide->y = cy;
  insert(slide);

  const SlideLayout& l = layoutOf(n);
  for (const Arrow& a : l.arrows) {
    if (auto arrow = engine::Image::create("images/tutorial_arrow.png", 32, 32)) {
      arrow->name = "tutorial_arrow";
      arrow->x = a.x - cx;
      arrow->y = a.y - cy;
      arrow->rotation = a.rotation;
      slide->insert(arrow);
    }
  }

  const std::string text = lang.get("tutorial_text_" + std::to_string(n));
  auto pair = shadowedWrappedText(
      text, {.font = options().appFont, .size = 24, .maxWidth = l.boxWidth, .lineHeight = 24}, 2, 0.8f);
  if (!pair) pair = engine::Group::create();  // an empty text: the slide's pictures alone
  pair->name = "tutorial_text";
  // It lies over the board, the hint buttons and the white keyboard tiles.
  outlineTexts(pair, 2);
  scaleToBox(pair, l.boxWidth, l.boxHeight);
  const float halfH = pair->contentHeight() / 2;
  float y = l.textY;
  if (l.anchor == Anchor::TopCenter) y += halfH;
  if (l.anchor == Anchor::BottomCenter) y -= halfH;
  pair->x = l.textX - cx;
  pair->y = y - cy;
  slide->insert(pair);

  animateAlpha(slide, 200, 1, 0);
  popEffect(slide);
}

void Tutorial::advance() {
  if (!takesTouches) return;
  playFX("pop_effect");
  if (currentSlide >= slides) {
    takesTouches = false;
    std::weak_ptr<engine::DisplayObject> weak = weak_from_this();
    engine::tweenTo(shared_from_this(), {.time = 400, .alpha = 0.0f, .onComplete = [weak] {
                                           if (auto t = weak.lock()) t->removeSelf();
                                         }});
    return;
  }
  createSlide(currentSlide + 1);
}

std::shared_ptr<Tutorial> createTutorial() {
  auto tut = std::make_shared<Tutorial>();
  tut->name = "tutorial";
  std::weak_ptr<Tutorial> weak = tut;

  // Dims everything but the top 30 units and takes every touch below them.
  auto dim = engine::Rect::create(sw, sh);
  dim->name = "tutorial_dim";
  dim->setReferencePoint(engine::RefPoint::TopLeft);
  dim->setFillColor({0, 0, 0});
  dim->fillAlpha = 140;
  dim->fillsMargins = true;
  dim->x = 0;
  dim->y = kUndimmedTop;
  dim->addTouchListener([weak](const engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Began)
      if (auto t = weak.lock()) t->advance();
    return true;
  });
  tut->insert(dim);

  tut->createSlide(1);
  animateAlpha(tut, 200, 1, 0);
  return tut;
}

}  // namespace glimora
