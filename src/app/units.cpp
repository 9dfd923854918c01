#include "app/units.h"

#include "devtools/t_debug.h"
#include "engine/animation.h"
#include "game/hints.h"
#include "game/purchase_popup.h"
#include "shell/options.h"
#include "sound/t_sound.h"
#include "store/property.h"
#include "store/t_db.h"
#include "texts/t_texts.h"

namespace glimora::units {

void openPreferences() {
  propertyBag = property::init();
}
void loadTexts() {
  glimora::loadTexts();
}
void loadSound() {
  setupSound();
}
void loadToolkit() {}
void loadMoreApps() {}
void loadCarousel() {}
void loadLanguagePicker() {}
void loadRating() {}
void loadPromo() {}
void loadAlertPromo() {}
void loadSharing() {}
void loadPush() {}
void loadProgressStore() {
  loadDb(options().testDb);
  installPurchasePopup();  // hints added outside the win screen show the reward pop-up
  installHintRefresh();    // and the labels of the question in front follow every counter change
}
void loadDeveloperTools() {
  devtools::loadDebug();
}

// The promotion feeds and the rating prompt arrive with their own units; until then these do nothing.
void displayPromo() {}
void showPromoAlert() {}
void offerRating(int /*interval*/) {}

void playStartSound() {
  playFX("correct_screen", {.delay = 100});
}

void unloadAll() {
  resetDb();
  resetTexts();
  resetPropertyBag();
}

}  // namespace glimora::units
