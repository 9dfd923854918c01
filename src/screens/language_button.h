// The language picker: a button showing the flag of the current language. Pressing it opens a
// grid of every language's flag over a darkened screen; choosing a flag switches the game to that
// language, runs every registered re-layout function and then the button's own action.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "shell/globals.h"

namespace glimora {

struct LanguageButtonParams {
  float xWidth = 56, yHeight = 56;     // size of the button's flag
  float xPos = screenWidth, yPos = 0;  // where the flag's reference point lies (2 units higher)
  float objAlpha = 1;
  engine::RefPoint refPoint = engine::RefPoint::TopRight;
  float ipadScale = 0.5f;        // on a tablet the four sizes are multiplied by it and rounded down
  std::function<void()> func{};  // run after every language choice
  int flagsonrow = 4;
  float flagWidth = 50, flagHeight = 50;  // a flag in the menu
  // The codes offered, in flag order; the game's language list when not given.
  std::optional<std::vector<std::string>> languages{};
};

class LanguageButton : public engine::Group {
 public:
  LanguageButtonParams params;         // with the tablet sizes applied
  std::vector<std::string> languages;  // taken when the button was built
  engine::ObjectPtr flag;              // the current language's flag on the button
  engine::GroupPtr menu;               // the open menu (null while closed)
  engine::GroupPtr grid;               // in the open menu: the flags, each a group "flag_<code>"
  std::shared_ptr<engine::Rect> dark;  // in the open menu: the dark plate
  engine::ObjectPtr gridPlate;         // in the open menu: the plate behind the flags

  void openMenu();
  void closeMenu();
  // The change flow: the menu closes, the language is set (stored when it changed), the events
  // are reported, the more-apps hook, every re-layout function and the button's action run, and
  // the button shows the flag of the language now current. The current language runs it too.
  void chooseLanguage(const std::string& code);
  // Shows the flag of the current language.
  void redraw();
  // The flag group of `code` in the open menu, or null.
  engine::GroupPtr flagInMenu(const std::string& code) const;

  ~LanguageButton() override;

 private:
  friend std::shared_ptr<LanguageButton> createLanguageButton(LanguageButtonParams p);
  int keyHandler_ = 0;
};

std::shared_ptr<LanguageButton> createLanguageButton(LanguageButtonParams p = {});

}  // namespace glimora
