#include "app/units.h"

#include "devtools/t_debug.h"
#include "engine/animation.h"
#include "game/bonus_actions.h"
#include "game/hints.h"
#include "game/purchase_popup.h"
#include "promo/feeds.h"
#include "promo/t_alertpromo.h"
#include "promo/t_imagepromo.h"
#include "promo/t_moreapps.h"
#include "promo/t_morecarousel.h"
#include "promo/t_promo.h"
#include "promo/t_push.h"
#include "shell/options.h"
#include "sound/t_sound.h"
#include "store/property.h"
#include "store/t_db.h"
#include "texts/t_texts.h"
#include "ui/overlays.h"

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
void loadMoreApps() {
  promo::loadMoreApps();
}
void loadCarousel() {
  promo::loadCarousel();
}
void loadLanguagePicker() {}
void loadRating() {}
void loadPromo() {
  promo::loadImagePromo();
}
void loadAlertPromo() {
  promo::loadAlertPromo();
}
void loadSharing() {}
void loadPush() {
  promo::loadPush();
}
void loadProgressStore() {
  loadDb(options().testDb);
  // A change that cannot be saved (read-only or full disk, a store held by another program) is
  // told once a run; the game plays on from what it knows.
  db().cannotSave = [] { showStatus(lang.get("progress_notsaved")); };
  installPurchasePopup();    // hints added outside the win screen show the reward pop-up
  installHintRefresh();      // and the labels of the question in front follow every counter change
  grantPendingBonusHints();  // a bonus whose hints the last run did not live to hand out
}
void loadDeveloperTools() {
  devtools::loadDebug();
}

// The promotion feeds run their common flow; the picture and the alert register their consumers
// at start-up.
void displayPromo() {
  promo::displayPromo();
}
void showPromoAlert() {
  promo::showPromoAlert();
}
void offerRating(int interval) {
  glimora::offerRating(interval);
}

void playStartSound() {
  playFX("correct_screen", {.delay = 100});
}

void unloadAll() {
  resetRatingPrompt();
  promo::unloadCarousel();
  promo::unloadMoreApps();
  promo::unloadPush();
  promo::resetAlertPromo();
  promo::resetImagePromo();
  promo::resetFeeds();
  resetDb();
  resetTexts();
  resetPropertyBag();
}

}  // namespace glimora::units
