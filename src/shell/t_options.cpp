#include "shell/t_options.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/services.h"
#include "shell/config.h"
#include "shell/content_options.h"
#include "shell/globals.h"
#include "shell/options.h"

#ifndef GLIMORA_RELEASE_BUILD
#define GLIMORA_RELEASE_BUILD 1
#endif

namespace glimora {

namespace {
std::unique_ptr<Options> current;
std::vector<std::pair<std::string, std::string>> overrides;

struct Setting {
  std::string_view name;
  std::string Options::*field;
  bool secret = false;  // never written to the console
};

const Setting kSettings[] = {
    {"appUrl", &Options::appUrl},
    {"appUrliOS", &Options::appUrliOS},
    {"appUrlAndroid", &Options::appUrlAndroid},
    {"smsAppUrliOS", &Options::smsAppUrliOS},
    {"smsAppUrlAndroid", &Options::smsAppUrlAndroid},
    {"fbUrl", &Options::fbUrl},
    {"twitterUrl", &Options::twitterUrl},
    {"completedMoreAppsButtonLink", &Options::completedMoreAppsButtonLink},
    {"moreAppsLink", &Options::moreAppsLink},
    {"newsLetterLink", &Options::newsLetterLink},
    {"fbLikeLink", &Options::fbLikeLink},
    {"twitterFollowLink", &Options::twitterFollowLink},
    {"instagramFollowLink", &Options::instagramFollowLink},
    {"instagramUsername", &Options::instagramUsername},
    {"tavorinID", &Options::tavorinID},
    {"appId", &Options::appId},
    {"rateLink", &Options::rateLink},
    {"analyticsID", &Options::analyticsID},
    {"fbAppId", &Options::fbAppId},
    {"pushAppId", &Options::pushAppId},
    {"pushUrl", &Options::pushUrl},
    {"graphHost", &Options::graphHost},
    {"graphVersion", &Options::graphVersion},
    {"fbClientToken", &Options::fbClientToken, true},
    {"makerName", &Options::makerName},
    {"makerHomePage", &Options::makerHomePage},
};

const Setting* findSetting(std::string_view name) {
  for (const auto& s : kSettings)
    if (s.name == name) return &s;
  return nullptr;
}

bool hasControlCharacters(std::string_view v) {
  return std::any_of(v.begin(), v.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// For the console: control characters of a hostile launch value become "?".
std::string printable(std::string v) {
  for (char& c : v)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return v;
}

void applyOverrides(Options& o) {
  for (const auto& [name, value] : overrides)
    if (const Setting* s = findSetting(name)) o.*(s->field) = value;
}

void setFonts(Options& o) {
  if (isAndroid) {
    o.appFont = "t_appfont";
    o.headlineFont = o.appFont;
    o.tileFont = o.appFont;
    o.photoByLineFont = "Roboto";
    o.moreAppsFont = "t_moreappsfont";
    o.moreAppsHeadlineFont = "t_moreappsfont2";
  } else {
    o.appFont = "Curse Casual JVE";
    o.headlineFont = o.appFont;
    o.tileFont = "Curse Casual JVE";
    o.photoByLineFont = "Helvetica";
    o.moreAppsFont = "Bebas Neue";
    o.moreAppsHeadlineFont = "Honey Script";
  }
  o.carouselFont = o.appFont;
}

void setLinks(Options& o) {
  const config::PlatformLinks& l = isAndroid ? config::android : config::ios;
  o.appUrl = l.appUrl;
  o.appUrliOS = l.appUrliOS;
  o.appUrlAndroid = l.appUrlAndroid;
  o.smsAppUrliOS = l.smsAppUrliOS;
  o.smsAppUrlAndroid = l.smsAppUrlAndroid;
  o.fbUrl = l.fbUrl;
  o.twitterUrl = l.twitterUrl;
  o.completedMoreAppsButtonLink = l.completedMoreAppsButtonLink;
  o.moreAppsLink = l.moreAppsLink;
  o.newsLetterLink = l.newsLetterLink;
  o.fbLikeLink = l.fbLikeLink;
  o.twitterFollowLink = l.twitterFollowLink;
  o.instagramFollowLink = l.instagramFollowLink;
  o.instagramUsername = l.instagramUsername;
  o.tavorinID = l.tavorinID;
  o.appId = l.appId;
  o.rateLink = l.rateLink;
  o.analyticsID = l.analyticsID;
  o.fbAppId = l.fbAppId;
  o.pushAppId = l.pushAppId;
  o.pushUrl = l.pushUrl;
  o.graphHost = config::graphHost;
  o.graphVersion = config::graphVersion;
  o.fbClientToken = config::fbClientToken;
  o.makerName = config::makerName;
  o.makerHomePage = config::makerHomePage;
  // A desktop has no store app to open a store address with: the store's web page instead.
  if (auto* device = platform::services().device; device && device->platformName() == "Desktop")
    o.rateLink = config::desktopRateLink;
}
}  // namespace

Options& options() {
  if (!current) current = std::make_unique<Options>();
  return *current;
}

void resetOptions() {
  current.reset();
}

void setupOptions() {
  current = std::make_unique<Options>();
  Options& o = *current;
  o.releaseBuild = GLIMORA_RELEASE_BUILD != 0;
  loadContentOptions();
  o.isPortraitRotation = true;
  setFonts(o);
  o.doesSuspend = true;
  setLinks(o);
  applyOverrides(o);
}

int setSettingOverrides(const std::vector<std::string>& lines) {
  overrides.clear();
  for (const std::string& line : lines) {
    const auto eq = line.find('=');
    const std::string name = line.substr(0, eq);
    const Setting* s = eq == std::string::npos ? nullptr : findSetting(name);
    if (!s) {
      spdlog::warn("settings: --set {}: not NAME=VALUE with a known NAME; ignored", printable(name));
      continue;
    }
    const std::string value = line.substr(eq + 1);
    if (hasControlCharacters(value)) {
      spdlog::warn("settings: --set {}: the value holds control characters; ignored", name);
      continue;
    }
    if (s->secret)
      spdlog::info("settings: {} set for this run", name);
    else
      spdlog::info("settings: {} = {} for this run", name, value);
    overrides.emplace_back(name, value);
  }
  return static_cast<int>(overrides.size());
}

std::vector<std::string> settingNames() {
  std::vector<std::string> names;
  for (const auto& s : kSettings) names.emplace_back(s.name);
  return names;
}

}  // namespace glimora
