#include "screens/main_menu.h"

#include "shell/globals.h"
#include "shell/options.h"

namespace glimora {

// A plain top bar until the real one is built: the plate across the top.
engine::GroupPtr createTopBar() {
  auto bar = engine::Group::create();
  bar->name = "bar";
  if (auto plate = engine::Image::create("images/bar_plate.png", sw, 50)) {
    plate->setReferencePoint(engine::RefPoint::TopCenter);
    plate->x = cx;
    plate->y = 0;
    bar->insert(plate);
  }
  return bar;
}

// A plain main menu until the real one is built: the title and a play button.
engine::GroupPtr createMainMenu() {
  auto menu = engine::Group::create();
  menu->name = "main";
  auto title = engine::Text::create("Glimora", options().headlineFont, 44);
  title->x = cx;
  title->y = 180;
  menu->insert(title);
  if (auto play = engine::Image::create("images/button_orange.png", 200, 60)) {
    play->name = "play";
    play->x = cx;
    play->y = 330;
    menu->insert(play);
  }
  return menu;
}

}  // namespace glimora
