#include "shell/t_options.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <map>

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
// A value of a launch setting: printable text only, and an address must be http(s).
bool acceptableAddress(const std::string& value) {
  if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0) return false;
  return std::none_of(value.begin(), value.end(),
                      [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 127; });
}

// `--set NAME=VALUE` (or `--set=NAME=VALUE`) on the command line overrides an address of the build
// for this run. A bad name or value gets a console line and the build's value stays.
void applyLaunchSettings(Options& o) {
  const std::map<std::string, std::string*> settable{{"feedBaseUrl", &o.feedBaseUrl},
                                                     {"bannerFallbackUrl", &o.bannerFallbackUrl},
                                                     {"makerSiteUrl", &o.makerSiteUrl},
                                                     {"pushApiBaseUrl", &o.pushApiBaseUrl}};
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
    auto it = settable.find(name);
    if (eq == std::string::npos || it == settable.end()) {
      spdlog::warn("--set {}: not a setting of this build; ignored", name);
      continue;
    }
    std::string value = pair.substr(eq + 1);
    if (!acceptableAddress(value)) {
      spdlog::warn("--set {}: not an http(s) address; the build's value stays", name);
      continue;
    }
    if (name == "feedBaseUrl" && value.back() != '/') value += '/';  // feed names are appended
    *it->second = value;
    spdlog::info("--set {}={}", name, value);
  }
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

}  // namespace glimora
