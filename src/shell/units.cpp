/*
 * Defines the start-up and feature hooks with empty bodies, so calling them in any order returns
 * at once and changes no state, and offerRating() ignores its interval.
 */
#include "shell/units.h"

namespace glimora::units {

void openPreferences() {}
void loadTexts() {}
void loadSound() {}
void loadToolkit() {}
void loadMoreApps() {}
void loadCarousel() {}
void loadLanguagePicker() {}
void loadRating() {}
void loadPromo() {}
void loadAlertPromo() {}
void loadSharing() {}
void loadPush() {}
void loadProgressStore() {}
void loadDeveloperTools() {}

void displayPromo() {}
void showPromoAlert() {}
void offerRating(int /*interval*/) {}
void playStartSound() {}

void unloadAll() {}

}  // namespace glimora::units
