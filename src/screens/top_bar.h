// The top bar: above every screen and panel for the whole run. The logo in the current language,
// one working icon in the left slot (back in a category, info on the main menu, close while a
// panel is open) and the hint-menu icon on the right.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/display.h"
#include "shell/globals.h"

namespace glimora {

class TopBar : public engine::Group, public BarControl {
 public:
  std::string currentMode;  // "mainmenu" or "quiz"
  engine::ObjectPtr plate;
  engine::ObjectPtr logo;
  engine::GroupPtr backIcon, shopIcon, closeIcon, infoIcon;

  // (Re)draws the logo of the current language; the English logo when that one is missing.
  void createLogo();
  // An icon button "images/icon_<name>.png" ("images/icon_plate.png" without a name), 8 units
  // above the bar's middle line; with an action it sinks and tints while pressed and runs the
  // action, after the button sound, when released.
  engine::GroupPtr createIcon(const std::string& name, std::function<void()> action);
  // From a category back to a new main menu; nothing outside a category.
  void goBack();
  // A panel opened: the close icon pops in, info and back hide. The argument changes nothing.
  void showCloseButton(bool = false);
  // The panel closed: the icon the mode calls for comes back.
  void hideCloseButton();
  void setMode(const std::string& mode);
  void setBarMode(const std::string& mode) override { setMode(mode); }
  void showBarClose() override { showCloseButton(); }
  void hideBarClose() override { hideCloseButton(); }
  // The left slot's working icon, as Escape on the desktop: close while a panel is open, back in
  // a category. False when it did nothing.
  bool pressLeftIcon();

  ~TopBar() override;

 private:
  friend std::shared_ptr<TopBar> createTopBar();
  int keyHandler_ = 0;
  bool closeShown_ = false;
};

std::shared_ptr<TopBar> createTopBar();
// The bar of the running game, if there is one.
TopBar* topBar();

}  // namespace glimora
