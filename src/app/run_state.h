// The one home of the run's state. Start-up makes it fresh, shutDown() destroys it, and nothing of
// a run lives anywhere else: a test can start the game, play, shut down and start again in the same
// process. The units keep their own names for their parts (options(), db(), propertyBag, lang,
// sg, mg, loader, touch, ...), declared in their own headers and bound here; no unit below the app
// includes this header.
//
// Who fills what: start-up (app/startup.cpp) the layers and the device flags, t_options the
// options, the units the store, preferences, texts and catalogue; the toolkit its loader, touch
// lock and press table, sound its bookkeeping, and anyone may register language-change functions.
#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "content/catalogue.h"
#include "promo/feeds.h"
#include "promo/t_moreapps.h"
#include "promo/t_morecarousel.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "store/property.h"
#include "store/t_db.h"
#include "texts/t_texts.h"
#include "ui/buttons.h"
#include "ui/overlays.h"
#include "ui/press_feedback.h"

namespace glimora {

// Members are destroyed bottom up: the layers and everything holding display objects go first,
// while the options, texts and store their destructors may still read are there.
struct RunState {
  // ---- the shared random generator (shell/random.h)
  std::mt19937 random{static_cast<std::mt19937::result_type>(std::time(nullptr))};

  // ---- device flags and launch values (shell/globals.h)
  bool isAndroid = false, isIpad = false, isTall = false;
  std::vector<std::string> launchArgs;

  // ---- the record of the run (shell/options.h)
  Options options;

  // ---- progress store and preferences (store/)
  std::unique_ptr<Db> store;  // loaded by start-up; empty before and after the run
  std::shared_ptr<PropertyBag> propertyBag;

  // ---- texts (texts/, shell/current_language.h)
  std::map<std::string, TextTable, std::less<>> languages;
  std::set<std::string, std::less<>> unreadTexts;  // offered, read from their files when first used
  platform::Files* textFiles = nullptr;            // where from (nullptr: the files service)
  std::string language = defaultLanguageCode;

  // ---- word catalogue (content/)
  std::map<std::string, std::vector<std::string>> contentMaster;
  std::map<std::string, std::map<std::string, WordEntry>> contentNames;
  std::set<std::string> unreadWords;  // languages whose word tables are read when first used
  std::map<std::string, std::vector<Credit>> contentCredits;

  // ---- sound: the sounds already reported as missing (once each)
  std::set<std::string> missingSounds;

  // ---- re-layout functions of a language change (texts/language_change.h)
  std::map<std::string, std::function<void()>> languageChangeFunctions;

  // ---- toolkit (ui/)
  Loader loader;
  TouchLock touch;
  PressTable pressTable;

  // ---- promotion feeds, the more-apps button and screen, the carousel (promo/)
  promo::FeedsState feeds;
  MoreAppsState moreApps;
  CarouselState carousel;
  int startupSystemListener = 0;  // start-up's own suspend/resume listener on the device

  // ---- display layers (shell/globals.h)
  engine::GroupPtr sg, pg, tg, sgInfo;
  std::shared_ptr<MainGroup> mg;

  // The parts that still hold something of a run, by name; empty for a fresh state.
  std::vector<std::string> leftovers() const;
};

// The run state of now. Always there: before start-up and after shutDown() it is empty.
RunState& runState();
// Puts an empty run state in place and then destroys the old one, so whatever its destruction
// runs finds a whole (empty) state; the units' names stay valid.
void resetRunState();

}  // namespace glimora
