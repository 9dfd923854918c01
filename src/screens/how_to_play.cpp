/*
 * Builds the how-to-play panel from top to bottom within the frame of info_panel. createInfoMenu
 * opens the frame first, then adds the headline and the wrapped body, whose position depends on
 * the finished headline, and shows the panel last.
 */
#include "screens/how_to_play.h"

#include <cmath>
#include <string>

#include "shell/globals.h"
#include "shell/options.h"
#include "texts/t_texts.h"
#include "ui/t_general.h"

namespace glimora {

namespace {
constexpr float kHeadlineSize = 42;
constexpr float kHeadlineTop = 100;
constexpr float kBodyMaxHeight = 380;
}  // namespace

float howToPlayTextWidth(std::string_view code) {
  for (std::string_view shortTexts : {"en", "nl", "no", "da", "sv"})
    if (code == shortTexts) return 280;
  return 310;
}

std::shared_ptr<HowToPlay> createInfoMenu() {
  // Tested before openInfoPanel, which sets the very flag that panelBlocked reads.
  if (panelBlocked()) return nullptr;
  auto panel = std::make_shared<HowToPlay>();
  panel->name = "howtoplay";
  openInfoPanel(*panel, 492);  // the info icon has played the button sound already

  const float textWidth = howToPlayTextWidth(language);
  // The headline gets 80 % of the text width: 224 units for 280, 248 for 310.
  panel->headline = panelHeadline(lang.get("info_headline"), std::floor(textWidth * 0.8f));
  panel->headline->x = cx;
  panel->headline->y = kHeadlineTop + panel->headline->contentHeight() / 2;
  panel->insert(panel->headline);

  std::string text;
  // The texts are joined with single spaces, with none before the first.
  for (int i = 1; i <= 5; ++i) {
    if (i > 1) text += ' ';
    text += lang.get("tutorial_text_" + std::to_string(i));
  }
  panel->wrapWidth = textWidth - 60;
  // The size is 42 * 0.6 = 25.2, rounded down to 25, and the line height 29.4 becomes 29.
  panel->body = autoWrappedText(text, {.font = options().appFont,
                                       .size = std::floor(kHeadlineSize * 0.6f),
                                       .color = {0, 0, 0},
                                       .maxWidth = panel->wrapWidth,
                                       .lineHeight = std::floor(kHeadlineSize * 0.7f)});
  if (panel->body) {
    panel->body->name = "howtoplay_body";
    panel->body->alpha = 0.7f;
    // Scaling comes before placing, since the position is worked out from the body's height.
    scaleToBox(panel->body, textWidth, kBodyMaxHeight);
    panel->body->x = cx;
    const float headlineBottom = panel->headline->worldBounds().yMax;
    panel->body->y = headlineBottom + panel->body->contentHeight() / 2;
    panel->insert(panel->body);
  }

  showInfoPanel(panel, true);
  return panel;
}

}  // namespace glimora
