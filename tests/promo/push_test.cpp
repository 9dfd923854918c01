// Push notifications in the running game under the virtual clock: the alert in the foreground,
// acting at once after a resume or a launch from a notification, the delayed hint grant, hostile
// payloads, Android running nothing, and the registration request on a local server.
#include <gtest/gtest.h>
#include <httplib.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/curl_http.h"
#include "promo/t_push.h"
#include "shell/options.h"
#include "shell/tracking.h"
#include "store/t_db.h"
#include "support/game_fixture.h"

namespace glimora::testing {
namespace {

using nlohmann::json;

// Strips trailing spaces only. A case with no further events builds "remoteDataReceived " with a
// space at the end, and the joined list it is compared with has none there.
std::string trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Drives the whole running game. A test calls start(), hands over payloads with notify(), answers
// alerts with press(), and then reads what the fake services recorded: analytics events, opened
// links, rating requests and audio. Settings such as device.args or device.platform must be in
// place before start(), because the launch itself reads them.
class PushTest : public GameFixture {
 protected:
  // Hands the payload to the push service and runs one frame so that its effects can be seen.
  // deliver() must return true, so this helper only suits a game that is listening; a failed
  // ASSERT here leaves the helper, not the calling test.
  void notify(const std::string& payload) {
    ASSERT_TRUE(push.deliver({.type = platform::PushEvent::Type::Notification, .payload = payload}));
    advance(kFrameMs);
  }
  // Buttons are counted from 1 in the order of the alert's titles: 1 is Cancel, 2 is OK. The frame
  // afterwards lets the chosen action run before the test looks at its results.
  void press(int button) {
    ASSERT_TRUE(alerts.press(button));
    advance(kFrameMs);
  }
  // Sends the game to the background and back; notifications opened meanwhile arrive now.
  void suspendAndResume() {
    device.fire(platform::SystemEvent::Suspend);
    device.fire(platform::SystemEvent::Resume);
    advance(kFrameMs);
  }
  // Counts played sounds, not hints: a grant of 5 or of 1000 hints is expected to add a single
  // entry.
  int kaChings() const {
    return static_cast<int>(std::count_if(audio.log.begin(), audio.log.end(), [](const std::string& l) {
      return l.starts_with("play") && l.find("ka_ching") != std::string::npos;
    }));
  }
};

// One notification and all that it may cause. The same test body serves accepted and rejected
// payloads, so a rejected value is described by its missing events, an empty link list and zero
// hints.
struct NoticeCase {
  const char* name;
  bool fromBackground;
  std::string payload;
  int button;          // pressed on the alert; 0: no alert may open
  // Order matters, since the events are compared as one joined string. Actions taken after an
  // alert end in _alert, those taken at once in _regular. Empty means that the payload was
  // received and then dropped.
  const char* events;  // "push" events after "remoteDataReceived"
  std::vector<std::string> opened;
  int revealsAdded;  // 3 s after the actions
  bool rated;
};

// GoogleTest finds this overload by its name and argument type and uses it to show a failing
// parameter. Without it the struct would be printed as raw bytes.
void PrintTo(const NoticeCase& c, std::ostream* os) {
  *os << c.name;
}

class Notices : public PushTest, public ::testing::WithParamInterface<NoticeCase> {};

// Checks a case in two stages: alert, events, links and rating right after the notification, then
// hints and sound on both sides of the delay.
TEST_P(Notices, RunTheirActions) {
  const NoticeCase& c = GetParam();
  start();
  // Taken after start() so that the later checks measure only what the notification adds, whatever
  // number of hints the game begins with.
  const int reveals = db().getReveals();
  // A recent resume makes the notification act without asking, which is why the background cases
  // expect button 0 and _regular events.
  if (c.fromBackground) suspendAndResume();
  // Drops the events of the launch and the resume, so the exact comparison below starts with
  // remoteDataReceived.
  analytics.events.clear();
  notify(c.payload);
  if (c.button) {
    // Must be an ASSERT, because the next lines dereference the alert.
    ASSERT_NE(alerts.open(), nullptr);
    EXPECT_EQ(alerts.open()->title, "Glimora");
    EXPECT_EQ(alerts.open()->buttons, (std::vector<std::string>{"Cancel", "OK"}));
    press(c.button);
  } else {
    EXPECT_EQ(alerts.open(), nullptr);
  }
  EXPECT_EQ(joined(eventsIn("push")), trim(std::string("remoteDataReceived ") + c.events));
  EXPECT_EQ(urls.opened, c.opened);
  EXPECT_EQ(rating.asked.size(), c.rated ? 1u : 0u);
  // The hints come 3000 ms after the actions, with their sound.
  advance(2950);
  // The first step stops just short of the delay and must show no change; the next 100 ms cross
  // it. Together they catch a grant that comes too early as well as one that never comes.
  EXPECT_EQ(db().getReveals(), reveals);
  EXPECT_EQ(kaChings(), 0);
  advance(100);
  EXPECT_EQ(db().getReveals(), reveals + c.revealsAdded);
  EXPECT_EQ(kaChings(), c.revealsAdded ? 1 : 0);
  // Once a link has been opened, the remembered one must be empty again, or a later alert could
  // open it a second time. Cases that open nothing are exempt, such as a cancelled alert, which
  // may leave its link behind.
  EXPECT_TRUE(options().theCurrentPushUrl.empty() || c.opened.empty());
}

const std::string kLinkAndCoins =
    R"({"alert":"Five hints!","custom":{"url":"https://x.example/p","coins":5}})";
// Pastes the text in unquoted and unchecked, so a case can make "custom" an object, a string or
// any other JSON value.
std::string withCustom(const std::string& custom) {
  return R"({"alert":"Hi","custom":)" + custom + "}";
}

// The coin cases mark out what is accepted: whole numbers from 1 to 1000, also when written as
// 3.0. 4294967301 is 2^32 + 5, so cutting it to 32 bits before the range check would wrongly grant
// 5 hints. A bad value cancels only its own action: the alert still opens and pushaction_alert is
// still logged. Text that is no JSON object opens no alert at all, and 100000 open brackets must
// not exhaust the stack. Names become test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, Notices,
    ::testing::Values(
        NoticeCase{"ForegroundLinkAndCoins",
                   false,
                   kLinkAndCoins,
                   2,
                   "showAlert pushaction_alert url_alert openUrl coins_alert",
                   {"https://x.example/p"},
                   5,
                   false},
        NoticeCase{
            "ForegroundCancelled", false, kLinkAndCoins, 1, "showAlert cancelPressedAlert", {}, 0, false},
        NoticeCase{"FromTheBackground",
                   true,
                   kLinkAndCoins,
                   0,
                   "pushaction_regular url_regular openUrl coins_regular",
                   {"https://x.example/p"},
                   5,
                   false},
        NoticeCase{"AllThree",
                   false,
                   withCustom(R"({"url":"market://details?id=x","rate":true,"coins":1})"),
                   2,
                   "showAlert pushaction_alert url_alert openUrl rate_alert coins_alert",
                   {"market://details?id=x"},
                   1,
                   true},
        NoticeCase{"NoCustomData",
                   false,
                   R"({"alert":"Just hello"})",
                   2,
                   "showAlert pushaction_alert",
                   {},
                   0,
                   false},
        NoticeCase{"NoCustomDataFromTheBackground",
                   true,
                   R"({"alert":"Just hello"})",
                   0,
                   "pushaction_regular",
                   {},
                   0,
                   false},
        // Hostile values: no hints, nothing opened, no crash.
        NoticeCase{"CoinsAsText",
                   false,
                   withCustom(R"({"coins":"5"})"),
                   2,
                   "showAlert pushaction_alert",
                   {},
                   0,
                   false},
        NoticeCase{"CoinsNegative",
                   false,
                   withCustom(R"({"coins":-5})"),
                   2,
                   "showAlert pushaction_alert",
                   {},
                   0,
                   false},
        NoticeCase{
            "CoinsZero", false, withCustom(R"({"coins":0})"), 2, "showAlert pushaction_alert", {}, 0, false},
        NoticeCase{"CoinsFraction",
                   false,
                   withCustom(R"({"coins":2.5})"),
                   2,
                   "showAlert pushaction_alert",
                   {},
                   0,
                   false},
        NoticeCase{"CoinsEnormous",
                   false,
                   withCustom(R"({"coins":1e300})"),
                   2,
                   "showAlert pushaction_alert",
                   {},
                   0,
                   false},
        NoticeCase{"CoinsBeyondAnInt",
                   false,
                   withCustom(R"({"coins":4294967301})"),
                   2,
                   "showAlert pushaction_alert",
                   {},
                   0,
                   false},
        NoticeCase{"CoinsJustAboveTheMost",
                   false,
                   withCustom(R"({"coins":1001})"),
                   2,
                   "showAlert pushaction_alert",
                   {},
                   0,
                   false},
        NoticeCase{"CoinsTheMost",
                   false,
                   withCustom(R"({"coins":1000})"),
                   2,
                   "showAlert pushaction_alert coins_alert",
                   {},
                   1000,
                   false},
        NoticeCase{"CoinsWholeAsFloat",
                   false,
                   withCustom(R"({"coins":3.0})"),
                   2,
                   "showAlert pushaction_alert coins_alert",
                   {},
                   3,
                   false},
        NoticeCase{"CoinsTrue",
                   false,
                   withCustom(R"({"coins":true})"),
                   2,
                   "showAlert pushaction_alert",
                   {},
                   0,
                   false},
        NoticeCase{"RateAsText",
                   false,
                   withCustom(R"({"rate":"true"})"),
                   2,
                   "showAlert pushaction_alert",
                   {},
                   0,
                   false},
        NoticeCase{"ScriptLink",
                   false,
                   withCustom(R"x({"url":"javascript:alert(1)"})x"),
                   2,
                   "showAlert pushaction_alert",
                   {},
                   0,
                   false},
        NoticeCase{"FileLink",
                   false,
                   withCustom(R"({"url":"file:///etc/passwd"})"),
                   2,
                   "showAlert pushaction_alert",
                   {},
                   0,
                   false},
        NoticeCase{"LinkIsANumber",
                   false,
                   withCustom(R"({"url":7})"),
                   2,
                   "showAlert pushaction_alert",
                   {},
                   0,
                   false},
        NoticeCase{"CustomIsText",
                   false,
                   withCustom("\"{\\\"coins\\\":5}\""),
                   2,
                   "showAlert pushaction_alert",
                   {},
                   0,
                   false},
        NoticeCase{"AlertIsANumber",
                   false,
                   R"({"alert":5,"custom":{"coins":2}})",
                   2,
                   "showAlert pushaction_alert coins_alert",
                   {},
                   2,
                   false},
        NoticeCase{"NotJson", false, "{coins:5", 0, "", {}, 0, false},
        NoticeCase{"AnArray", false, "[1,2,3]", 0, "", {}, 0, false},
        NoticeCase{"DeeplyNested", false, std::string(100000, '['), 0, "", {}, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// There is one remembered link for all alerts, not one per alert. The second notification
// overwrites "first" with "second"; the first press opens "second" and empties the memory; the
// next press finds nothing there and falls back to pushUrl.
TEST_F(PushTest, TheFirstAlertOpensTheLatestLinkAndTheSecondTheGamesOwn) {
  start();
  options().pushUrl = "https://go.example.com/own";
  notify(withCustom(R"({"url":"https://x.example/first"})"));
  notify(withCustom(R"({"url":"https://x.example/second"})"));
  // A new notification does not replace an open alert, so both are waiting here and each needs its
  // own answer.
  ASSERT_EQ(alerts.alerts().size(), 2u);
  // The alerts are answered newest first here; each notification had a link.
  ASSERT_TRUE(alerts.press(2));
  advance(kFrameMs);
  EXPECT_EQ(urls.opened, (std::vector<std::string>{"https://x.example/second"}));
  ASSERT_TRUE(alerts.press(2));
  advance(kFrameMs);
  // The list is cumulative: "second" appears once, and "first" was never opened.
  EXPECT_EQ(urls.opened,
            (std::vector<std::string>{"https://x.example/second", "https://go.example.com/own"}));
}

// Cancelling an alert does not clear the remembered link. The newer alert is dismissed, yet the
// older one still opens the newer link.
TEST_F(PushTest, TwoNotificationsBeforeTheFirstAlertIsAnswered) {
  start();
  notify(withCustom(R"({"url":"https://x.example/first"})"));
  notify(withCustom(R"({"url":"https://x.example/second"})"));
  // The second alert is dismissed, then the first one's action opens the latest link.
  ASSERT_TRUE(alerts.press(1));
  advance(kFrameMs);
  ASSERT_TRUE(alerts.press(2));
  advance(kFrameMs);
  EXPECT_EQ(urls.opened, (std::vector<std::string>{"https://x.example/second"}));
}

TEST_F(PushTest, ResumedLongerThanTenSecondsAgoAsksAgain) {
  start();
  suspendAndResume();
  // Just past the ten seconds in which a resume lets notifications act at once, so this one must
  // show an alert and open nothing until it is answered.
  advance(10100);
  analytics.events.clear();
  notify(kLinkAndCoins);
  EXPECT_NE(alerts.open(), nullptr);
  EXPECT_TRUE(urls.opened.empty());
}

TEST_F(PushTest, ALaunchFromANotificationActsAtOnce) {
  // Must be set before start(), as the payload is taken from the launch arguments and not
  // delivered through the push service.
  device.args = {"glimora", "--notification", kLinkAndCoins};
  start();
  // The launch has already acted by now, but its hints are still held back by the delay, so this
  // is the count without them.
  const int reveals = db().getReveals();
  EXPECT_EQ(alerts.open(), nullptr);
  EXPECT_EQ(urls.opened, (std::vector<std::string>{"https://x.example/p"}));
  std::vector<std::string> events = eventsIn("push");
  // The first event is launchArgs where a delivered notification would log remoteDataReceived;
  // from there on the actions are those of a notification after a resume.
  EXPECT_EQ(joined(events), "launchArgs pushaction_regular url_regular openUrl coins_regular");
  advance(3000);
  EXPECT_EQ(db().getReveals(), reveals + 5);
  // Ten seconds after the launch a notification asks again.
  advance(7000);
  notify(kLinkAndCoins);
  EXPECT_NE(alerts.open(), nullptr);
}

// The argument is still logged as launchArgs, but no action event follows and the game starts
// normally.
TEST_F(PushTest, ALaunchWithAPayloadThatIsNoJsonStartsAsUsual) {
  device.args = {"glimora", "--notification", "not json {"};
  start();
  EXPECT_EQ(joined(eventsIn("push")), "launchArgs");
  EXPECT_EQ(alerts.open(), nullptr);
  EXPECT_TRUE(urls.opened.empty());
}

TEST_F(PushTest, AndroidRunsNothing) {
  device.platform = "Android";
  device.args = {"glimora", "--notification", kLinkAndCoins};
  start();
  EXPECT_FALSE(push.listening());
  // Calls deliver() directly because notify() asserts that it returns true, and here nobody is
  // listening.
  EXPECT_FALSE(push.deliver({.type = platform::PushEvent::Type::Notification, .payload = kLinkAndCoins}));
  // Not even launchArgs is logged, so the launch payload is ignored too.
  EXPECT_TRUE(eventsIn("push").empty());
  EXPECT_TRUE(urls.opened.empty());
}

TEST_F(PushTest, OtherEventsAreIgnored) {
  start();
  analytics.events.clear();
  // The event reaches the listener, hence true, but its type decides: the valid payload it carries
  // is not acted on.
  EXPECT_TRUE(push.deliver({.type = platform::PushEvent::Type::Other, .payload = kLinkAndCoins}));
  EXPECT_TRUE(eventsIn("push").empty());
  EXPECT_EQ(alerts.open(), nullptr);
}

// ---------------------------------------------------------------- registration

class PushRegistration : public ServicesFixture {
 protected:
  // Swaps the fake HTTP service for the real curl client and points the game at a local server, so
  // these tests run over a real socket and in real time. The base set-up must come first, since
  // the lines after it replace parts of what it provides.
  void SetUp() override {
    ServicesFixture::SetUp();
    curl_ = std::make_unique<platform::CurlHttp>(app::engineThread(), documents);
    platform::services().http = curl_.get();
    // Accepts a POST to any path and records it, so a wrong path shows up as a failed comparison
    // and not as a missing answer. The handler runs on a server thread, hence the lock. The
    // capture leaves out the leading slash, which is put back.
    server_.Post(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      path_ = "/" + std::string(req.matches[1]);
      contentType_ = req.get_header_value("Content-Type");
      acceptLanguage_ = req.get_header_value("Accept-Language");
      body_ = req.body;
      res.set_content("{\"status_code\":200}", "application/json");
    });
    // Binding comes before the thread starts because the system picks the port, and the base URL
    // below needs its number.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    options().pushAppId = "0A1B2-C3D4E";
    options().pushApiBaseUrl = "http://127.0.0.1:" + std::to_string(port_);
    device.preferred = "de";
    push.hwid = "hw-42";
    sink_ = std::make_shared<spdlog::sinks::ostream_sink_mt>(console_);
    // Copies what the default logger writes into console_, where the tests search for the token.
    spdlog::default_logger()->sinks().push_back(sink_);
  }
  // The sink goes first, as the default logger outlives the fixture and would otherwise keep
  // writing to a destroyed stream. stop() makes the listening call return, without which join()
  // would wait forever. The options are reset so that the local address does not leak into later
  // tests.
  void TearDown() override {
    std::erase(spdlog::default_logger()->sinks(), sink_);
    server_.stop();
    if (thread_.joinable()) thread_.join();
    curl_.reset();
    resetOptions();
    ServicesFixture::TearDown();
  }
  // The request finishes on other threads, so the result is awaited and not read at once. The
  // outcome is the event name without "push_", and its spelling must match the logged one exactly,
  // including "succesful".
  bool registered(const std::string& outcome) {
    return waitFor([&] {
      return std::find(analytics.events.begin(), analytics.events.end(), "push_" + outcome) !=
             analytics.events.end();
    });
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Guards the four recorded strings below, which the server thread writes and the test thread
  // reads.
  std::mutex mutex_;
  std::string path_, contentType_, acceptLanguage_, body_;
  std::unique_ptr<platform::CurlHttp> curl_;
  // Declared before sink_, which holds a reference to it, so that it is destroyed after it.
  std::ostringstream console_;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};

TEST_F(PushRegistration, PostsTheDeviceToTheServiceWithoutLoggingTheToken) {
  const std::string token = "f00dfeedcafe0123456789abcdef";
  // Calls the handler directly, since this fixture sets up the services without starting the game.
  promo::onNotification({.type = platform::PushEvent::Type::Registration, .token = token});
  ASSERT_TRUE(registered("succesfulRegistration"));
  std::lock_guard lock(mutex_);
  EXPECT_EQ(path_, "/json/1.3/registerDevice");
  EXPECT_EQ(contentType_, "application/json");
  // The header stays en-US although the device prefers German; the device language travels in the
  // body as "de".
  EXPECT_EQ(acceptLanguage_, "en-US");
  // Parsing without exceptions turns a malformed body into a discarded value, which then fails the
  // comparison instead of aborting the test.
  const json body = json::parse(body_, nullptr, false);
  // Compares the whole object, so a missing, extra or wrongly typed field fails, while the order
  // of keys does not matter.
  EXPECT_EQ(body, (json{{"request",
                         {{"application", "0A1B2-C3D4E"},
                          {"push_token", token},
                          {"language", "de"},
                          {"hwid", "hw-42"},
                          {"timezone", 3600},
                          {"device_type", 1}}}}));
  EXPECT_EQ(analytics.events.front(), "push_remoteRegistration");
  EXPECT_EQ(console_.str().find(token), std::string::npos) << console_.str();
}

TEST_F(PushRegistration, AServiceThatCannotBeReachedIsReported) {
  // Overrides the address from SetUp with a port where no server is expected, so the connection
  // itself fails. This works because the base URL is read when the registration is sent.
  options().pushApiBaseUrl = "http://127.0.0.1:1";
  const std::string token = "abc123secret";
  promo::onNotification({.type = platform::PushEvent::Type::Registration, .token = token});
  ASSERT_TRUE(registered("errorRegistration"));
  // The failure path writes its own messages, so it is checked for the token separately from the
  // successful one.
  EXPECT_EQ(console_.str().find(token), std::string::npos) << console_.str();
}

TEST_F(PushRegistration, ATokenThatIsNoUtf8IsSentWithoutBreakingTheBody) {
  // The bytes FF and FE never occur in UTF-8, and nlohmann's dump() throws on such text by
  // default. The literal is split because "cd" directly after \xfe would be read as further hex
  // digits.
  promo::onNotification({.type = platform::PushEvent::Type::Registration,
                         .token = "ab\xff\xfe"
                                  "cd"});
  ASSERT_TRUE(registered("succesfulRegistration"));
  std::lock_guard lock(mutex_);
  // Only asks that the body is valid JSON; what becomes of the two bad bytes is left open.
  EXPECT_FALSE(json::parse(body_, nullptr, false).is_discarded());
}

}  // namespace
}  // namespace glimora::testing
