/*
 * Builds the hint menu, a scrolling list of bonus actions over the game, and keeps a second one
 * from opening. showHintMenu lays the panel out from top to bottom, placing the texts and rows by
 * what stands above them. A touch on a row goes through rowTouch, which hands a drag to the scroll
 * view or, on release, calls getBonusHints; the grant then dims the row through deactivate. The
 * flag coinsAlertShown and the pointer coinsAlert in the options record the open menu, and closing
 * has to undo both along with the bar's close button.
 */
#include "game/hint_menu.h"

#include <cmath>

#include "engine/animation.h"
#include "game/bonus_actions.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "sound/t_sound.h"
#include "store/t_db.h"
#include "texts/t_texts.h"
#include "ui/t_general.h"

namespace glimora {

namespace {

constexpr engine::Color kOrange{255, 155, 0};
constexpr float kTextWidth = 260;
constexpr float kRowStep = 64;
constexpr float kDragHandOver = 16;    // vertical travel that turns a press into a scroll
constexpr float kSideHandOver = 1600;  // sideways travel: in practice never
constexpr float kPressDepth = 4;
constexpr float kViewTop = 60, kViewBottom = 508;  // in screen units

// Orange headline text over a faint shadow, centred on the group's origin.
engine::GroupPtr orangeHeadline(const std::string& text, float size) {
  return shadowedText(text, options().headlineFont, size, 2, 0.15f, kOrange);
}

// The suffix picks headline and text alike: "bombhint" leads to "shopmenuheadline_emptybomb" and
// "shopmenutext_emptybomb". An unlisted reason gets the general texts.
std::string headlineKey(const std::string& reason) {
  if (reason == "bombhint") return "emptybomb";
  if (reason == "revealhint") return "emptyreveal";
  return "general";
}

bool rowTouch(const std::weak_ptr<BonusRow>& weakRow, const std::weak_ptr<HintMenu>& weakMenu,
              const engine::TouchEvent& e) {
  auto row = weakRow.lock();
  if (!row || row->ignoresTouches) return true;
  switch (e.phase) {
    case engine::TouchPhase::Began:
      // Measured from restY and not from the present y, so a repeated press cannot sink the row
      // further.
      row->y = row->restY + kPressDepth;
      break;
    case engine::TouchPhase::Moved:
      // Travel counts from where the touch began and must exceed the limit: 16 units up or down is
      // still a press, 17 is a scroll. The row is raised first so that it does not stay sunk while
      // the list moves.
      if (std::fabs(e.y - e.yStart) > kDragHandOver || std::fabs(e.x - e.xStart) > kSideHandOver) {
        row->y = row->restY;
        if (auto menu = weakMenu.lock(); menu && menu->scroll) menu->scroll->takeOver(e);
      }
      break;
    case engine::TouchPhase::Ended:
      playButtonSound();
      row->y = row->restY;
      // The row is passed along so that the grant can dim it. getBonusHints holds it weakly,
      // because for "facebook" and "twitter" the grant waits for success and the menu may be gone
      // by then.
      getBonusHints(row->action, "hintmenu", row, row->amount, row->hint);
      break;
    case engine::TouchPhase::Cancelled:
      row->y = row->restY;
      break;
  }
  return true;
}

}  // namespace

// Outside a release build the dimmed row still takes touches, so an action can be repeated while
// the menu stays open. Once the menu is reopened, createBonusButton gives the row no listener in
// either build.
void BonusRow::deactivate() {
  alpha = 0.4f;
  if (options().releaseBuild) ignoresTouches = true;
}

std::shared_ptr<BonusRow> HintMenu::createBonusButton(const std::string& action) {
  const Options& o = options();
  // The same key that the grant unlocks in bonus_actions.cpp; the two spellings must stay equal,
  // or a used action would be offered again.
  const bool done = db().isUnlocked("bonus_" + action);

  auto row = std::make_shared<BonusRow>();
  row->name = "bonus_" + action;
  row->action = action;
  row->hint = "reveals";
  row->amount = 10;
  // An entry with an empty hint keeps "reveals", but its amount replaces the 10 whatever it is.
  if (auto it = o.bonusActionsValues.find(action); it != o.bonusActionsValues.end()) {
    if (!it->second.hint.empty()) row->hint = it->second.hint;
    row->amount = it->second.amount;
  }
  // The 240 x 64 plate shows as 216 x 57.6, which leaves a gap of 6.4 units between rows kRowStep
  // apart.
  row->xScale = row->yScale = 0.9f;

  auto plate = artOrPlate("images/hintsmenu_button_white.png", 240, 64, {255, 255, 255});
  plate->name = "bonus_plate";
  if (auto it = o.bonusActionsColors.find(action); it != o.bonusActionsColors.end())
    plate->setFillColor(it->second);
  row->insert(plate);

  // The icon of the hint kind; the reveals icon stands in for a kind without one.
  engine::ObjectPtr icon = engine::Image::create("images/shop_icon_" + row->hint + ".png", 40, 40);
  if (!icon) icon = artOrPlate("images/shop_icon_reveals.png", 40, 40, {250, 160, 40});
  icon->name = "bonus_icon";
  icon->x = -96;
  row->insert(icon);

  auto plus = engine::Text::create("+", o.headlineFont, 24);
  plus->x = -68;
  row->insert(plus);
  auto amount = shadowedText(std::to_string(row->amount), o.headlineFont, 28, 2, 0.3f);
  amount->name = "bonus_amount";
  amount->x = -52;
  row->insert(amount);

  auto arrow = artOrPlate("images/hintsmenu_plate_arrow_white.png", 20, 20, {255, 255, 255});
  arrow->x = 120 - 22;
  row->insert(arrow);

  std::string text = lang.get("bonus_hint_headline_" + action);
  if (action == "twitter") text = replaceAll(text, "XTITLEX", lang.get("title"));
  auto label = engine::Text::create(text, o.headlineFont, 24);
  label->name = "bonus_label";
  // At most 122 units wide with its right edge at 86, the label reaches left to -36 at the
  // furthest, clear of the amount centred at -52. On the right it stops 2 units short of the
  // arrow, which begins at 88.
  scaleToBox(label, 122);
  label->anchorX = 1;  // right-aligned against the arrow
  label->x = 86;
  row->insert(label);

  if (done) {
    row->alpha = 0.4f;  // and no listener: a done row takes no touches at all
    return row;
  }
  // Both pointers are weak: the row owns this listener and the menu owns the row, so strong ones
  // would keep them alive for good. shared_from_this also means the menu must already be held by a
  // shared_ptr.
  row->addTouchListener([weakRow = std::weak_ptr(row),
                         weakMenu = std::weak_ptr(std::static_pointer_cast<HintMenu>(shared_from_this()))](
                            const engine::TouchEvent& e) { return rowTouch(weakRow, weakMenu, e); });
  return row;
}

void HintMenu::close() {
  auto keep = shared_from_this();  // the layer may hold the last reference
  Options& o = options();
  // Cleared only when it still points here, so closing an old menu does not drop the record of
  // another layer.
  if (o.coinsAlert.lock().get() == this) o.coinsAlert.reset();
  o.coinsAlertShown = false;
  // Stops a fade-in that is still running, so that it does not go on working on a removed menu.
  engine::cancelTweens(this);
  removeSelf();
  if (mg) mg->hideBarClose();
}

std::shared_ptr<HintMenu> showHintMenu(const std::string& reason) {
  Options& o = options();
  // The flag, not the pointer, is the lock: while it is set no menu opens and the caller gets
  // null. Each way of closing therefore has to clear it.
  if (o.coinsAlertShown || o.infoShown) return nullptr;

  playFX("pop_effect");
  o.coinsAlertShown = true;
  if (mg) mg->showBarClose();

  auto menu = std::make_shared<HintMenu>();
  menu->name = "hintMenu";
  menu->reason = reason;

  auto dim = createTouchCancelPlate();
  dim->name = "hintMenu_dim";
  dim->setFillColor({0, 0, 0});
  dim->alpha = 0.6f;
  menu->insert(dim);

  if (auto panel = engine::Image::create("images/shop_plate.png", sw, sh)) {
    panel->name = "shop_plate";
    panel->x = cx;
    panel->y = 40 + sh / 2;
    menu->insert(panel);
  }
  if (auto arrow = engine::Image::create("images/shop_scrollarrow.png", 24, 96)) {
    arrow->xScale = arrow->yScale = 0.8f;
    arrow->alpha = 0.2f;
    arrow->x = sw - 16;
    arrow->y = cy + 40;
    menu->insert(arrow);
  }

  // The view runs from under the top bar to the panel's lower frame, so rows scrolled past it
  // disappear into the frame instead of sliding over the screen beneath.
  menu->scroll = engine::ScrollView::create(sw, kViewBottom - kViewTop);
  menu->scroll->name = "hintMenu_scroll";
  menu->scroll->setReferencePoint(engine::RefPoint::TopLeft);
  menu->scroll->x = 0;
  menu->scroll->y = kViewTop;
  menu->insert(menu->scroll);
  const auto& content = menu->scroll->content();

  // Behind everything in the view: a plate a little taller than the view, so that a drag that
  // starts anywhere on the panel scrolls it.
  auto dragPlate = engine::Rect::create(sw, kViewBottom - kViewTop + 100);
  dragPlate->name = "hintMenu_dragPlate";
  dragPlate->setReferencePoint(engine::RefPoint::TopLeft);
  dragPlate->alpha = 0;
  content->insert(dragPlate);

  const std::string which = headlineKey(reason);
  const float headSize = isTall ? 42 : 36;
  auto headline = orangeHeadline(lang.get("shopmenuheadline_" + which), headSize);
  headline->name = "hintMenu_headline";
  scaleToBox(headline, kTextWidth);
  headline->x = cx;
  // Content positions count from the top of the view, so screen height 96 becomes 96 - 60 = 36.
  headline->y = 96 - kViewTop;
  content->insert(headline);
  // From here on `bottom` is the lower edge of the last part placed. If the text below is missing,
  // it stays at the headline and the rows move up.
  float bottom = headline->y + headline->contentHeight() / 2;

  auto text = autoWrappedText(lang.get("shopmenutext_" + which), {.font = o.appFont,
                                                                  .size = std::floor(headSize * 0.55f),
                                                                  .color = {0, 0, 0},
                                                                  .maxWidth = kTextWidth,
                                                                  .lineHeight = std::floor(headSize * 0.7f)});
  if (text) {
    text->name = "hintMenu_text";
    text->alpha = 0.7f;
    // Must come before the placing, which uses the scaled height: a text shrunk to 72 units is
    // centred 36 below its upper edge.
    scaleToBox(text, kTextWidth, 72);
    text->x = cx;
    text->y = bottom + 4 + text->contentHeight() / 2;
    content->insert(text);
    bottom = text->y + text->contentHeight() / 2;
  }

  auto bonusHead = orangeHeadline(lang.get("shop_subheadline_bonus"), 24);
  bonusHead->name = "hintMenu_bonusHeadline";
  bonusHead->x = 40 + bonusHead->contentWidth() / 2;  // left-aligned with the rows
  bonusHead->y = bottom + 26;
  content->insert(bonusHead);

  float rowY = bonusHead->y + 52;
  for (const auto& action : o.shopItems.bonus) {
    auto row = menu->createBonusButton(action);
    row->x = cx;
    // rowTouch sets the row back to restY after a press, so a row moved later needs both values
    // changed.
    row->y = row->restY = rowY;
    content->insert(row);
    menu->rows.push_back(row);
    rowY += kRowStep;
  }

  // Only a weak record: pg keeps the menu alive once it is inserted, and without pg it lives as
  // long as the caller holds the returned pointer.
  o.coinsAlert = menu;
  animateAlpha(menu, 200);
  if (pg) pg->insert(menu);
  return menu;
}

// A removed menu can still be alive while someone holds it, hence the isRemoved check. A layer of
// another type in coinsAlert also gives null.
std::shared_ptr<HintMenu> openHintMenu() {
  auto g = options().coinsAlert.lock();
  if (!g || g->isRemoved()) return nullptr;
  return std::dynamic_pointer_cast<HintMenu>(g);
}

void closeHintMenu() {
  if (auto m = openHintMenu()) {
    m->close();
    return;
  }
  // The flag without a menu: nothing to remove, but the game must not stay locked.
  options().coinsAlertShown = false;
  if (mg) mg->hideBarClose();
}

}  // namespace glimora
