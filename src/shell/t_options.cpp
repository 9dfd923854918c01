#include "shell/t_options.h"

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
}

}  // namespace glimora
