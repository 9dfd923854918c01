/*
 * Shows the current language's flag as a button and, when pressed, a menu of flags that lies
 * directly on the stage. openMenu builds the menu, and closeMenu ends it from a flag, the dark
 * plate or Escape; chooseLanguage closes it before switching and redraws the button last. The
 * callbacks hold the button weakly, so neither the menu nor the key handler keeps it alive.
 */
#include "screens/language_button.h"

#include <cmath>

#include "engine/animation.h"
#include "engine/runtime.h"
#include "shell/options.h"
#include "sound/t_sound.h"
#include "texts/language_change.h"
#include "texts/t_language.h"
#include "texts/t_texts.h"
#include "ui/press_feedback.h"
#include "ui/t_general.h"

namespace glimora {

namespace {

// The flag picture, or a blank place of the same size when the picture is missing.
engine::ObjectPtr flagOrBlank(const std::string& path, float w, float h) {
  if (auto image = engine::Image::create(path, w, h)) return image;
  auto blank = engine::Rect::create(w, h);
  blank->alpha = 0;
  return blank;
}

}  // namespace

LanguageButton::~LanguageButton() {
  // The handler is registered with the runtime, not with this object, so it has to be taken out by
  // its id; 0 means none.
  if (keyHandler_) engine::runtime().removeKeyHandler(keyHandler_);
  if (menu) menu->removeSelf();  // the menu lies on the stage, not in the button
}

void LanguageButton::redraw() {
  // The new flag takes the old one's place in the drawing order; on the first call there is none,
  // and the index is the end of the list.
  size_t at = numChildren();
  if (flag) {
    for (size_t i = 0; i < numChildren(); ++i)
      if (child(i) == flag) at = i;
    flag->removeSelf();
  }
  flag = flagOrBlank(flagImage(language), params.xWidth, params.yHeight);
  flag->name = "language_flag";
  flag->isHitTestable = true;  // a blank flag still takes the press
  flag->setReferencePoint(params.refPoint);
  flag->x = params.xPos;
  flag->y = params.yPos - 2;
  flag->alpha = params.objAlpha;
  insert(at, flag);
}

engine::GroupPtr LanguageButton::flagInMenu(const std::string& code) const {
  // The grid exists only while the menu is open, so a closed menu gives null.
  if (!grid) return nullptr;
  for (const auto& c : grid->children())
    if (c->name == "flag_" + code) return std::static_pointer_cast<engine::Group>(c);
  return nullptr;
}

void LanguageButton::openMenu() {
  if (menu) return;
  playFX("buttonpress");
  std::weak_ptr<LanguageButton> weak = std::static_pointer_cast<LanguageButton>(shared_from_this());

  menu = engine::Group::create();
  menu->name = "language_menu";

  dark = createTouchCancelPlate();
  dark->name = "language_dark";
  dark->setFillColor({0, 0, 0});
  dark->alpha = 0.6f;
  // The plate's own listeners go first, so the one added below alone decides what a touch does.
  dark->clearTouchListeners();
  dark->addTouchListener([weak](const engine::TouchEvent& e) {
    // Only lifting the finger closes the menu, but every phase is swallowed, so nothing beneath
    // reacts to the start of the touch.
    if (e.phase == engine::TouchPhase::Ended)
      if (auto b = weak.lock()) b->closeMenu();
    return true;
  });
  menu->insert(dark);

  const float fw = params.flagWidth, fh = params.flagHeight;
  const FlagGrid layout = flagGrid(languages.size(), params.flagsonrow, fw, fh);
  gridPlate = createInfoPlate(layout.width, layout.height);
  gridPlate->name = "language_plate";
  gridPlate->x = cx;
  gridPlate->y = cy;
  menu->insert(gridPlate);

  grid = engine::Group::create();
  grid->name = "language_grid";
  // Centres the grid on the screen and rounds to whole units: a layout 200 wide starts at cx -
  // 100.
  grid->x = std::floor(cx - layout.width / 2);
  grid->y = std::floor(cy - layout.height / 2);
  for (size_t i = 0; i < languages.size(); ++i) {
    const std::string code = languages[i];
    auto flagGroup = engine::Group::create();
    flagGroup->name = "flag_" + code;
    // The highlight is inserted before the picture and therefore lies behind it.
    if (code == language) {
      if (auto highlight = engine::Image::create(flagHighlightImage, fw, fh)) {
        highlight->name = "language_highlight";
        flagGroup->insert(highlight);
      }
    }
    auto picture = flagOrBlank(flagImage(code), fw, fh);
    flagGroup->insert(picture);
    flagGroup->isHitTestable = true;  // a flag can be chosen while the menu still fades in
    // The group's origin is the flag's centre, so it grows from the middle.
    flagGroup->x = layout.places[i].x + fw / 2;
    // Places are the flags' top-left corners within the grid, hence half a flag is added: a place
    // at 0, 0 with 50-unit flags gives the centre 25, 25.
    flagGroup->y = layout.places[i].y + fh / 2;
    // A flag grows instead of sinking; the rest is the toolkit's press feedback.
    makePressable(flagGroup, {.action =
                                  [weak, code] {
                                    playFX("buttonpress");
                                    if (auto b = weak.lock()) b->chooseLanguage(code);
                                  },
                              .rePressable = true,
                              .onSink =
                                  [grow = std::weak_ptr<engine::Group>(flagGroup)](bool down) {
                                    if (auto f = grow.lock()) f->xScale = f->yScale = down ? 1.1f : 1.0f;
                                  },
                              .movesControl = false});
    grid->insert(flagGroup);
  }
  menu->insert(grid);

  engine::runtime().stage()->insert(menu);
  animateAlpha(menu, 200);
  // On the desktop Escape closes the menu first; the panel beneath stays.
  keyHandler_ = engine::runtime().addKeyHandler(
      [weak](const engine::KeyEvent& k) {
        auto b = weak.lock();
        // Returning false passes other keys on to the next handler; only an Escape that closes the
        // menu is used up.
        if (!b || !b->menu || k.key != "Escape") return false;
        b->closeMenu();
        return true;
      },
      {}, engine::KeyOrder::First);
}

void LanguageButton::closeMenu() {
  // Taken out before the test for a menu, so the handler goes even if no menu is left. Calling
  // closeMenu twice does no harm, because the id is set to 0.
  if (keyHandler_) engine::runtime().removeKeyHandler(keyHandler_);
  keyHandler_ = 0;
  if (!menu) return;
  // Stops the 200 ms fade-in in case the menu is closed while it still runs.
  engine::cancelTweens(menu.get());
  menu->removeSelf();
  menu.reset();
  grid.reset();
  dark.reset();
  gridPlate.reset();
}

void LanguageButton::chooseLanguage(const std::string& code) {
  auto keep = shared_from_this();  // the action may remove the button's panel
  closeMenu();
  lang.set(code);
  trackEvent("language changed", "language");
  // Reports the global `language` as it stands after lang.set, not the code that was asked for.
  trackEvent("language changed to " + language, "language");
  if (options().ma_changeLang) options().ma_changeLang();
  runLanguageChangeFunctions();
  // Called through a local copy, so the function stays alive even if params.func is replaced while
  // it runs.
  if (auto func = params.func) func();
  redraw();
}

std::shared_ptr<LanguageButton> createLanguageButton(LanguageButtonParams p) {
  auto button = std::make_shared<LanguageButton>();
  button->name = "language_button";
  // With the default scale of 0.5 the button shrinks from 56 to 28 and a menu flag from 50 to 25.
  // xPos and yPos stay as given.
  if (isIpad) {
    p.xWidth = std::floor(p.xWidth * p.ipadScale);
    p.yHeight = std::floor(p.yHeight * p.ipadScale);
    p.flagWidth = std::floor(p.flagWidth * p.ipadScale);
    p.flagHeight = std::floor(p.flagHeight * p.ipadScale);
  }
  // Read before `p` is moved into the button on the next line.
  button->languages = p.languages ? *p.languages : lang.getList();
  button->params = std::move(p);
  button->redraw();

  if (button->languages.size() <= 1) {
    // Nothing to choose from: the button is there but neither seen nor touched.
    button->alpha = 0;
    // redraw has made the flag touchable, so that is taken back here; returning before
    // makePressable leaves the button without an action.
    button->flag->isHitTestable = false;
    return button;
  }
  std::weak_ptr<LanguageButton> weak = button;
  makePressable(button, {.depth = 2,
                         .action =
                             [weak] {
                               if (auto b = weak.lock()) b->openMenu();
                             },
                         .rePressable = true});
  return button;
}

}  // namespace glimora
