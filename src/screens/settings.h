// The settings panel: the sound switch, the language picker and the restart of the levels.
// A language choice or a restart rebuilds the top bar and the main menu behind the panel and
// opens the panel again at once, so the player stays in the settings.
#pragma once

#include <memory>
#include <string>

#include "screens/info_panel.h"
#include "screens/language_button.h"

namespace glimora {

// A switch of the panel: title, a picture of its state and a caption under it.
class ToggleGroup : public engine::Group {
 public:
  std::string kind;          // "sound"
  engine::GroupPtr picture;  // holds the state's image; takes the touches
  engine::ObjectPtr caption;

  // Flips the switch, stores and saves it.
  void toggle();
  // Shows the picture and the caption of the current state.
  void updateState();
  bool on() const;
};

class SettingsMenu : public InfoPanel {
 public:
  engine::GroupPtr headline;
  std::shared_ptr<ToggleGroup> soundSwitch;
  engine::GroupPtr languageBlock;
  std::shared_ptr<LanguageButton> languageButton;
  engine::GroupPtr restartButton;

  // Builds the switch of `kind`; only "sound" exists. The stored switch is read again first.
  std::shared_ptr<ToggleGroup> createToggleGroup(const std::string& kind);
  // Replaces the language block (title, picker, caption).
  void createLanguageBlock();
  // Asks whether to start the levels over; a confirmed restart sends the player back to word 1.
  void restartCaller();
};

// Opens the settings panel, shown at once without the fade when `reopen` is true. Null (and
// nothing happens) while the hint menu or a panel is open.
std::shared_ptr<SettingsMenu> createSettingsMenu(bool reopen = false);

}  // namespace glimora
