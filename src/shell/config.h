// Build settings: every link, service id and server address of the game, in one place.
// The values here are placeholders on reserved example hosts; a release build replaces them
// (and only them). Nothing else in the code writes a link, key or id.
#pragma once

#include <string_view>

namespace glimora::config {

struct PlatformLinks {
  std::string_view appUrl, appUrliOS, appUrlAndroid, smsAppUrliOS, smsAppUrlAndroid, fbUrl, twitterUrl,
      completedMoreAppsButtonLink, moreAppsLink, newsLetterLink, fbLikeLink, twitterFollowLink,
      instagramFollowLink, instagramUsername, tavorinID, appId, rateLink, analyticsID, fbAppId, pushAppId,
      pushUrl;
};

// Host and path of the iOS store's review page (the scheme and query are fixed by the store).
inline constexpr std::string_view iosReviewHost = "store.example.com";
inline constexpr std::string_view iosReviewPath = "/WebObjects/MZStore.woa/wa/viewContentsUserReviews";
inline constexpr std::string_view iosAppId = "123456789";
inline constexpr std::string_view androidAppId = "com.example.glimora";

inline constexpr PlatformLinks ios{
    .appUrl = "https://go.example.com/glimora",
    .appUrliOS = "https://go.example.com/glimora-ios",
    .appUrlAndroid = "https://go.example.com/glimora-android",
    .smsAppUrliOS = "https://go.example.com/glimora-sms-ios",
    .smsAppUrlAndroid = "https://go.example.com/glimora-sms-android",
    .fbUrl = "https://go.example.com/glimora-fb",
    .twitterUrl = "https://go.example.com/glimora-tw",
    .completedMoreAppsButtonLink = "https://go.example.com/glimora-more",
    .moreAppsLink = "https://go.example.com/apps",
    .newsLetterLink = "https://go.example.com/newsletter",
    .fbLikeLink = "https://go.example.com/fb",
    .twitterFollowLink = "https://go.example.com/tw",
    .instagramFollowLink = "https://go.example.com/ig",
    .instagramUsername = "glimoragame",
    .tavorinID = "t31",
    .appId = iosAppId,
    .rateLink =
        "itms-apps://store.example.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?"
        "type=Purple+Software&id=123456789",
    .analyticsID = "EXAMPLEKEYIOS0000001",
    .fbAppId = "100000000000001",
    .pushAppId = "0A1B2-C3D4E",
    .pushUrl = "https://go.example.com/glimora-push",
};

inline constexpr PlatformLinks android{
    .appUrl = "https://go.example.com/glimora",
    .appUrliOS = "https://go.example.com/glimora-ios",
    .appUrlAndroid = "https://go.example.com/glimora-android",
    .smsAppUrliOS = "",
    .smsAppUrlAndroid = "",
    .fbUrl = "https://go.example.com/glimora-fb-a",
    .twitterUrl = "https://go.example.com/glimora-tw-a",
    .completedMoreAppsButtonLink = "",
    .moreAppsLink = "https://go.example.com/apps-android",
    .newsLetterLink = "https://go.example.com/newsletter",
    .fbLikeLink = "https://go.example.com/fb",
    .twitterFollowLink = "https://go.example.com/tw",
    .instagramFollowLink = "https://go.example.com/ig",
    .instagramUsername = "glimoragame",
    .tavorinID = "t31",
    .appId = androidAppId,
    .rateLink = "market://details?id=com.example.glimora",
    .analyticsID = "EXAMPLEKEYANDROID001",
    .fbAppId = "100000000000002",
    .pushAppId = "5F6A7-B8C9D",
    .pushUrl = "https://go.example.com/glimora-push-a",
};

// The folder of the promotion feeds (ends with "/"). The ".invalid" host never resolves, so a build
// without a real address behaves as offline; `--set feedBaseUrl=...` points a run at a test server.
inline constexpr std::string_view feedBaseUrl = "https://feeds.glimora.invalid/";
// The maker's website: the banner link when a feed names none, and a carousel tile without a link.
inline constexpr std::string_view bannerFallbackUrl = "https://apps.example.com/";
inline constexpr std::string_view makerSiteUrl = "https://apps.example.com/";
// The push service's API (no "/" at the end); a placeholder host until the service is set up.
inline constexpr std::string_view pushApiBaseUrl = "https://push.glimora.invalid";

// Facebook's Graph API: the host and version every request goes to, and the client token that the
// desktop's device login sends beside `fbAppId` (a placeholder like the ids above).
inline constexpr std::string_view graphHost = "https://graph.facebook.com";
inline constexpr std::string_view graphVersion = "v19.0";
inline constexpr std::string_view fbClientToken = "00000000000000000000000000000000";

// The desktop has no store app: its rating button opens the store's web page.
inline constexpr std::string_view desktopRateLink = "https://store.example.com/app/id123456789";

// The maker, named in the recommendation posted when a share has no message of its own.
inline constexpr std::string_view makerName = "Example Games";
inline constexpr std::string_view makerHomePage = "https://www.example.com";

// The photo site named in credit tables that the developer tools generate.
inline constexpr std::string_view photoSiteName = "Fluent Emoji";

}  // namespace glimora::config
