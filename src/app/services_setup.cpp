/*
 * Makes one run's platform services, lends them to the rest of the program as plain pointers in
 * platform::services(), and takes them back on destruction. A headless run gets recording doubles
 * for links, sound, composers, Facebook and rating; a window gets working desktop ones and no
 * rating service. Impl owns the objects under their concrete types where script commands need more
 * than the interface offers. scriptCommand() answers or adjusts those objects, and addToDump()
 * reports what they have open.
 */
#include "app/services_setup.h"

#include <charconv>

#include "app/event_thread.h"
#include "app/screen_capture.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "platform/console_analytics.h"
#include "platform/curl_http.h"
#include "platform/desktop_handoff.h"
#include "platform/graph_facebook.h"
#include "platform/recording.h"
#include "platform/recording_share.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_device.h"
#include "platform/sdl_files.h"
#include "platform/sdl_urls.h"
#include "platform/sqlite_box_store.h"
#include "share/t_shareclass.h"
#include "shell/options.h"
#include "ui/drawn_alerts.h"
#include "ui/facebook_login_panel.h"
#include "ui/sheet_composers.h"

namespace app {

// Some pointers stay null depending on the mode: composers, facebook and rating are made only
// headless; handoff, sheets, loginPanel and graph only in a window. Other methods test composers
// and sheets to tell the modes apart. Members are destroyed from the bottom up, so one that is
// built from another must stand below it, as graph stands below loginPanel and urls.
struct AppServices::Impl {
  std::unique_ptr<platform::Files> files;
  std::unique_ptr<platform::BoxStore> boxes;
  std::unique_ptr<platform::Http> http;
  std::unique_ptr<glimora::DrawnAlerts> alerts;
  std::unique_ptr<platform::Urls> urls;
  std::unique_ptr<RendererCapture> capture;
  std::unique_ptr<platform::Audio> audio;
  std::unique_ptr<platform::SdlDevice> device;
  std::unique_ptr<platform::Analytics> analytics;
  // Headless: doubles that a script answers. In a window: the game's sheets that hand the
  // message to the desktop, and Facebook's device login.
  std::unique_ptr<platform::RecordingComposers> composers;
  std::unique_ptr<platform::RecordingFacebook> facebook;
  std::unique_ptr<platform::RecordingRating> rating;
  // Made in both modes, unlike the doubles around it.
  std::unique_ptr<platform::RecordingPush> push;
  std::unique_ptr<platform::DesktopHandoff> handoff;
  std::unique_ptr<glimora::SheetComposers> sheets;
  std::unique_ptr<glimora::FacebookLoginPanel> loginPanel;
  std::unique_ptr<platform::GraphFacebook> graph;
};

namespace {

// The Graph API's settings as this run's options have them (a --set may point them elsewhere).
platform::GraphSettings graphSettings() {
  // GraphFacebook is given this function and not its result, so a call reads the options as they
  // are at that moment, not as they were when the services were made.
  const auto& o = glimora::options();
  return {.host = o.graphHost, .version = o.graphVersion, .clientToken = o.fbClientToken};
}

}  // namespace

// The order of creation follows what each service needs: files first, since the box store, HTTP
// and sound take directories or the service itself from it, and urls before the handoff and the
// Facebook login. The services are installed at the end, once all of them exist.
AppServices::AppServices(const LaunchOptions& opts, engine::SdlRenderer* renderer)
    : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  // Stays empty when the launch options name no directory, which leaves the choice to SdlFiles.
  std::optional<std::filesystem::path> documents;
  if (!opts.documents.empty()) documents = std::filesystem::path(opts.documents);
  s.files = std::make_unique<platform::SdlFiles>(documents);
  const auto docs = s.files->dir(platform::Dir::Documents);
  engine::setResourceDir(s.files->dir(platform::Dir::Resource));
  s.boxes = std::make_unique<platform::SqliteBoxStore>(docs / "boxes.sqlite");
  s.http = std::make_unique<platform::CurlHttp>(engineThread(), docs);
  if (opts.headless) {
    s.urls = std::make_unique<platform::RecordingUrls>();
    s.audio = std::make_unique<platform::RecordingAudio>(engineThread(), s.files.get());
    // Shares go nowhere; a script answers the composers, and Facebook answers by itself.
    s.composers = std::make_unique<platform::RecordingComposers>(engineThread());
    s.facebook = std::make_unique<platform::RecordingFacebook>(engineThread());
    s.facebook->autoAnswer = true;
    s.rating = std::make_unique<platform::RecordingRating>();
    s.rating->available = false;  // as on the desktop
  } else {
    s.urls = std::make_unique<platform::SdlUrls>();
    // The services go when the process ends: the audio device need not be played out first.
    s.audio = std::make_unique<platform::SdlAudio>(engineThread(), s.files->dir(platform::Dir::Resource),
                                                   platform::SdlAudio::Close::Leave);
    // A chain: the handoff takes urls and the sheets take the handoff, both by reference, so these
    // lines cannot change places.
    s.handoff = std::make_unique<platform::DesktopHandoff>(*s.urls);
    s.sheets = std::make_unique<glimora::SheetComposers>(*s.handoff);
    s.loginPanel = std::make_unique<glimora::FacebookLoginPanel>();
    s.graph =
        std::make_unique<platform::GraphFacebook>(engineThread(), graphSettings, *s.loginPanel, s.urls.get());
    // The desktop has no rating dialog: rating opens the store page.
  }
  // Alerts are drawn by the game in both modes, so a script can see and answer them too.
  s.alerts = std::make_unique<glimora::DrawnAlerts>();
  // The desktop has no system notification service: notifications come from a script or from the
  // launch argument `--notification`.
  s.push = std::make_unique<platform::RecordingPush>();
  // The renderer may still be null here; captureJpeg() then returns false until setRenderer()
  // supplies one.
  s.capture = std::make_unique<RendererCapture>(renderer);
  platform::DeviceOptions d;
  d.platform = opts.platform;
  d.model = opts.deviceModel;
  d.pixelWidth = opts.devicePixelsW;
  d.pixelHeight = opts.devicePixelsH;
  d.simulator = opts.simulator;
  d.locale = opts.locale;
  d.launchArgs = opts.args;
  d.epoch = opts.epoch;
  // The content size comes from the engine's constants, while the device's pixel size above comes
  // from the launch options.
  d.contentWidth = engine::kContentWidth;
  d.contentHeight = engine::kContentHeight;
  s.device = std::make_unique<platform::SdlDevice>(engineThread(), d);
  s.analytics = std::make_unique<platform::ConsoleAnalytics>();

  // These are plain pointers and Impl keeps the ownership, so they are good only as long as this
  // AppServices lives.
  auto& sv = platform::services();
  sv.files = s.files.get();
  sv.boxes = s.boxes.get();
  sv.http = s.http.get();
  sv.alerts = s.alerts.get();
  sv.urls = s.urls.get();
  sv.capture = s.capture.get();
  sv.audio = s.audio.get();
  sv.device = s.device.get();
  sv.analytics = s.analytics.get();
  // Exactly one of the two exists in a run. It takes an if and not a ?: because the pointers have
  // different types; the same goes for Facebook below.
  if (s.composers)
    sv.composers = s.composers.get();
  else
    sv.composers = s.sheets.get();
  if (s.facebook)
    sv.facebook = s.facebook.get();
  else
    sv.facebook = s.graph.get();
  // Null in a window, where no rating service was made.
  sv.rating = s.rating.get();
  sv.push = s.push.get();
}

AppServices::~AppServices() {
  // Cleared before any service is destroyed, so code that runs during the destruction finds null
  // here and not a pointer to a dead object.
  platform::services() = platform::Services{};
  // The login's worker and the sheets go before the panel and the browser they use.
  impl_->graph.reset();
  // Left to the order of the members, the login panel would go before the sheets. The remaining
  // services follow when impl_ is destroyed.
  impl_->sheets.reset();
}

// The capture object itself stays the same, so the pointer in platform::services() remains valid.
// Passing nullptr makes later captures return false.
void AppServices::setRenderer(engine::SdlRenderer* renderer) {
  impl_->capture->setRenderer(renderer);
}

void AppServices::fire(platform::SystemEvent e) {
  impl_->device->fire(e);
}

namespace {

ScriptRunner::Result scriptError(std::string m) {
  return {ScriptRunner::Status::Error, std::move(m)};
}

// The match is exact and case-sensitive; any other word gives nullopt, which `service` reports as
// an error.
std::optional<platform::ServiceState> stateNamed(const std::string& s) {
  if (s == "available") return platform::ServiceState::Available;
  if (s == "unavailable") return platform::ServiceState::Unavailable;
  if (s == "error") return platform::ServiceState::Failing;
  return std::nullopt;
}

// Everything after the command's first `skip` words, as typed.
std::string restOf(const std::string& line, size_t skip) {
  // Each round steps over blanks and then over one word. For "share sms Hi  there" and skip 2, pos
  // ends up just after "sms" and the result is "Hi  there" with both spaces, which joining the
  // split words would lose.
  size_t pos = 0;
  for (size_t i = 0; i < skip; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    pos = line.find_first_of(" \t", pos);
    // The line ended within the skipped words, so there is no rest.
    if (pos == std::string::npos) return {};
  }
  const auto b = line.find_first_not_of(" \t", pos);
  return b == std::string::npos ? std::string() : line.substr(b);
}

}  // namespace

// An empty optional means that the command is not one of these, and ScriptRunner then reports it
// as unknown; a known command with bad arguments returns an error instead. `w` must hold at least
// the command word.
std::optional<ScriptRunner::Result> AppServices::scriptCommand(const std::vector<std::string>& w,
                                                               const std::string& line) {
  Impl& s = *impl_;
  const std::string& cmd = w[0];
  if (cmd == "alert") {
    if (w.size() != 2) return scriptError("alert needs a button number or dismiss");
    // Tested before the button is looked at, so that a script hears that no alert is open and not
    // that the button is missing.
    if (!s.alerts->open()) return scriptError("no alert is open");
    if (w[1] == "dismiss") {
      s.alerts->dismiss();
    } else {
      int n = 0;
      // The whole word must be an integer: for "1x" parsing stops at the x and press() is not
      // called. A number without a button fails through press() and gives the same message.
      const auto [p, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), n);
      if (ec != std::errc() || p != w[1].data() + w[1].size() || !s.alerts->press(n))
        return scriptError("the open alert has no button " + w[1]);
    }
    // One frame, so the game can act on the answer before the next line of the script. The other
    // commands here do the same, except `service`.
    engine::runtime().advance(1000.0 / 60);
    return ScriptRunner::Result{};
  }
  if (cmd == "composer") {
    if (w.size() != 2 || (w[1] != "sent" && w[1] != "cancelled"))
      return scriptError("composer needs sent or cancelled");
    // Goes to the double in a headless run and to the game's own sheet in a window.
    const bool answered = s.composers ? s.composers->answer(w[1]) : s.sheets->answer(w[1]);
    if (!answered) return scriptError("no composer is open");
    engine::runtime().advance(1000.0 / 60);
    return ScriptRunner::Result{};
  }
  if (cmd == "service") {
    // A wrong number of words also gives nullopt, so the one test below covers both mistakes.
    const auto state = w.size() == 3 ? stateNamed(w[2]) : std::nullopt;
    if (!state) return scriptError("service needs a name and available, unavailable or error");
    // Also protects the branches below: in a window facebook and rating are null, and urls is not
    // a RecordingUrls.
    if (!s.composers) return scriptError("services are only played with in headless runs");
    const std::string& name = w[1];
    if (name == "twitter" || name == "sms" || name == "email") {
      s.composers->state[name] = *state;
    } else if (name == "facebook") {
      s.facebook->state = *state;
    } else if (name == "rating") {
      // Rating and browser know just yes and no, so `unavailable` and `error` have the same effect
      // on them.
      s.rating->available = *state == platform::ServiceState::Available;
    } else if (name == "browser") {
      // static_cast checks nothing at run time; it is right because the test above leaves only
      // headless runs, where the constructor made a RecordingUrls.
      static_cast<platform::RecordingUrls&>(*s.urls).result = *state == platform::ServiceState::Available;
    } else {
      return scriptError("unknown service '" + name + "' (twitter, sms, email, facebook, rating, browser)");
    }
    // No frame is advanced: this sets how later requests are answered and shows nothing by itself.
    return ScriptRunner::Result{};
  }
  if (cmd == "push" || cmd == "push-token") {
    // The rest of the line as it stands: a notification's payload (JSON) or a device token.
    const std::string rest = restOf(line, 1);
    // Only an empty rest is refused; whether a payload is valid JSON is not tested here.
    if (rest.empty()) return scriptError(cmd + " needs " + (cmd == "push" ? "a payload" : "a token"));
    platform::PushEvent e;
    // `push` fills the payload and `push-token` the token; the other field stays as PushEvent set
    // it up.
    e.type =
        cmd == "push" ? platform::PushEvent::Type::Notification : platform::PushEvent::Type::Registration;
    (cmd == "push" ? e.payload : e.token) = rest;
    if (!s.push->deliver(e)) return scriptError("nothing listens to notifications");
    engine::runtime().advance(1000.0 / 60);
    return ScriptRunner::Result{};
  }
  if (cmd == "share") {
    if (w.size() < 2) return scriptError("share needs a channel: twitter, sms, email or facebook");
    // May be empty: `share sms` alone is accepted and shares an empty text.
    const std::string text = restOf(line, 2);
    // Calls the game's sharing functions and not the services directly, so the game's own handling
    // of a channel is played too.
    if (w[1] == "twitter")
      glimora::postToTwitter(text);
    else if (w[1] == "sms")
      glimora::postSMS(text);
    else if (w[1] == "email")
      glimora::sendEmail(text);
    else if (w[1] == "facebook")
      glimora::postToFacebook(text);
    else
      return scriptError("unknown channel '" + w[1] + "' (twitter, sms, email, facebook)");
    engine::runtime().advance(1000.0 / 60);
    return ScriptRunner::Result{};
  }
  return std::nullopt;
}

// The keys are added only for what is open, so a dump without "alert" means that no alert was
// showing. At most one of the composer branches applies, as a run has either the sheets or the
// recording double; the two give different fields.
void AppServices::addToDump(nlohmann::ordered_json& dump) const {
  const Impl& s = *impl_;
  if (auto a = s.alerts->open())
    dump["alert"] = {{"title", a->title}, {"message", a->message}, {"buttons", a->buttons}};
  if (s.sheets)
    if (auto c = s.sheets->open())
      dump["composer"] = {{"kind", c->kind}, {"title", c->title}, {"text", c->text}, {"details", c->details}};
  if (s.composers)
    if (const auto* c = s.composers->open()) {
      nlohmann::ordered_json j{{"kind", c->kind}, {"text", c->text}};
      // Left out when there are none, while an open email has its three extra keys below even if
      // they are empty.
      if (!c->urls.empty()) j["urls"] = c->urls;
      if (c->kind == "email") {
        j["subject"] = c->subject;
        j["recipients"] = c->recipients;
        // An email without an attachment gets an empty string here, as the pointer must not be
        // followed when it is null.
        j["attachment"] = c->attachment ? c->attachment->string() : "";
      }
      dump["composer"] = j;
    }
}

}  // namespace app
