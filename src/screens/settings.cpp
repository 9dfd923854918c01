/*
 * Builds the settings panel and carries out its three actions: flipping the sound, changing the
 * language and restarting the levels. The sound switch keeps no state of its own; it flips the
 * shared option, saves it and redraws itself from it. A language choice and a confirmed restart
 * take one path: main() rebuilds the screens behind the panel, the old panel closes, and
 * createSettingsMenu(true) opens a fresh one with the current texts. That order matters, because
 * createSettingsMenu refuses to open while a panel is still up.
 */
#include "screens/settings.h"

#include <cmath>

#include "platform/services.h"
#include "screens/main_menu.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "sound/t_sound.h"
#include "store/property.h"
#include "store/t_db.h"
#include "texts/t_texts.h"
#include "ui/press_feedback.h"
#include "ui/t_general.h"

namespace glimora {

namespace {

constexpr const char* kRestartCategory = "arcade";
// The offsets inside a block add to this: the sound picture stands at 175 + 100 = 275 and its
// caption at 175 + 160 = 335, above the restart button at 470.
constexpr float kControlsTop = 175;  // the titles of the switch and the language block
constexpr float kColumnOffset = 70;  // their distance from the centre line
constexpr float kRestartY = 470;

// Labels are scaled to a box of 130 because the two columns stand 140 apart, 70 on either side of
// the centre line; a long translation would otherwise run into its neighbour.
engine::ObjectPtr label(const std::string& key, float size, float alpha) {
  auto text = engine::Text::create(lang.get(key), options().headlineFont, size);
  text->setFillColor({0, 0, 0});
  text->alpha = alpha;
  scaleToBox(text, 130);
  return text;
}

// Applies a confirmed restart: word 1 again, the completed score stays.
void restartLevels() {
  playFX("photo_flick");
  db().updateScore(kRestartCategory, 0, true);
}

}  // namespace

// Reads the shared option rather than a field, so a panel built anew shows the right state. `kind`
// selects only names, pictures and texts.
bool ToggleGroup::on() const {
  return options().soundStatus;
}

void ToggleGroup::toggle() {
  options().soundStatus = !options().soundStatus;
  // Without a property bag the switch still flips for the running game, but nothing is saved here.
  if (propertyBag) {
    propertyBag->setProperty("sound", options().soundStatus);
    propertyBag->SaveToFile();
  }
}

void ToggleGroup::updateState() {
  const std::string state = on() ? "on" : "off";
  // Only the group's content is swapped. The group itself has to stay, since createToggleGroup
  // attaches the press handler to it.
  picture->removeAll();
  if (auto image = engine::Image::create("images/settings_" + kind + "_" + state + ".png", 100, 100)) {
    image->name = "settings_" + kind + "_" + state;
    picture->insert(image);
  } else {
    auto blank = engine::Rect::create(100, 100);  // the switch still works without its picture
    blank->alpha = 0;
    blank->isHitTestable = true;
    picture->insert(blank);
  }
  if (caption) caption->removeSelf();
  // The text key names the state first ("settings_on_sound"), the picture file names the kind
  // first ("settings_sound_on.png").
  caption = label("settings_" + state + "_" + kind, 22, 0.4f);
  caption->name = "settings_caption_" + kind;
  caption->y = 160;
  insert(caption);
}

std::shared_ptr<ToggleGroup> SettingsMenu::createToggleGroup(const std::string& kind) {
  auto toggle = std::make_shared<ToggleGroup>();
  toggle->name = "settings_" + kind;
  toggle->kind = kind;
  readSoundSwitch();  // anything stored but true or false reads as on

  auto title = label("settings_hl_" + kind, 28, 0.6f);
  title->name = "settings_title_" + kind;
  toggle->insert(title);

  toggle->picture = engine::Group::create();
  toggle->picture->name = "settings_switch_" + kind;
  toggle->picture->y = 100;
  toggle->insert(toggle->picture);
  toggle->updateState();

  // Weak, so that the handler on the picture does not keep alive the switch that owns the picture.
  std::weak_ptr<ToggleGroup> weak = toggle;
  makePressable(toggle->picture,
                {.depth = 4,
                 .action =
                     [weak] {
                       auto t = weak.lock();
                       if (!t) return;
                       // The flip comes first, since updateState draws whatever the option says at
                       // that moment.
                       t->toggle();
                       t->updateState();
                       playFX("pop_effect");  // heard only when the switch was just turned on
                     },
                 .rePressable = true});
  return toggle;
}

void SettingsMenu::createLanguageBlock() {
  if (languageBlock) languageBlock->removeSelf();
  languageBlock = engine::Group::create();
  languageBlock->name = "settings_language";
  languageBlock->x = cx + kColumnOffset;
  languageBlock->y = kControlsTop;

  // shared_from_this needs a panel that a shared_ptr already owns, so this method cannot be called
  // from a constructor.
  std::weak_ptr<SettingsMenu> weak = std::static_pointer_cast<SettingsMenu>(shared_from_this());
  // The flag's top-right corner at (50, 48): the flag is centred on the block, 100 units under the title.
  languageButton = createLanguageButton({.xWidth = 100,
                                         .yHeight = 100,
                                         .xPos = 50,
                                         .yPos = 50,
                                         .ipadScale = 1,
                                         .func =
                                             [weak] {
                                               auto panel = weak.lock();
                                               main();  // top bar and main menu in the chosen language
                                               // With the panel gone the language change still
                                               // stands, but no settings panel is reopened.
                                               if (!panel || panel->isRemoved()) return;
                                               panel->createLanguageBlock();
                                               panel->close();
                                               createSettingsMenu(true);
                                             },
                                         .flagsonrow = 4});
  languageBlock->insert(languageButton);

  auto caption = label("settings_current_language", 22, 0.4f);
  caption->name = "settings_caption_language";
  caption->y = 160;
  languageBlock->insert(caption);
  auto title = label("settings_hl_language", 28, 0.6f);
  title->name = "settings_title_language";
  languageBlock->insert(title);
  insert(languageBlock);
}

void SettingsMenu::restartCaller() {
  auto* alerts = platform::services().alerts;
  // Without a dialog the player cannot confirm, so nothing is reset.
  if (!alerts) return;
  std::weak_ptr<SettingsMenu> weak = std::static_pointer_cast<SettingsMenu>(shared_from_this());
  alerts->show(lang.get("restart_warning_headline"), lang.get("restart_warning_text"),
               {lang.get("restart_warning_ok"), lang.get("restart_warning_cancel")}, [weak](int button) {
                 // Buttons count from 1 in the order of the labels above: 1 confirms, 2 cancels.
                 if (button != 1) return;  // the second button, or closed without a choice
                 restartLevels();
                 auto panel = weak.lock();
                 if (!panel || panel->isRemoved()) {
                   // The panel went meanwhile: the restart stands, and a menu on show learns of it.
                   if (options().currentSlideType == "mainmenu") main();
                   return;
                 }
                 main();  // the play button's badge now shows level 1
                 panel->close();
                 createSettingsMenu(true);
               });
}

std::shared_ptr<SettingsMenu> createSettingsMenu(bool reopen) {
  // Tested before the sound and before anything is built, so a refused call leaves no trace.
  // Callers must expect null.
  if (panelBlocked()) return nullptr;
  playFX("pop_effect");
  auto panel = std::make_shared<SettingsMenu>();
  panel->name = "settings";
  openInfoPanel(*panel, screenHeight);

  panel->headline = panelHeadline(lang.get("settings_headline"), std::floor(280 * 0.8f));
  panel->headline->x = cx;
  // Adding half the height keeps the headline's top edge at 100 however tall the text is: a height
  // of 40 gives y = 120.
  panel->headline->y = 100 + panel->headline->contentHeight() / 2;
  panel->insert(panel->headline);

  panel->soundSwitch = panel->createToggleGroup("sound");
  panel->soundSwitch->x = cx - kColumnOffset;
  panel->soundSwitch->y = kControlsTop;
  panel->insert(panel->soundSwitch);

  panel->createLanguageBlock();

  showInfoPanel(panel, !reopen);

  panel->restartButton = engine::Group::create();
  panel->restartButton->name = "settings_restart";
  if (auto plate = engine::Image::create("images/button_orange.png", 248, 56))
    panel->restartButton->insert(plate);
  auto caption = shadowedText(lang.get("restart_level"), options().headlineFont, 32, 2, 0.4f);
  scaleToBox(caption, 220);
  caption->y = -2;
  panel->restartButton->insert(caption);
  // Plate and caption shrink together: 248 by 56 becomes about 223 by 50.
  panel->restartButton->xScale = panel->restartButton->yScale = 0.9f;
  panel->restartButton->x = cx;
  panel->restartButton->y = kRestartY;
  std::weak_ptr<SettingsMenu> weak = panel;
  makePressable(panel->restartButton, {.depth = 4,
                                       .action =
                                           [weak] {
                                             playButtonSound();
                                             if (auto p = weak.lock()) p->restartCaller();
                                           },
                                       .rePressable = true});
  panel->insert(panel->restartButton);
  return panel;
}

}  // namespace glimora
