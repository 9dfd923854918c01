// `options`: the record of the run. Game rules and tuning values, fonts, links, service ids and
// build flags of this build, and the run-time fields through which screens find each other.
// Rules are filled by content_options, the rest by t_options at start-up; screens read the rules
// and never change them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/display.h"

namespace glimora {

struct BonusActionValue {
  std::string hint;  // "reveals" or "bombs"
  int amount = 0;
};

struct LevelBonus {
  int reveals = 0;
  int bombs = 0;
};

// ---- game rules and tuning (content_options); screens read them and never change them
struct GameRules {
  std::vector<std::string> categories;         // play order
  std::vector<std::string> hintTypes;          // hint buttons left to right
  std::map<std::string, int> hintStartValues;  // "key", "reveal", "bomb"
  int hintBombCost = 1;
  int hintRevealCost = 1;
  int bombRemoveAmount = 3;
  int standardCoins = 100;
  struct ShopItems {
    std::vector<std::string> bonus;
  } shopItems;
  std::map<std::string, BonusActionValue> bonusActionsValues;
  std::map<std::string, engine::Color> bonusActionsColors;
  int levelBonusSteps = 10;
  std::vector<LevelBonus> levelBonuses;  // row k = k-th bonus level
  LevelBonus levelBonusStandard;
  int letterKeyboardAmount = 14;
  double regularIphoneScale = 1.1833333333333333;
  std::map<std::string, std::vector<int>> levels;  // bonus level numbers per category (setupLevels)
  int randomBgSound = 20000;                       // ambience: a sound every randomBgSound ms
  int randomBgSoundRandomFactor = 20000;           // ... plus 1 to this many ms
};

// ---- how this build was made
struct BuildFlags {
  bool releaseBuild = true;
  bool isPortraitRotation = true;
  bool doesSuspend = true;
  bool testDb = false;  // development switch: start every run with an empty progress store
};

// ---- fonts of this platform
struct Fonts {
  std::string appFont, headlineFont, tileFont, photoByLineFont, moreAppsFont, moreAppsHeadlineFont,
      carouselFont;
};

// ---- links and service ids (values come from config); empty = not configured on this platform
struct Links {
  std::string appUrl, appUrliOS, appUrlAndroid, smsAppUrliOS, smsAppUrlAndroid, fbUrl, twitterUrl,
      completedMoreAppsButtonLink, moreAppsLink, newsLetterLink, fbLikeLink, twitterFollowLink,
      instagramFollowLink, instagramUsername, tavorinID, appId, rateLink, analyticsID, fbAppId, pushAppId,
      pushUrl;
  std::string feedBaseUrl, bannerFallbackUrl, makerSiteUrl;  // promotion feeds and their fall-backs
  std::string pushApiBaseUrl;                                // the push service's API
  std::string graphHost, graphVersion, fbClientToken;        // Facebook's Graph API
  std::string makerName, makerHomePage;
};

// ---- run-time channels: how screens find each other, and what the run shows right now
struct RunChannels {
  std::string currentSlideType;        // "mainmenu" or "quiz"
  std::function<void()> nextQuestion;  // the running session's next-question operation
  engine::TimerId hintpopper = 0;      // attention timer of the hint buttons
  std::weak_ptr<engine::Group> hintButtonHolder;
  std::weak_ptr<engine::Group> coinsAlert;
  bool coinsAlertShown = false;
  std::weak_ptr<engine::Group> infoGroup;
  bool infoShown = false;
  bool soundStatus = true;
  std::weak_ptr<engine::Group> status;  // the status message on show (at most one)
  bool pushItWasSuspended = false;
  bool promoImageIsShown = false;       // a promotion picture is on screen
  std::string theCurrentPushUrl;        // the link of the latest notification; empty once opened
  std::function<void()> ma_changeLang;  // the more-apps caption follows a language change
  engine::TimerId carouselTimer = 0;    // the carousel's pending step
  // Mirrors of the stored counters for display; only the progress store writes them, and the game
  // decides on db()'s counters.
  int coinsAmount = 0;
  int bombsAmount = 0;
  int revealAmount = 0;
};

// The record of the run, joined from its parts so that options().field reads the same whatever
// part the field belongs to.
struct Options : GameRules, BuildFlags, Fonts, Links, RunChannels {};

// The one record of the run, a part of the run state: filled by start-up, emptied by shutDown().
Options& options();
// Empties the record (start-up fills it again).
void resetOptions();

}  // namespace glimora
