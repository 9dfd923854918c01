/*
 * Builds a dialog from a dimming plate that swallows touches and a panel laid out from top to
 * bottom. A running y starts at the padding and grows with each text block and the buttons; its
 * final value is the height of the panel's background. The finished group goes onto the stage, and
 * only a weak pointer is kept here, from which stageIndexBelowModalPanels() finds where other
 * objects can go without covering a dialog.
 */
#include "ui/modal_panel.h"

#include <algorithm>
#include <memory>

#include "engine/runtime.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "ui/buttons.h"
#include "ui/text_fitting.h"

namespace glimora {

namespace {

constexpr float kPadding = 16, kGap = 12, kButtonH = 38;

// The panels made so far; the ones closed or dropped with their stage have expired.
std::vector<std::weak_ptr<engine::Group>>& madePanels() {
  static std::vector<std::weak_ptr<engine::Group>> panels;
  return panels;
}

engine::GroupPtr panelButton(const PanelButton& b, float width, bool primary) {
  auto g = engine::Group::create();
  g->name = "panel_button";
  auto plate = engine::Rect::create(width, kButtonH, 8);
  plate->setFillColor(primary ? engine::Color{60, 150, 220} : engine::Color{90, 90, 100});
  plate->x = 0;
  plate->y = 0;
  g->insert(plate);
  auto label = engine::Text::create(b.label, options().appFont, 17);
  label->x = 0;
  label->y = 0;
  g->insert(label);
  // Leaves 6 units free on either side of a long label.
  scaleToBox(label, width - 12);
  g->addTouchListener(
      [action = b.action](const engine::TouchEvent& e) { return touchPop(e, 2, action, true); });
  return g;
}

// Places a wrapped block (centred on its origin) with its top at `top`; returns its bottom.
float place(const engine::GroupPtr& block, float top) {
  if (!block) return top;
  const auto b = block->localBounds();
  block->x = 0;
  // yMin is negative for a centred block: one 40 high has yMin -20, so with top 16 its origin goes
  // to 36 and it covers 16 to 56.
  block->y = top - b.yMin;
  return top + b.height();
}

}  // namespace

engine::GroupPtr createModalPanel(const ModalPanelParams& p) {
  auto g = engine::Group::create();
  g->name = p.name;
  auto dim = createTouchCancelPlate();
  dim->setFillColor({0, 0, 0});
  dim->alpha = 0.6f;
  g->insert(dim);

  auto panel = engine::Group::create();
  panel->name = p.name + "_panel";
  const float inner = p.width - 2 * kPadding;
  float y = kPadding;
  std::vector<engine::GroupPtr> blocks;
  if (!p.title.empty()) {
    auto title = autoWrappedText(p.title, {.font = options().headlineFont, .size = 21, .maxWidth = inner});
    y = place(title, y) + kGap;
    blocks.push_back(title);
  }
  if (!p.message.empty()) {
    auto message = autoWrappedText(p.message, {.font = options().appFont, .size = 15, .maxWidth = inner});
    y = place(message, y) + kGap;
    blocks.push_back(message);
  }
  for (const auto& line : p.details) {
    auto detail = autoWrappedText(
        line,
        {.font = systemFont, .size = 12, .color = {200, 200, 210}, .maxWidth = inner, .lineHeight = 15});
    y = place(detail, y) + 6;
    blocks.push_back(detail);
  }
  if (!p.highlight.empty()) {
    auto big = shadowedText(p.highlight, options().headlineFont, 30, 2, 0.5f);
    big->name = p.name + "_highlight";
    scaleToBox(big, inner);
    const auto b = big->localBounds();
    big->x = 0;
    // The bounds are those before scaling, hence the factor yScale, which place() does not apply.
    // With y 100, yMin -20 and scale 0.5 the origin lies at 114 and the top edge at 104.
    big->y = y + 4 - b.yMin * big->yScale;
    y += b.height() * big->yScale + 4 + kGap;
    blocks.push_back(big);
  }
  std::vector<engine::GroupPtr> buttons;
  const size_t n = p.buttons.size();
  const bool row = n <= 2;
  // One or two buttons share a row, more are stacked at full width. For a panel 300 wide, inner is
  // 268 and two buttons are 128 each, centred at -70 and 70 with the gap of 12 between them.
  const float buttonW = row && n == 2 ? (inner - kGap) / 2 : inner;
  for (size_t i = 0; i < n; ++i) {
    auto b = panelButton(p.buttons[i], buttonW, i == 0);
    b->name = p.name + "_button" + std::to_string(i + 1);
    if (row) {
      b->x = n == 2 ? (i == 0 ? -1.0f : 1.0f) * (buttonW + kGap) / 2 : 0.0f;
      b->y = y + kButtonH / 2;
    } else {
      b->x = 0;
      b->y = y + kButtonH / 2;
      y += kButtonH + 8;
    }
    buttons.push_back(b);
  }
  // Both cases end kPadding below the last button: the stacked loop has already added 8 after it,
  // so only the remainder is due.
  if (n > 0) y += row ? kButtonH + kPadding : kPadding - 8;

  // Made only now because its height is the final y, yet inserted first so that it lies behind the
  // texts and buttons.
  auto plate = engine::Rect::create(p.width, y, 10);
  plate->setReferencePoint(engine::RefPoint::TopCenter);
  plate->x = 0;
  plate->y = 0;
  plate->setFillColor({24, 26, 34});
  plate->fillAlpha = 240;
  plate->strokeWidth = 1;
  plate->strokeColor = {255, 255, 255};
  plate->strokeAlpha = 60;
  plate->isHitTestable = true;
  panel->insert(plate);
  for (auto& b : blocks) panel->insert(b);
  for (auto& b : buttons) panel->insert(b);
  panel->x = cx;
  // The panel's origin is its top edge. It is centred vertically, but a tall one starts at 20 and
  // grows downwards, so its title stays on screen.
  panel->y = std::max(20.0f, cy - y / 2);
  g->insert(panel);
  engine::runtime().stage()->insert(g);
  // Drops expired entries so the list does not grow with each dialog shown.
  std::erase_if(madePanels(), [](const auto& w) { return w.expired(); });
  madePanels().push_back(g);
  return g;
}

// Scans the stage from back to front, so the index is that of the rearmost open panel. Without one
// it is the child count, which means in front of everything.
size_t stageIndexBelowModalPanels() {
  const auto& children = engine::runtime().stage()->children();
  for (size_t i = 0; i < children.size(); ++i)
    for (const auto& w : madePanels())
      if (auto panel = w.lock(); panel && panel == children[i] && !panel->isRemoved()) return i;
  return children.size();
}

}  // namespace glimora
