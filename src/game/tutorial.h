// The first-play tutorial: five slides over the dimmed first question screen, each a short text
// with arrows at the part of the screen it explains. A touch anywhere moves on; a touch on the
// last slide fades it away.
#pragma once

#include <memory>

#include "engine/display.h"

namespace glimora {

class Tutorial : public engine::Group {
 public:
  int currentSlide = 1;
  int slides = 5;
  bool takesTouches = true;
  engine::GroupPtr slide;  // the slide on show

  // Replaces the slide on show by slide n.
  void createSlide(int n = 1);
  // A touch began anywhere on the tutorial: the next slide, or the fade-out after the last one.
  void advance();
};

// Builds the tutorial on its first slide, fading in; the question screen lays it on top of itself.
std::shared_ptr<Tutorial> createTutorial();

}  // namespace glimora
