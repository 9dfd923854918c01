/*
 * Turns launch arguments and platform push events into a checked PushNotice and carries it out.
 * loadPush handles a notification from the launch first and then installs onNotification as the
 * listener; both routes go through readPushPayload and triggerPush, which runs the actions at once
 * or puts an alert in between. The link to open travels through options().theCurrentPushUrl rather
 * than as an argument, so triggerPush has to store it before runPushActions reaches openPushUrl.
 */
#include "promo/t_push.h"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include "engine/animation.h"
#include "promo/feed_values.h"
#include "share/t_rate.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "shell/tracking.h"
#include "sound/t_sound.h"
#include "store/t_db.h"
#include "texts/t_texts.h"

namespace glimora::promo {

using nlohmann::json;

namespace {

constexpr const char* kCategory = "push";
constexpr double kGrantDelayMs = 3000;
// Payloads of the push service are a few kilobytes at most.
constexpr size_t kMaxPayloadBytes = size_t{64} * 1024;
constexpr size_t kMaxTokenBytes = 1024;

void report(const std::string& name) {
  trackEvent(name, kCategory);
}

// The notification the app was launched from: the value after "--notification" (or of
// "--notification=...") among the launch arguments.
std::optional<std::string> launchNotification() {
  for (size_t i = 0; i < launchArgs.size(); ++i) {
    // A bare "--notification" as the last argument has no value: the bounds test skips it and the
    // result is nullopt.
    if (launchArgs[i] == "--notification" && i + 1 < launchArgs.size()) return launchArgs[i + 1];
    // The prefix with its equals sign is 15 characters long, so substr(15) leaves just the value;
    // "--notification={}" yields "{}".
    if (launchArgs[i].rfind("--notification=", 0) == 0) return launchArgs[i].substr(15);
  }
  return std::nullopt;
}

void registerDevice(const std::string& token) {
  auto& s = platform::services();
  if (token.empty() || token.size() > kMaxTokenBytes) {
    spdlog::warn("push: the device token is empty or too long; not registered");
    report("errorRegistration");
    return;
  }
  if (!s.http) {
    report("errorRegistration");
    return;
  }
  // Without a push service the device id is sent empty, while an unknown language becomes "en"
  // further down. The local `lang` hides the global text table of the same name in this function.
  const std::string hwid = s.push ? s.push->deviceId() : std::string{};
  const std::string lang = s.device ? s.device->preferredLanguage() : std::string{};
  // The token is never written to the console: only that a registration was sent.
  spdlog::info("push: registering the device");
  // The answer comes through the callback, which captures nothing and so depends on no local of
  // this function.
  s.http->post(
      options().pushApiBaseUrl + std::string(kRegisterPath),
      {{"Content-Type", "application/json"}, {"Accept-Language", "en-US"}},
      registrationBody(token, lang.empty() ? "en" : lang, hwid),
      [](const platform::HttpResponse& r) { report(r.ok ? "succesfulRegistration" : "errorRegistration"); });
}

}  // namespace

std::string registrationBody(std::string_view token, std::string_view language, std::string_view hwid) {
  json request = {{"application", options().pushAppId},
                  {"push_token", token},
                  {"language", language},
                  {"hwid", hwid},
                  {"timezone", 3600},
                  {"device_type", 1}};
  // Tokens and ids from the platform are not guaranteed to be UTF-8; replace what is not.
  return json{{"request", request}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<PushNotice> readPushPayload(std::string_view payload) {
  // Size and nesting are tested before parsing, so an oversized or very deep payload never reaches
  // the recursive JSON structure.
  if (payload.size() > kMaxPayloadBytes || !nestingWithinLimit(payload)) {
    spdlog::warn("push: a notification of {} bytes is too large or too deep; ignored", payload.size());
    return std::nullopt;
  }
  // With the third argument false, malformed text gives a discarded value instead of an exception;
  // is_discarded below catches it.
  json p = json::parse(payload, nullptr, false);
  if (p.is_discarded() || !p.is_object()) {
    spdlog::warn("push: a notification that is no JSON object; ignored");
    return std::nullopt;
  }
  PushNotice n;
  n.alert = textAt(p, "alert").value_or("");
  const json* custom = objectAt(p, "custom");
  // The notice still counts as valid: triggerPush can show its alert, but confirming it runs no
  // action.
  if (!custom) return n;  // asks for nothing
  if (custom->contains("url")) {
    auto url = textAt(*custom, "url");
    if (url && isOpenableLink(*url))
      n.url = *url;
    else
      spdlog::warn("push: the link of a notification is no web or store address; not opened");
  }
  // Only a JSON true counts; 1 or "true" leaves the flag false. The type test has to come first
  // because get<bool> throws on other kinds.
  if (auto it = custom->find("rate"); it != custom->end()) n.rate = it->is_boolean() && it->get<bool>();
  if (auto it = custom->find("coins"); it != custom->end()) {
    // A JSON number only: hints given as text count as broken.
    if (it->is_number())
      n.coins = static_cast<int>(wholeNumberAt(*custom, "coins", 1, kMaxPushCoins).value_or(0));
    // Zero stands for both "refused" and "wrong kind": 5 is kept, while 1001 or the text "5" ends
    // here with a warning. The upper limit of 1000 also keeps the cast to int in range.
    if (!n.coins)
      spdlog::warn("push: coins {} are no whole number from 1 to {}; none granted", it->dump(),
                   kMaxPushCoins);
  }
  return n;
}

void openPushUrl() {
  Options& o = options();
  report("openUrl");
  // The notification's own link wins; the game's pushUrl serves as the fallback when none is
  // stored.
  const std::string link = o.theCurrentPushUrl.empty() ? o.pushUrl : o.theCurrentPushUrl;
  auto* urls = platform::services().urls;
  if (!urls || link.empty() || !urls->open(link)) spdlog::warn("push: cannot open the link");
  // Cleared even when opening failed, so the next call falls back to pushUrl instead of trying the
  // same link again.
  o.theCurrentPushUrl.clear();
}

// The three requests are independent and run in the order link, rating, coins. `source` only ends
// up in the event names, for example "url_alert" or "coins_regular".
void runPushActions(const PushNotice& n, std::string_view source) {
  const std::string src(source);
  report("pushaction_" + src);
  if (n.url) {
    report("url_" + src);
    openPushUrl();
  }
  if (n.rate) {
    report("rate_" + src);
    rateTheApp("push");
  }
  if (n.coins > 0) {
    report("coins_" + src);
    // The number is copied into the closure, because the notice may be gone when the three seconds
    // are over. Sound and hints come together at that point.
    engine::performWithDelay(kGrantDelayMs, [coins = n.coins] {
      playFX("ka_ching");
      db().changeReveals(coins);
    });
  }
}

void showPushAlert(const PushNotice& n) {
  playFX("pushsound");
  report("showAlert");
  auto* alerts = platform::services().alerts;
  if (!alerts) {
    spdlog::warn("push: no alerts on this platform");
    return;
  }
  // Buttons are numbered from 1 in list order, so 2 is "ok"; every other result is reported as a
  // cancel and runs nothing. The notice is captured by value since the answer comes after this
  // function has returned.
  alerts->show(lang.get("title"), n.alert, {lang.get("cancel_btn"), lang.get("ok_btn")}, [n](int button) {
    if (button == 2)
      runPushActions(n, "alert");
    else
      report("cancelPressedAlert");
  });
}

void triggerPush(const PushNotice& n) {
  // Written even without a link, so that one left over from an earlier notification is not carried
  // into this one.
  options().theCurrentPushUrl = n.url.value_or("");
  if (options().pushItWasSuspended)
    runPushActions(n, "regular");
  else
    showPushAlert(n);
}

void onNotification(const platform::PushEvent& e) {
  switch (e.type) {
    case platform::PushEvent::Type::Registration:
      report("remoteRegistration");
      registerDevice(e.token);
      break;
    case platform::PushEvent::Type::Notification:
      report("remoteDataReceived");
      // A rejected payload stops here; by then only the receipt has been reported.
      if (auto n = readPushPayload(e.payload)) triggerPush(*n);
      break;
    case platform::PushEvent::Type::Other:
      break;
  }
}

void endSuspendedWindowLater() {
  engine::performWithDelay(kSuspendedWindowMs, [] { options().pushItWasSuspended = false; });
}

void loadPush() {
  if (isAndroid) return;  // no push handling on Android
  if (auto payload = launchNotification()) {
    report("launchArgs");
    // The flag must be up before triggerPush below, or the launch notification would ask with an
    // alert instead of acting at once.
    options().pushItWasSuspended = true;
    endSuspendedWindowLater();
    if (auto n = readPushPayload(*payload)) triggerPush(*n);
  }
  if (auto* push = platform::services().push) push->setListener(onNotification);
}

void unloadPush() {
  // An empty function replaces onNotification as the listener.
  if (auto* push = platform::services().push) push->setListener({});
  options().theCurrentPushUrl.clear();
}

}  // namespace glimora::promo
