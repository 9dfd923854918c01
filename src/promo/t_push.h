// Push notifications: the device registers with the push service, and a notification the player
// receives can open a link, ask for a rating and grant reveal hints. In the foreground the game
// asks first with an alert; a notification opened from the system (at a resume or a launch) acts at
// once. Not loaded on Android.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace glimora::promo {

// Hints a single notification may grant at most; larger numbers are refused as broken.
inline constexpr long long kMaxPushCoins = 1000;
// For this long after the game comes back from the background (or is launched from a
// notification), a notification acts at once instead of asking first.
inline constexpr double kSuspendedWindowMs = 10000;
// The registration request's path below `pushApiBaseUrl`.
inline constexpr std::string_view kRegisterPath = "/json/1.3/registerDevice";

// What one notification asks for, read from its payload with every value checked.
struct PushNotice {
  std::string alert;               // the message; empty when there is none
  std::optional<std::string> url;  // a web or store address
  bool rate = false;
  int coins = 0;  // 0: none
};

// Reads a payload ({"alert": ..., "custom": {...}}); nothing when it is no JSON object. Values of
// the wrong kind count as absent, with a console line.
std::optional<PushNotice> readPushPayload(std::string_view payload);

// Loads the unit: runs a notification the app was launched from, then listens to the platform.
void loadPush();
// The game is back in the foreground: the "recently in the background" flag goes down
// kSuspendedWindowMs from now. A later suspension does not cancel this.
void endSuspendedWindowLater();
// Stops listening and forgets the run's push state.
void unloadPush();

// The platform's event: a registration or a notification.
void onNotification(const platform::PushEvent& e);
// Carries out one notification: at once when just back from the background, else after asking.
void triggerPush(const PushNotice& n);
// Runs what the notification asks for; `source` is "alert" or "regular".
void runPushActions(const PushNotice& n, std::string_view source);
// Asks the player with an alert; the second button runs the actions.
void showPushAlert(const PushNotice& n);
// Opens the latest notification's link, or the game's own push link once it was opened.
void openPushUrl();

// The registration request's body for a device token.
std::string registrationBody(std::string_view token, std::string_view language, std::string_view hwid);

}  // namespace glimora::promo
