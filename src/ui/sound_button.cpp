/*
 * Stacks the two switch images in one group and shows one of them by setting alphas from
 * options().soundStatus. Press feedback listens on the group, but its sinking is passed to the
 * images; a tap flips the switch and then refreshes the alphas.
 */
#include "ui/sound_button.h"

#include <cmath>

#include "shell/globals.h"
#include "shell/options.h"
#include "sound/t_sound.h"
#include "ui/press_feedback.h"

namespace glimora {

engine::GroupPtr createSoundButton(const SoundButtonParams& p) {
  readSoundSwitch();
  float w = p.xWidth, h = p.yHeight;
  if (isIpad) {
    w = std::floor(w * p.ipadScale);
    h = std::floor(h * p.ipadScale);
  }

  auto button = engine::Group::create();
  auto on = engine::Image::create("images/sound_on.png", w, h);
  auto off = engine::Image::create("images/sound_off.png", w, h);

  // The group's origin is the chosen reference point of the button.
  float ax = 0, ay = 0;
  // ax and ay are the fractions of width and height lying left of and above the origin. For a 56
  // by 56 button, Center puts the images at -28, -28 and BottomRight at -56, -56.
  switch (p.refPoint) {
    case engine::RefPoint::TopLeft:
      break;
    case engine::RefPoint::TopCenter:
      ax = 0.5f;
      break;
    case engine::RefPoint::TopRight:
      ax = 1;
      break;
    case engine::RefPoint::CenterLeft:
      ay = 0.5f;
      break;
    case engine::RefPoint::Center:
      ax = ay = 0.5f;
      break;
    case engine::RefPoint::CenterRight:
      ax = 1;
      ay = 0.5f;
      break;
    case engine::RefPoint::BottomLeft:
      ay = 1;
      break;
    case engine::RefPoint::BottomCenter:
      ax = 0.5f;
      ay = 1;
      break;
    case engine::RefPoint::BottomRight:
      ax = ay = 1;
      break;
  }
  for (const auto& img : {on, off}) {
    // A picture that failed to load is left out; its weak pointer below then stays empty and is
    // skipped.
    if (!img) continue;
    img->setReferencePoint(engine::RefPoint::TopLeft);
    img->x = -ax * w;
    img->y = -ay * h;
    button->insert(img);
  }
  const float restY = -ay * h;

  // Weak, so that the closures stored in the button's listener do not keep the images alive.
  std::weak_ptr<engine::Image> weakOn = on, weakOff = off;
  auto showState = [weakOn, weakOff] {
    if (auto i = weakOn.lock()) i->alpha = options().soundStatus ? 1.0f : 0.0f;
    if (auto i = weakOff.lock()) i->alpha = options().soundStatus ? 0.0f : 1.0f;
  };
  auto sink = [weakOn, weakOff](float y) {
    if (auto i = weakOn.lock()) i->y = y;
    if (auto i = weakOff.lock()) i->y = y;
  };
  showState();

  // The images sink, not the button: its origin stays the chosen reference point.
  makePressable(button, {.depth = 2,
                         .action =
                             [showState] {
                               // The switch is flipped first because showState() reads it.
                               toggleSound();
                               showState();
                               playFX("buttonpress");
                             },
                         .rePressable = true,
                         .onSink = [sink, restY](bool down) { sink(down ? restY + 2 : restY); },
                         .movesControl = false});
  return button;
}

}  // namespace glimora
