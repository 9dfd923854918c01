// The units start-up brings alive, in their order. Each is a thin call into its own module;
// a unit whose module is not part of the game yet does nothing here.
#pragma once

namespace glimora::units {

void openPreferences();  // the preference file (s.cfg)
void loadTexts();        // text tables and the start language
void loadSound();
void loadToolkit();
void loadMoreApps();
void loadCarousel();
void loadLanguagePicker();
void loadRating();
void loadPromo();
void loadAlertPromo();
void loadSharing();
void loadPush();  // iOS only
void loadProgressStore();
void loadDeveloperTools();  // development builds only

void displayPromo();
void showPromoAlert();
void offerRating(int interval);
void playStartSound();  // "correct_screen" after 100 ms

// Drops every unit's globals (the reverse of the loads).
void unloadAll();

}  // namespace glimora::units
