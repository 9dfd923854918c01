// The how-to-play panel: a headline and the five tutorial texts run together as one block.
#pragma once

#include <memory>
#include <string_view>

#include "screens/info_panel.h"

namespace glimora {

class HowToPlay : public InfoPanel {
 public:
  engine::GroupPtr headline;
  engine::GroupPtr body;
  float wrapWidth = 0;  // the body's line width before any squeeze
};

// The text width of a language: 280 units where the texts run short, 310 for the others.
float howToPlayTextWidth(std::string_view languageCode);

// Opens the panel. Null (and nothing happens) while the hint menu or a panel is open.
std::shared_ptr<HowToPlay> createInfoMenu();

}  // namespace glimora
