#include "shell/t_options.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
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

// What a setting may be set to from the command line.
enum class Kind {
  Address,  // an http(s) address: links, servers
  Token,    // letters, digits, ".", "_" and "-": ids, versions (they become parts of addresses)
  Text,     // any printable text: names
};

struct Setting {
  std::string_view name;
  std::string Options::*field;
  Kind kind = Kind::Address;
  bool secret = false;  // its value is never written to the console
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
    {"instagramUsername", &Options::instagramUsername, Kind::Token},
    {"tavorinID", &Options::tavorinID, Kind::Token},
    {"appId", &Options::appId, Kind::Token},
    {"rateLink", &Options::rateLink},
    {"analyticsID", &Options::analyticsID, Kind::Token},
    {"fbAppId", &Options::fbAppId, Kind::Token},
    {"pushAppId", &Options::pushAppId, Kind::Token},
    {"pushUrl", &Options::pushUrl},
    {"feedBaseUrl", &Options::feedBaseUrl},
    {"bannerFallbackUrl", &Options::bannerFallbackUrl},
    {"makerSiteUrl", &Options::makerSiteUrl},
    {"pushApiBaseUrl", &Options::pushApiBaseUrl},
    {"graphHost", &Options::graphHost},
    {"graphVersion", &Options::graphVersion, Kind::Token},
    {"fbClientToken", &Options::fbClientToken, Kind::Token, true},
    {"makerName", &Options::makerName, Kind::Text},
    {"makerHomePage", &Options::makerHomePage},
};

const Setting* findSetting(std::string_view name) {
  for (const auto& s : kSettings)
    if (s.name == name) return &s;
  return nullptr;
}

bool isControl(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

// Why `value` cannot be taken for a setting of `kind`, or nothing when it can.
std::optional<std::string_view> refusal(Kind kind, const std::string& value) {
  if (value.empty()) return "an empty value";
  if (std::any_of(value.begin(), value.end(), isControl)) return "control characters";
  switch (kind) {
    case Kind::Address:
      if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0) return "not an http(s) address";
      if (value.find(' ') != std::string::npos) return "a space in an address";
      break;
    case Kind::Token:
      if (!std::all_of(value.begin(), value.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
          }))
        return "characters other than letters, digits, \".\", \"_\" and \"-\"";
      break;
    case Kind::Text:
      break;
  }
  return std::nullopt;
}

// For the console: control characters of a hostile launch value become "?".
std::string printable(std::string v) {
  for (char& c : v)
    if (isControl(c)) c = '?';
  return v;
}

// `--set NAME=VALUE` (or `--set=NAME=VALUE`) on the command line overrides a build setting for
// this run, so that a tester can point the game at links, ids and servers of their own. A bad
// name or value gets a console line and the build's value stays.
void applyLaunchSettings(Options& o) {
  for (size_t i = 0; i < launchArgs.size(); ++i) {
    std::string pair;
    if (launchArgs[i] == "--set" && i + 1 < launchArgs.size())
      pair = launchArgs[++i];
    else if (launchArgs[i].rfind("--set=", 0) == 0)
      pair = launchArgs[i].substr(6);
    else
      continue;
    const auto eq = pair.find('=');
    const std::string name = pair.substr(0, eq);
    const Setting* s = eq == std::string::npos ? nullptr : findSetting(name);
    if (!s) {
      spdlog::warn("--set {}: not a setting of this build; ignored", printable(name));
      continue;
    }
    std::string value = pair.substr(eq + 1);
    if (auto why = refusal(s->kind, value)) {
      spdlog::warn("--set {}: {}; the build's value stays", name, *why);
      continue;
    }
    if (name == "feedBaseUrl" && value.back() != '/') value += '/';  // feed names are appended
    o.*(s->field) = value;
    if (s->secret)
      spdlog::info("--set {} (its value is not shown)", name);
    else
      spdlog::info("--set {}={}", name, value);
  }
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
  o.feedBaseUrl = config::feedBaseUrl;
  o.bannerFallbackUrl = config::bannerFallbackUrl;
  o.makerSiteUrl = config::makerSiteUrl;
  o.pushApiBaseUrl = config::pushApiBaseUrl;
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

void resetOptions() {
  options() = Options{};
}

void setupOptions() {
  Options& o = options();
  o = Options{};
  o.releaseBuild = GLIMORA_RELEASE_BUILD != 0;
  loadContentOptions();
  o.isPortraitRotation = true;
  setFonts(o);
  o.doesSuspend = true;
  setLinks(o);
  applyLaunchSettings(o);
}

std::vector<std::string> settingNames() {
  std::vector<std::string> names;
  for (const auto& s : kSettings) names.emplace_back(s.name);
  return names;
}

}  // namespace glimora
