// The alert promotion over the feed flow on a local server and the virtual clock: which checks show
// the alert (the new feed, the repeat showings of this run and of a later run from the kept feed),
// what the buttons do, and feed values that must neither crash nor open anything unsafe.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/runtime.h"
#include "promo/feeds.h"
#include "promo/t_alertpromo.h"
#include "shell/current_language.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "support/feed_server.h"
#include "support/promo_fixture.h"

namespace glimora::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using promo::Feed;

class AlertPromoTest : public PromoFeedsFixture {
 protected:
  void SetUp() override {
    PromoFeedsFixture::SetUp();
    fetchFrom(server);
    options().makerSiteUrl = "https://apps.example.com/";
    restart();
  }
  void TearDown() override {
    promo::resetAlertPromo();
    PromoFeedsFixture::TearDown();
  }

  // A new run of the app on the same documents folder.
  void restart() {
    promo::resetAlertPromo();
    newRun();
    promo::loadAlertPromo();
  }
  // One check of the alert feed, 11 s after the one before (past the interval gate). True when it
  // opened an alert.
  bool check() {
    device.epoch += 11;
    const size_t before = alerts.alerts().size();
    promo::showPromoAlert();
    EXPECT_TRUE(counting_->settle());
    return alerts.alerts().size() > before;
  }
  // Presses a button of the open alert and lets its completion run.
  void press(int button) {
    ASSERT_TRUE(alerts.press(button));
    runFramesUntil([] { return false; }, 2);
  }

  FeedServer server;
};

// A feed whose pair for this game names promotion "p1" with the given record.
std::string feedWith(const json& record, const std::string& date = "a1", const json& pair = "p1") {
  return json{{"date", date}, {"promopairs", {{"t31", pair}}}, {"promotions", {{"p1", record}}}}.dump();
}

// ---------------------------------------------------------------- which checks show the alert

struct ShowingCase {
  const char* name;
  std::optional<std::string> dateFile;  // "pa.cfg" before the first check
  std::string served;
  // One letter per check: "Y" the alert opens, "." it does not; "|" starts a new run of the app.
  const char* pattern;
  const char* debugEvents;  // "promoalertdebug" of the whole case, without the flow's own events
};

void PrintTo(const ShowingCase& c, std::ostream* os) {
  *os << c.name;
}

class AlertShowings : public AlertPromoTest, public ::testing::WithParamInterface<ShowingCase> {};

TEST_P(AlertShowings, FollowTheFeedAndTheRepeatRounds) {
  const ShowingCase& c = GetParam();
  if (c.dateFile) putDoc("pa.cfg", *c.dateFile);
  server.set("pa_ios.txt", c.served);
  std::string seen;
  for (const char* p = c.pattern; *p; ++p) {
    if (*p == '|') {
      restart();
      seen += '|';
      continue;
    }
    seen += check() ? 'Y' : '.';
    while (alerts.open()) press(1);
  }
  EXPECT_EQ(seen, c.pattern);
  std::vector<std::string> consumer;
  for (const auto& e : eventsIn("promoalertdebug"))
    if (e.starts_with("cancel_") || e == "frequencyexists") consumer.push_back(e);
  EXPECT_EQ(joined(consumer), c.debugEvents);
}

const json kRepeated = {{"headline_en", "Hi"}, {"frequency", 3}};

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, AlertShowings,
    ::testing::Values(
        // The check that meets the new date shows it; then repeat checks 1, 4, 7 (the round starts at
        // the frequency); a later run shows it at its first check from "pac.cfg", then at 4 and 7.
        ShowingCase{"FrequencyThreeAndALaterRun", "first", feedWith(kRepeated), "YY..Y..Y|Y..Y..Y",
                    "frequencyexists"},
        ShowingCase{"FrequencyAsNumericText", "first", feedWith({{"frequency", "2"}}), "YY.Y.Y|Y.Y",
                    "frequencyexists"},
        ShowingCase{"NoFrequencyShowsOnce", "first", feedWith({{"headline_en", "Hi"}}), "Y....|...", ""},
        // The very first fetch on the device only stores "first"; the next check acts on the feed.
        ShowingCase{"FirstStartEver", {}, feedWith({{"headline_en", "Hi"}}), ".Y..", ""},
        ShowingCase{"FreeIsNeverShown", "first", feedWith({{"displayfor", "free"}, {"frequency", 1}}),
                    "....|..", "frequencyexists"},
        ShowingCase{"PaidIsShown", "first", feedWith({{"displayfor", "paid"}, {"frequency", 1}}), "YYY|YY",
                    "frequencyexists"},
        ShowingCase{"Hide", "first", feedWith({}, "a1", "hide"), "..", "cancel_currentisHide"},
        ShowingCase{"None", "first", feedWith({}, "a1", "none"), "..", "cancel_currentisHide"},
        ShowingCase{"NoPairForThisGame", "first", R"({"date":"a1","promopairs":{"t99":"p1"}})", "..",
                    "cancel_currentisHide"},
        ShowingCase{"PairIsNoText", "first", feedWith({}, "a1", 7), "..", "cancel_currentisHide"},
        ShowingCase{"NoRecord", "first", R"({"date":"a1","promopairs":{"t31":"p9"},"promotions":{}})", "..",
                    "cancel_noimagespecified"},
        ShowingCase{"PromotionsIsAList", "first",
                    R"({"date":"a1","promopairs":{"t31":"p1"},"promotions":[1]})", "..",
                    "cancel_noimagespecified"},
        // Frequencies that cannot be used: shown once for the new feed, never repeated, nothing kept.
        ShowingCase{"FrequencyZero", "first", feedWith({{"frequency", 0}}), "Y...|..", ""},
        ShowingCase{"FrequencyNegative", "first", feedWith({{"frequency", -3}}), "Y...|..", ""},
        ShowingCase{"FrequencyText", "first", feedWith({{"frequency", "abc"}}), "Y...|..", ""},
        ShowingCase{"FrequencyFraction", "first", feedWith({{"frequency", 2.5}}), "Y...|..", ""},
        ShowingCase{"FrequencyHuge", "first", feedWith({{"frequency", 1e300}}), "Y...|..", ""},
        ShowingCase{"FrequencyHugeInteger", "first", feedWith({{"frequency", 18446744073709551615ull}}),
                    "Y..|.", ""},
        ShowingCase{"FrequencyIsAnObject", "first", feedWith({{"frequency", {{"x", 1}}}}), "Y..|.", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlertPromoTest, ANewDateClearsTheRepeatsOfTheOldFeed) {
  putDoc("pa.cfg", "first");
  server.set("pa_ios.txt", feedWith({{"frequency", 1}}));
  EXPECT_TRUE(check());
  alerts.press(1);
  // The new feed has no repeated promotion: the old one is not shown again, in this run or the next.
  server.set("pa_ios.txt", feedWith({{"headline_en", "New"}}, "a2"));
  EXPECT_TRUE(check());
  alerts.press(1);
  EXPECT_EQ(alerts.alerts().back().title, "New");
  EXPECT_FALSE(check());
  EXPECT_FALSE(check());
  // Nor does a later run bring the withdrawn promotion back from the kept copy.
  EXPECT_FALSE(doc("pac.cfg"));
  restart();
  EXPECT_FALSE(check());
}

TEST_F(AlertPromoTest, AKeptFeedThatCannotBeUsedShowsNothing) {
  for (const std::string& kept : std::vector<std::string>{
           "not json", "[1,2]", std::string(100000, '['), feedWith({{"headline_en", "x"}}),  // no frequency
           feedWith({{"frequency", "abc"}}),  // a frequency of no use
           feedWith({{"frequency", 1}}, "a1", "hide")}) {
    restart();
    putDoc("pa.cfg", "a1");
    putDoc("pac.cfg", kept);
    server.set("pa_ios.txt", feedWith({{"frequency", 1}}));  // the same date: a repeat check
    EXPECT_FALSE(check()) << kept.substr(0, 40);
  }
}

// ---------------------------------------------------------------- the alert and its buttons

struct ButtonCase {
  const char* name;
  const char* lang;
  bool android;
  json record;
  int button;
  // The alert as shown: title, message, buttons.
  const char* title;
  const char* message;
  std::vector<std::string> buttons;
  std::vector<std::string> opened;  // links handed to the system
  bool rated;
  const char* events;  // "alertpromo" events
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
  *os << c.name;
}

class AlertButtons : public AlertPromoTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(AlertButtons, ShowTheTextsAndActOnTheLink) {
  const ButtonCase& c = GetParam();
  language = c.lang;
  isAndroid = c.android;
  putDoc("pa.cfg", "first");
  server.set(c.android ? "pa_android.txt" : "pa_ios.txt", feedWith(c.record));
  analytics.events.clear();
  ASSERT_TRUE(check());
  const auto* a = alerts.open();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->title, c.title);
  EXPECT_EQ(a->message, c.message);
  EXPECT_EQ(a->buttons, c.buttons);
  press(c.button);
  EXPECT_EQ(urls.opened, c.opened);
  EXPECT_EQ(rating.asked.size(), c.rated ? 1u : 0u);
  EXPECT_EQ(joined(eventsIn("alertpromo")), c.events);
  if (c.rated) {
    EXPECT_EQ(joined(eventsIn("rate")), "rateOpened rateOpened_alertpromo");
  }
}

const json kFull = {{"headline_en", "Try it"},
                    {"headline_de", "Probier es"},
                    {"textcontent_en", "A game"},
                    {"textcontent_de", "Ein Spiel"},
                    {"button1_en", "Get"},
                    {"button2_en", "Later"},
                    {"button2_de", "Spaeter"},
                    {"link_en", "https://x.example/en"},
                    {"link_de", "https://x.example/de"},
                    {"androidLink", "market://details?id=x"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, AlertButtons,
    ::testing::Values(
        ButtonCase{"EnglishLink",
                   "en",
                   false,
                   kFull,
                   2,
                   "Try it",
                   "A game",
                   {"Later", "Get"},
                   {"https://x.example/en"},
                   false,
                   "show link"},
        // A German player: German texts where there are some, the English action label otherwise.
        ButtonCase{"GermanWithoutGermanLabel",
                   "de",
                   false,
                   kFull,
                   2,
                   "Probier es",
                   "Ein Spiel",
                   {"Spaeter", "Get"},
                   {"https://x.example/de"},
                   false,
                   "show link"},
        ButtonCase{"Dismissed",
                   "en",
                   false,
                   kFull,
                   1,
                   "Try it",
                   "A game",
                   {"Later", "Get"},
                   {},
                   false,
                   "show closed"},
        ButtonCase{"AndroidLinkOrder",
                   "de",
                   true,
                   kFull,
                   2,
                   "Probier es",
                   "Ein Spiel",
                   {"Spaeter", "Get"},
                   {"market://details?id=x"},
                   false,
                   "show link"},
        ButtonCase{"AndroidFallsBackToTheEnglishLink",
                   "en",
                   true,
                   {{"link_en", "https://x.example/en"}},
                   2,
                   "Check it out!",
                   "Check out more cool apps by Tavorin!",
                   {"Cancel", "OK"},
                   {"https://x.example/en"},
                   false,
                   "show link"},
        ButtonCase{"Rate",
                   "en",
                   false,
                   {{"link_en", "rate"}},
                   2,
                   "Check it out!",
                   "Check out more cool apps by Tavorin!",
                   {"Cancel", "OK"},
                   {},
                   true,
                   "show rate"},
        ButtonCase{"None",
                   "en",
                   false,
                   {{"link_en", "none"}},
                   2,
                   "Check it out!",
                   "Check out more cool apps by Tavorin!",
                   {"Cancel", "OK"},
                   {},
                   false,
                   "show noaction"},
        // No texts and no link: the defaults and the maker's site.
        ButtonCase{"Defaults",
                   "en",
                   false,
                   json::object(),
                   2,
                   "Check it out!",
                   "Check out more cool apps by Tavorin!",
                   {"Cancel", "OK"},
                   {"https://apps.example.com/alertlink"},
                   false,
                   "show link"},
        // Values of the wrong type count as absent.
        ButtonCase{"WrongTypes",
                   "en",
                   false,
                   {{"headline_en", 5}, {"textcontent_en", {1}}, {"button1_en", true}, {"link_en", 3}},
                   2,
                   "Check it out!",
                   "Check out more cool apps by Tavorin!",
                   {"Cancel", "OK"},
                   {"https://apps.example.com/alertlink"},
                   false,
                   "show link"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlertPromoTest, RevmobShowsNoAlert) {
  putDoc("pa.cfg", "first");
  server.set("pa_ios.txt", feedWith({{"link_en", "revmob"}}));
  analytics.events.clear();
  EXPECT_FALSE(check());
  EXPECT_EQ(joined(eventsIn("alertpromo")), "show");
}

TEST_F(AlertPromoTest, LinksThatAreNoWebOrStoreAddressAreNotOpened) {
  for (const std::string& link :
       std::vector<std::string>{"javascript:alert(1)", "file:///etc/passwd", "../../x", "tel:123",
                                "https://x.example/a b", "https://x.example/\n", "RATE", "", "sms:1"}) {
    restart();
    std::filesystem::remove(documents / "pa.cfg");
    putDoc("pa.cfg", "first");
    server.set("pa_ios.txt", feedWith({{"link_en", link}}, "d" + std::to_string(link.size())));
    urls.opened.clear();
    analytics.events.clear();
    ASSERT_TRUE(check()) << link;
    press(2);
    EXPECT_TRUE(urls.opened.empty()) << link;
    EXPECT_EQ(joined(eventsIn("alertpromo")), "show noaction") << link;
  }
}

}  // namespace
}  // namespace glimora::testing
