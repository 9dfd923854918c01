/*
 * Draws the bar and decides which icon works in its left slot. Two pieces of state settle that:
 * the mode, and closeShown_, which holds from showCloseButton until hideCloseButton and takes
 * precedence. A tap on the back or close icon and the Escape key lead to the same operations:
 * closing what is open, or goBack, which slides in a new main menu and releases the category
 * afterwards. createTopBar puts the parts together in drawing order and registers a language hook
 * and a key handler, both holding the bar weakly.
 */
#include "screens/top_bar.h"

#include "engine/runtime.h"
#include "game/category_session.h"
#include "game/hint_menu.h"
#include "screens/how_to_play.h"
#include "screens/info_panel.h"
#include "screens/main_menu.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "sound/t_sound.h"
#include "texts/language_change.h"
#include "texts/t_texts.h"
#include "ui/t_general.h"

namespace glimora {

namespace {

constexpr float kBarHeight = 60;
constexpr float kIconY = kBarHeight / 2 - 8;  // 8 units above the bar's middle line
constexpr engine::Color kPressedTint{222, 222, 222};

// Sinks `icon` 2 units while pressed (tinting its picture when asked), restores it on every other
// phase and, on a release over it, clicks and runs `action`.
void makeBarIcon(const engine::GroupPtr& icon, std::function<void()> action, bool tint) {
  std::function<void(bool)> tintPicture;
  if (tint) {
    tintPicture = [weak = std::weak_ptr(icon)](bool down) {
      auto group = weak.lock();
      // The group has no child when its image could not be loaded.
      if (group && group->numChildren() > 0)
        group->child(0)->setFillColor(down ? kPressedTint : engine::Color{255, 255, 255});
    };
  }
  makePressable(icon, {.depth = 2,
                       .action =
                           [action = std::move(action)] {
                             playButtonSound();
                             if (action) action();
                           },
                       .rePressable = true,
                       .onSink = std::move(tintPicture)});
}

// Returns a group even when the image is missing, so callers can set position and visibility
// without a null check.
engine::GroupPtr iconOf(const std::string& file, float w, float h, float x) {
  auto icon = engine::Group::create();
  if (auto img = engine::Image::create(file, w, h)) {
    img->x = 0;
    img->y = 0;
    icon->insert(img);
  }
  icon->x = x;
  icon->y = kIconY;
  return icon;
}

void closeOpenPanel() {
  if (options().coinsAlertShown) closeHintMenu();
  if (options().infoShown) closeInfoPanel();
}

}  // namespace

// Null before the game group exists, and also when its bar is of another type.
TopBar* topBar() {
  return mg ? dynamic_cast<TopBar*>(mg->bar.get()) : nullptr;
}

TopBar::~TopBar() {
  // Each bar registers its own handler, so without this every rebuild would leave one behind. 0
  // means none was registered.
  if (keyHandler_) engine::runtime().removeKeyHandler(keyHandler_);
}

void TopBar::createLogo() {
  // The new logo takes the old one's place in the child order, so the icons stay above it. With
  // plate 0, touch plate 1, logo 2 and back icon 3, removal moves the back icon to 2, and
  // inserting at 2 puts the logo beneath it again. The first logo is simply appended.
  size_t at = numChildren();
  if (logo) {
    for (size_t i = 0; i < numChildren(); ++i)
      if (child(i) == logo) at = i;
    logo->removeSelf();
    logo.reset();
  }
  auto img = engine::Image::create("images/bar_logo_" + language + ".png", sw, kBarHeight);
  if (!img) img = engine::Image::create("images/bar_logo_en.png", sw, kBarHeight);
  if (!img) return;
  img->name = "logo";
  img->setReferencePoint(engine::RefPoint::TopCenter);
  img->x = cx;
  img->y = 0;
  logo = img;
  insert(at, img);
}

engine::GroupPtr TopBar::createIcon(const std::string& name, std::function<void()> action) {
  auto icon = iconOf(name.empty() ? "images/icon_plate.png" : "images/icon_" + name + ".png", 50, 36, 0);
  icon->name = name.empty() ? "icon_plate" : "icon_" + name;
  if (action) makeBarIcon(icon, std::move(action), true);
  return icon;
}

void TopBar::goBack() {
  // The slide type changes below as soon as the slide starts, so a second press during the
  // animation stops here.
  if (options().currentSlideType != "quiz" || !mg) return;
  auto menu = createMainMenu();
  mg->main = menu;
  mg->insert(menu);
  auto session = mg->cat;
  // The callback keeps the old session alive until the slide ends. The comparison stops it from
  // dropping a different category that was started meanwhile.
  animateSlides(session, menu, "right", [session] {
    if (mg && mg->cat == session) mg->cat.reset();
  });
  options().currentSlideType = "mainmenu";
}

void TopBar::showCloseButton(bool) {
  closeShown_ = true;
  backIcon->isVisible = false;
  infoIcon->isVisible = false;
  closeIcon->isVisible = true;
  popEffect(closeIcon);
}

void TopBar::hideCloseButton() {
  closeShown_ = false;
  closeIcon->isVisible = false;
  // The mode may have changed while the close icon was up, so the icon is chosen from currentMode
  // instead of restoring the one hidden earlier.
  infoIcon->isVisible = currentMode == "mainmenu";
  backIcon->isVisible = currentMode == "quiz";
}

void TopBar::setMode(const std::string& mode) {
  currentMode = mode;
  if (closeShown_) return;  // the close icon keeps the slot until its panel closes
  infoIcon->isVisible = mode == "mainmenu";
  backIcon->isVisible = mode == "quiz";
}

bool TopBar::pressLeftIcon() {
  if (isRemoved()) return false;
  // The panel comes first: in a category with a panel open, this press closes the panel and goes
  // no further back.
  if (closeShown_) {
    playButtonSound();
    closeOpenPanel();
    return true;
  }
  if (currentMode == "quiz" && backIcon->isVisible) {
    playButtonSound();
    goBack();
    return true;
  }
  return false;
}

std::shared_ptr<TopBar> createTopBar() {
  auto bar = std::make_shared<TopBar>();
  bar->name = "bar";
  std::weak_ptr<TopBar> weak = bar;

  if (auto plate = engine::Image::create("images/bar_plate.png", sw, kBarHeight)) {
    plate->name = "bar_plate";
    plate->setReferencePoint(engine::RefPoint::TopCenter);
    plate->x = cx;
    plate->y = 0;
    bar->plate = plate;
    bar->insert(plate);
  }
  // Touches on the bar never reach the screen beneath.
  auto swallow = createTouchCancelPlate();
  swallow->setDisplayHeight(50);
  // Inserted before the icons, so that they lie above it and still get their touches.
  bar->insert(swallow);

  bar->createLogo();
  // Stored under a fixed key, so a rebuilt bar replaces the hook of the bar before it.
  languageChangeFunctions["logo"] = [weak] {
    if (auto b = weak.lock(); b && !b->isRemoved()) b->createLogo();
  };

  bar->backIcon = bar->createIcon("back", [weak] {
    if (auto b = weak.lock()) b->goBack();
  });
  bar->backIcon->x = 32;
  bar->insert(bar->backIcon);

  bar->shopIcon = bar->createIcon("shop", [] { showHintMenu("topbar"); });
  bar->shopIcon->x = sw - 32;
  bar->insert(bar->shopIcon);

  bar->closeIcon = iconOf("images/bar_icon_close.png", 36, 36, 30);
  bar->closeIcon->name = "bar_icon_close";
  makeBarIcon(bar->closeIcon, closeOpenPanel, false);
  bar->closeIcon->isVisible = false;
  bar->insert(bar->closeIcon);

  bar->infoIcon = iconOf("images/bar_icon_info.png", 36, 36, 30);
  bar->infoIcon->name = "bar_icon_info";
  makeBarIcon(
      bar->infoIcon, [] { createInfoMenu(); }, false);
  bar->insert(bar->infoIcon);

  // Needs the back and info icons in place, since it sets their visibility directly.
  bar->setMode("mainmenu");

  bar->keyHandler_ = engine::runtime().addKeyHandler([weak](const engine::KeyEvent& k) {
    if (k.key != "Escape") return false;
    auto b = weak.lock();
    return b && b->pressLeftIcon();
  });
  return bar;
}

}  // namespace glimora
