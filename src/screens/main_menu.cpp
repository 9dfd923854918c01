/*
 * Builds the main menu and handles its buttons. main() replaces the whole screen group and its top
 * bar, then asks createMainMenu for the column of buttons, the carousel and the more-apps button.
 * Each button passes its kind to MainMenu::press; "play" locks the menu and slides over to a
 * category session, while the other kinds leave it in place.
 */
#include "screens/main_menu.h"

#include <cmath>

#include "engine/animation.h"
#include "game/category_session.h"
#include "game/hint_menu.h"
#include "promo/t_moreapps.h"
#include "promo/t_morecarousel.h"
#include "screens/settings.h"
#include "share/t_rate.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "sound/t_sound.h"
#include "store/t_db.h"
#include "texts/t_texts.h"
#include "ui/t_general.h"

namespace glimora {

namespace {

constexpr float kButtonW = 234, kButtonH = 70, kButtonGap = 16;
constexpr const char* kCategory = "arcade";

// The level badge at the play button's left end: the caption over the current level.
engine::GroupPtr levelBadge(int level) {
  auto badge = engine::Group::create();
  badge->name = "menu_level";
  if (auto img = engine::Image::create("images/menu_icon_currentlevel.png", 80, 80)) {
    img->x = 0;
    img->y = 0;
    badge->insert(img);
  }
  auto caption = shadowedText(makeUppercase(lang.get("level")), options().headlineFont, 12, 1, 0.5f);
  // Both texts are shrunk to a fixed width, so a long caption or a level of many digits stays
  // within the 80-unit medal.
  scaleToBox(caption, 36);  // inside the medal's round centre, also for "NIVEAU"
  caption->y = -12;
  badge->insert(caption);
  auto number = shadowedText(std::to_string(level), options().headlineFont, 28, 2, 0.5f);
  scaleToBox(number, 50);
  number->y = 8;
  badge->insert(number);
  return badge;
}

}  // namespace

bool MainMenu::press(const std::string& kind) {
  // Rejects a second press during the slide and a late one on a menu already taken off the
  // display.
  if (buttonsPressed || isRemoved()) return false;
  if (kind == "play") {
    playButtonSound();
    options().currentSlideType = "quiz";
    // Set by "play" alone in this function: shop, rating and settings leave the menu usable
    // afterwards.
    buttonsPressed = true;
    auto session = showCategory({.category = kCategory});
    if (mg) {
      mg->cat = session;
      mg->insert(session);
    }
    // The callback's strong reference keeps the menu alive until the slide ends. It clears
    // mg->main only if that is still this menu, since main() may have put up a new group
    // meanwhile.
    auto self = shared_from_this();
    animateSlides(self, session, "left", [self] {
      if (mg && mg->main == self) mg->main.reset();
    });
  } else if (kind == "shop") {
    showHintMenu("mainmenubutton");
  } else if (kind == "rate") {
    rateTheApp("mainmenu");
    // Stored without looking at any result of rateTheApp: the button is hidden now and left out
    // when the menu is next built.
    db().unlock("ratemainmenu");
    if (auto it = buttons.find("rate"); it != buttons.end()) it->second->isVisible = false;
  } else if (kind == "settings") {
    createSettingsMenu();
  } else {
    return false;
  }
  return true;
}

std::shared_ptr<MainMenu> createMainMenu() {
  // Comes first, so that pending timers are dropped without hitting any that are started while the
  // menu is built.
  engine::timerPool().cancelAll();
  if (auto* bar = topBar()) bar->setMode("mainmenu");

  auto menu = std::make_shared<MainMenu>();
  menu->name = "main";
  std::weak_ptr<MainMenu> weak = menu;

  const bool rated = db().isUnlocked("ratemainmenu");
  menu->buttonKinds = {"play", "shop", "settings"};
  if (!rated) menu->buttonKinds.push_back("rate");
  // The start height depends on the number of buttons. Three have their centres at 135, 221 and
  // 307; four begin higher, at 105, and end with 363.
  const float top = rated ? 100 : 70;

  menu->column = engine::Group::create();
  menu->column->name = "menu_column";
  menu->insert(menu->column);
  float y = top + kButtonH / 2;
  for (const std::string& kind : menu->buttonKinds) {
    auto button = engine::Group::create();
    button->name = "main_btn_" + kind;
    if (auto img = engine::Image::create("images/main_btn_" + kind + ".png", kButtonW, kButtonH)) {
      img->x = 0;
      img->y = 0;
      button->insert(img);
    }
    auto label =
        shadowedText(makeUppercase(lang.get("main_btn_" + kind)), options().headlineFont, 36, 2, 0.25f);
    scaleToBox(label, 140);
    // Aligns the label's right edge 10 units inside the button, at x = 107. At the full 140 units
    // it reaches left to -33, just clear of the level badge, which ends at -41.
    label->x = kButtonW / 2 - 10 - label->contentWidth() / 2;
    label->y = 0;
    button->insert(label);
    if (kind == "play") {
      // A missing or zero score still shows level 1.
      menu->shownLevel = std::max(1, db().getScore(kCategory));
      menu->levelBadge = levelBadge(menu->shownLevel);
      menu->levelBadge->x = -kButtonW / 2 + 36;
      menu->levelBadge->y = 0;
      button->insert(menu->levelBadge);
    }
    button->x = cx;
    button->y = y;
    // Sinks while pressed; once one button has been pressed none takes a touch any more.
    makePressable(button, {.depth = 4,
                           .action =
                               [weak, kind] {
                                 if (auto m = weak.lock()) m->press(kind);
                               },
                           .rePressable = true,
                           .enabled =
                               [weak] {
                                 // The weak reference avoids a cycle, as the menu owns the button
                                 // that holds this function. A menu that is gone counts as
                                 // disabled.
                                 auto m = weak.lock();
                                 return m && !m->buttonsPressed;
                               }});
    menu->buttons[kind] = button;
    menu->column->insert(button);
    y += kButtonH + kButtonGap;
  }

  // The carousel of the maker's apps stands in the column, at 75 % of its width and 90 % of its
  // height, its tiles centred at 496.
  auto carousel = createCarousel({.yPos = 496});
  // Scaled as a whole after it is built, so yPos is still in the carousel's own units.
  carousel->xScale = 0.75f;
  carousel->yScale = 0.9f;
  menu->column->insert(carousel);
  menu->carousel = carousel;
  menu->column->y = 0;

  // The more-apps button in the bottom-left corner, appearing after 600 ms.
  auto moreApps = createMoreAppsButton(
      {.xPos = 2, .yPos = sh, .refPoint = engine::RefPoint::BottomLeft, .aniDelay = 600});
  menu->insert(moreApps);
  menu->moreAppsButton = moreApps;
  return menu;
}

// An ordinary function in the glimora namespace, not the program's entry point; it can be called
// repeatedly to return to a fresh menu.
void main() {
  if (mg) {
    // The bar is inserted into tg rather than mg, so removing mg would leave it on the screen.
    if (mg->bar) mg->bar->removeSelf();
    mg->removeSelf();
    mg.reset();
  }
  mg = std::make_shared<MainGroup>();
  mg->name = "mg";
  sg->insert(mg);
  mg->bar = createTopBar();
  tg->insert(mg->bar);
  if (!isTall) mg->bar->yScale = static_cast<float>(options().regularIphoneScale);
  // Built after the top bar, because createMainMenu sets the mode of the bar that topBar()
  // returns.
  mg->main = createMainMenu();
  mg->insert(mg->main);
  options().currentSlideType = "mainmenu";
}

}  // namespace glimora
