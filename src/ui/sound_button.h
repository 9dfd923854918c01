// The sound switch button: two stacked images, on and off.
#pragma once

#include "engine/display.h"

namespace glimora {

struct SoundButtonParams {
  float xWidth = 56, yHeight = 56;
  float ipadScale = 0.5f;
  engine::RefPoint refPoint = engine::RefPoint::TopLeft;
};
// Two stacked images, on and off; a tap flips and stores the switch, then plays "buttonpress"
// (so the click is heard only when sound was just switched on).
engine::GroupPtr createSoundButton(const SoundButtonParams& p = {});

}  // namespace glimora
