/*
 * Owns the program's single RunState and hands out its parts, some as namespace-level references
 * and some through accessor functions. Both kinds lead to the same object, and resetRunState()
 * assigns into that object, so they stay valid across a reset. leftovers() reports which checked
 * parts still hold something.
 */
#include "app/run_state.h"

namespace glimora {

namespace {
// The references below are bound to its members once and cannot be bound again, so a new run has
// to reuse this object.
RunState theRun;
}  // namespace

RunState& runState() {
  return theRun;
}

// The old contents are moved aside and destroyed only after theRun has fresh values. A destructor
// that reaches back through the references or accessors then finds the new state, not one half
// torn down.
void resetRunState() {
  auto old = std::make_unique<RunState>(std::move(theRun));
  theRun = RunState{};
  old.reset();
}

// Each check covers a group of fields under one label, so isIpad alone being set yields "device
// flags". An empty result means that all the checks passed.
std::vector<std::string> RunState::leftovers() const {
  std::vector<std::string> left;
  auto check = [&left](bool holds, const char* name) {
    if (holds) left.emplace_back(name);
  };
  check(isAndroid || isIpad || isTall, "device flags");
  check(!launchArgs.empty(), "launchArgs");
  const Options& o = options;
  check(!o.categories.empty() || !o.hintTypes.empty() || !o.levels.empty() || !o.levelBonuses.empty(),
        "options: rules");
  check(!o.appFont.empty() || !o.tileFont.empty(), "options: fonts");
  check(!o.appUrl.empty() || !o.rateLink.empty() || !o.graphHost.empty(), "options: links");
  // Handles are tested with expired(), so one whose object is already gone counts as empty, while
  // one whose object is still alive is reported.
  check(!o.currentSlideType.empty() || o.nextQuestion || o.hintpopper != 0 || !o.hintButtonHolder.expired() ||
            !o.coinsAlert.expired() || !o.infoGroup.expired() || !o.status.expired() || o.coinsAmount != 0 ||
            o.bombsAmount != 0 || o.revealAmount != 0,
        "options: run-time channels");
  check(store != nullptr, "store");
  check(propertyBag != nullptr, "propertyBag");
  // language is compared with the default code, as its resting value is that code and not an empty
  // string.
  check(!languages.empty() || !unreadTexts.empty() || textFiles != nullptr || language != defaultLanguageCode,
        "texts");
  check(!contentMaster.empty() || !contentNames.empty() || !unreadWords.empty() || !contentCredits.empty(),
        "catalogue");
  check(!missingSounds.empty(), "sound bookkeeping");
  check(!languageChangeFunctions.empty(), "languageChangeFunctions");
  check(loader.group || loader.plate || loader.graphic || loader.text || loader.textShadow, "loader");
  check(touch.plate != nullptr, "touch lock");
  check(!pressTable.empty(), "press table");
  check(!feeds.empty(), "promotion feeds");
  check(!moreApps.empty(), "more-apps");
  check(!carousel.empty(), "carousel");
  check(startupSystemListener != 0, "system listener");
  check(sg || pg || tg || sgInfo || mg, "layers");
  return left;
}

// ---- the units' names for their parts of the run

bool& isAndroid = theRun.isAndroid;
bool& isIpad = theRun.isIpad;
bool& isTall = theRun.isTall;
std::vector<std::string>& launchArgs = theRun.launchArgs;
engine::GroupPtr& sg = theRun.sg;
engine::GroupPtr& pg = theRun.pg;
engine::GroupPtr& tg = theRun.tg;
engine::GroupPtr& sgInfo = theRun.sgInfo;
std::shared_ptr<MainGroup>& mg = theRun.mg;

Options& options() {
  return theRun.options;
}

// Returns the owning pointer itself, so a caller can fill or clear the store; moving from it takes
// the store away from the run.
std::unique_ptr<Db>& loadedDb() {
  return theRun.store;
}
std::shared_ptr<PropertyBag>& propertyBag = theRun.propertyBag;

// The map's own reference outlives a reset, but references and iterators to its entries do not,
// since the old entries are destroyed.
std::map<std::string, TextTable, std::less<>>& languages = theRun.languages;
std::set<std::string, std::less<>>& unreadTextTables = theRun.unreadTexts;
platform::Files*& textTableFiles = theRun.textFiles;
std::string& language = theRun.language;
std::map<std::string, std::function<void()>>& languageChangeFunctions = theRun.languageChangeFunctions;

std::map<std::string, std::vector<std::string>>& contentMaster = theRun.contentMaster;
std::map<std::string, std::map<std::string, WordEntry>>& contentNames = theRun.contentNames;
std::set<std::string>& unreadWordTables = theRun.unreadWords;
std::map<std::string, std::vector<Credit>>& contentCredits = theRun.contentCredits;

Loader& loader = theRun.loader;
TouchLock& touch = theRun.touch;
PressTable& pressTable() {
  return theRun.pressTable;
}

std::set<std::string>& missingSoundsReported() {
  return theRun.missingSounds;
}

promo::FeedsState& promo::feedsState() {
  return theRun.feeds;
}
MoreAppsState& moreAppsState() {
  return theRun.moreApps;
}
CarouselState& carouselState() {
  return theRun.carousel;
}

// Bind the result by reference: drawing from a copy leaves the shared generator where it was, and
// the next caller gets the same numbers again.
std::mt19937& randomGenerator() {
  return theRun.random;
}

}  // namespace glimora
