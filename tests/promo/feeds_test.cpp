// The feed flows against a real server on 127.0.0.1: the interval gate on the virtual clock, the
// list flow with its cache files, the promotion flow's date files, the pair lookup, and hostile
// names that must not reach outside the documents folder.
#include "promo/feeds.h"

#include <gtest/gtest.h>

#include <fstream>

#include "promo/feed_values.h"
#include "shell/options.h"
#include "support/feed_server.h"
#include "support/promo_fixture.h"
#include "texts/t_texts.h"

namespace glimora::testing {
namespace {

namespace fs = std::filesystem;
using promo::Feed;

// Base for the feed tests: each prepares the server or the documents, runs a check and compares
// the reported events, the files left behind and what the list consumers received. Both list feeds
// write to the same setUps and shown, so shown holds whichever set-up ran last.
class FeedFlowTest : public PromoFeedsFixture {
 protected:
  void SetUp() override {
    PromoFeedsFixture::SetUp();
    fetchFrom(server);
    restart();
  }

  // A new run of the app on the same documents folder: the in-memory state is gone.
  void restart() {
    // The consumers are registered after newRun because they belong to the in-memory state it
    // drops. setUps and shown are left alone, so counts run on across restarts.
    newRun();
    // A list consumer gets no arguments: it reads the current data of its own feed, so the flow
    // must have that data in place before calling it. f is captured by value because the loop
    // variable is gone when the call comes. No data, or no usable "order", leaves shown empty.
    for (Feed f : {Feed::MoreApps, Feed::Carousel})
      promo::setListConsumer(f, [this, f] {
        ++setUps;
        const auto* data = promo::currentFeedData(f);
        shown = data ? promo::textList(*data, "order").value_or(std::vector<std::string>{})
                     : std::vector<std::string>{};
      });
  }
  // Moves only the virtual clock. Nothing is fetched until the test starts the next check itself.
  void later(double seconds) { device.epoch += seconds; }
  // Whole seconds, the form in which the flows store their last start, so tests can compare it as
  // text.
  long long now() const { return static_cast<long long>(device.systemTime()); }

  // One complete check. Events are cleared first so that expectations cover this check alone, and
  // settle waits for the answer before anything is compared. Tests that need the request still on
  // its way call promo::refreshListFeed directly.
  void refresh(Feed f) {
    analytics.events.clear();
    promo::refreshListFeed(f);
    ASSERT_TRUE(counting_->settle());
  }

  FeedServer server;
  int setUps = 0;
  std::vector<std::string> shown;
};

// ---------------------------------------------------------------- the list flow

const std::string kA = R"({"date":"1","order":["a1"]})";
// Same date as kA with another order: when the cache stays kA, the date alone decided that nothing
// is new.
const std::string kAChanged = R"({"date":"1","order":["changed"]})";
const std::string kB = R"({"date":"2","order":["b1"]})";
// With kNewNoDate, the pair for a date missing on both sides. That counts as the same date, so the
// cached "old" stays and "new" is dropped.
const std::string kOldNoDate = R"({"order":["old"]})";
const std::string kNewNoDate = R"({"order":["new"]})";
// Has a new date and a good order, so only the switch can keep it off screen. The switch is the
// text "false" under t31; the "true" under t40 must not turn it on.
const std::string kOff = R"({"date":"3","order":["x"],"activated":{"t31":"false","t40":"true"}})";
// The padding alone fills the whole limit, so the JSON around it takes the body over. It is
// otherwise a valid feed with a date and an order, which leaves size as the only reason to refuse
// it.
const std::string kHuge =
    R"({"date":"9","order":["h"],"pad":")" + std::string(promo::kMaxFeedBytes, 'x') + "\"}";

// One row of the list flow table. An absent optional differs from an empty text: no served value
// means no connection, while "" is an answer with an empty body.
struct ListCase {
  const char* name;
  std::optional<std::string> cache;   // m.cfg before the refresh
  std::optional<std::string> served;  // the server's ma.txt; nothing: the server is unreachable
  // Used only when served has a value.
  int status;
  // The expected events in order, separated by spaces and without their "moreappsdebug" group.
  const char* events;
  // The complete m.cfg after the refresh; nothing means that no such file may exist.
  std::optional<std::string> cacheAfter;
  int setUps;
  std::vector<std::string> shown;
};

// GoogleTest finds this by argument lookup and prints the case name on failure, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.name;
}

class ListFlow : public FeedFlowTest, public ::testing::WithParamInterface<ListCase> {};

// Cache and server are prepared before the single refresh. shown starts empty, so a row with no
// set-up also proves that nothing reached the consumer.
TEST_P(ListFlow, EventsCacheAndWhatIsShown) {
  const ListCase& c = GetParam();
  if (c.cache) putDoc("m.cfg", *c.cache);
  if (c.served)
    server.set("ma.txt", *c.served, c.status);
  else
    options().feedBaseUrl = "http://127.0.0.1:1/";  // nothing listens there
  refresh(Feed::MoreApps);
  EXPECT_EQ(joined(eventsIn("moreappsdebug")), c.events);
  EXPECT_EQ(doc("m.cfg"), c.cacheAfter);
  EXPECT_EQ(setUps, c.setUps);
  EXPECT_EQ(shown, c.shown);
  // The gate opened, so the time is stored whatever happened after it.
  EXPECT_EQ(propertyBag->getText("laststart"), std::to_string(now()));
  // The time must also be on disk, since a later run has only the file to go by. A missing s.cfg
  // reads as "" and fails the check.
  EXPECT_EQ(doc("s.cfg").value_or("").find("laststart=" + std::to_string(now())) != std::string::npos, true);
}

// The cache is replaced only by a usable feed with another date, or when it is itself missing or
// unusable: kA (date 1) against kB (date 2) leaves kB and shows b1. A refused body falls back to
// the cache, and "jsonparserror" appears only for text that does not parse, not for a wrong shape,
// size or depth. NestedTooDeep opens 65 brackets inside the outer object, 66 levels against the 64
// allowed. A 503 is handled like no connection.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListFlow,
    ::testing::Values(
        ListCase{"FirstRunOffline", {}, {}, 200, "rechecking offlinefile", {}, 0, {}},
        ListCase{"FirstRunOnline", {}, kA, 200, "rechecking onlinefile noFileGetNewOne", kA, 1, {"a1"}},
        ListCase{
            "SameDateChangedContent", kA, kAChanged, 200, "rechecking onlinefile sameValues", kA, 1, {"a1"}},
        ListCase{"NewDate", kA, kB, 200, "rechecking onlinefile notSameValueInFiles", kB, 1, {"b1"}},
        ListCase{"NoDateOnEitherSide",
                 kOldNoDate,
                 kNewNoDate,
                 200,
                 "rechecking onlinefile sameValues",
                 kOldNoDate,
                 1,
                 {"old"}},
        ListCase{"SwitchedOffOverActiveCache",
                 kA,
                 kOff,
                 200,
                 "rechecking onlinefile error_deActivatedApp",
                 kA,
                 0,
                 {}},
        ListCase{"NotJson",
                 kA,
                 "<html>oops</html>",
                 200,
                 "rechecking onlinefile jsonparserror error_noCorrectNewFile offlinefile",
                 kA,
                 1,
                 {"a1"}},
        ListCase{"EmptyBody",
                 kA,
                 "",
                 200,
                 "rechecking onlinefile jsonparserror error_noCorrectNewFile offlinefile",
                 kA,
                 1,
                 {"a1"}},
        ListCase{"NoOrder",
                 kA,
                 R"({"date":"4"})",
                 200,
                 "rechecking onlinefile error_noCorrectNewFile offlinefile",
                 kA,
                 1,
                 {"a1"}},
        ListCase{"OrderIsAnObject",
                 kA,
                 R"({"date":"4","order":{"a":"b"}})",
                 200,
                 "rechecking onlinefile error_noCorrectNewFile offlinefile",
                 kA,
                 1,
                 {"a1"}},
        ListCase{"NotAnObject",
                 kA,
                 R"(["a1"])",
                 200,
                 "rechecking onlinefile error_noCorrectNewFile offlinefile",
                 kA,
                 1,
                 {"a1"}},
        ListCase{"BodyOverOneMebibyte",
                 kA,
                 kHuge,
                 200,
                 "rechecking onlinefile error_noCorrectNewFile offlinefile",
                 kA,
                 1,
                 {"a1"}},
        ListCase{"NestedTooDeep",
                 kA,
                 R"({"date":"5","order":["a"],"x":)" + std::string(65, '[') + std::string(65, ']') + "}",
                 200,
                 "rechecking onlinefile error_noCorrectNewFile offlinefile",
                 kA,
                 1,
                 {"a1"}},
        ListCase{"ServerError", kA, "busy", 503, "rechecking offlinefile", kA, 1, {"a1"}},
        ListCase{"CacheNotJson",
                 "garbage",
                 kB,
                 200,
                 "rechecking onlinefile jsonparserror noOldbutNewFile",
                 kB,
                 1,
                 {"b1"}},
        // A cached copy that could never be shown does not win over a good new one of the same date.
        ListCase{"CacheWithoutOrderSameDate",
                 R"({"date":"2"})",
                 kB,
                 200,
                 "rechecking onlinefile noOldbutNewFile",
                 kB,
                 1,
                 {"b1"}},
        ListCase{"CorruptCacheOffline",
                 "{\"order\":",
                 {},
                 200,
                 "rechecking offlinefile jsonparserror arrayerror_setupmenu",
                 "{\"order\":",
                 0,
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// "[1,2]" parses but is no object, so the carousel's own set-up error comes without
// "jsonparserror". The clock then moves 11 s, because at 10 s the carousel's gate would still be
// shut and the second refresh would report "notrechecking".
TEST_F(FeedFlowTest, CarouselReportsItsOwnErrorsAndHonoursTheCachedSwitch) {
  options().feedBaseUrl = "http://127.0.0.1:1/";
  putDoc("mc.cfg", "[1,2]");
  refresh(Feed::Carousel);
  EXPECT_EQ(joined(eventsIn("morecarouseldebug")), "rechecking offlinefile arrayerror_setUpCarousel");
  // Offline with a switched-off copy in the cache: the carousel shows nothing.
  later(11);
  putDoc("mc.cfg", kOff);
  refresh(Feed::Carousel);
  EXPECT_EQ(joined(eventsIn("morecarouseldebug")), "rechecking offlinefile error_deActivatedApp");
  EXPECT_EQ(setUps, 0);
  // The carousel keeps its last start under a key of its own, and it is updated although both
  // checks were offline.
  EXPECT_EQ(propertyBag->getText("laststartmorecarousel"), std::to_string(now()));
}

// ---------------------------------------------------------------- the interval gate

struct RestartCase {
  // Both feeds are first fetched at the same virtual second, so one delay serves for both.
  double after;  // seconds after the first start
  bool moreAppsFetches, carouselFetches;
};

void PrintTo(const RestartCase& c, std::ostream* os) {
  *os << c.after << " s later: more apps " << (c.moreAppsFetches ? "fetches" : "waits") << ", carousel "
      << (c.carouselFetches ? "fetches" : "waits");
}

class RestartGate : public FeedFlowTest, public ::testing::WithParamInterface<RestartCase> {};

// Fills both caches, puts newer feeds on the server, restarts and checks again after the delay.
// "fresh" can only come from the server and "a1" or "b1" only from the cache files, so shown tells
// which path was taken.
TEST_P(RestartGate, ShowsTheCacheWithoutFetchingWithinTheInterval) {
  server.set("ma.txt", kA);
  server.set("mc.txt", kB);
  refresh(Feed::MoreApps);
  refresh(Feed::Carousel);
  // Fatal on failure: without both caches filled, the second half would prove nothing.
  ASSERT_EQ(setUps, 2);
  server.set("ma.txt", R"({"date":"new","order":["fresh"]})");
  server.set("mc.txt", R"({"date":"new","order":["fresh"]})");
  restart();
  later(GetParam().after);
  // Taken after the first two fetches, so the difference counts only requests made after the
  // restart. At 11 s it must be 0 + 1 = 1, the carousel's.
  const int hitsBefore = server.hits;

  refresh(Feed::MoreApps);
  EXPECT_EQ(joined(eventsIn("moreappsdebug")), GetParam().moreAppsFetches
                                                   ? "rechecking onlinefile notSameValueInFiles"
                                                   : "notrechecking offlinefile");
  EXPECT_EQ(shown,
            GetParam().moreAppsFetches ? std::vector<std::string>{"fresh"} : std::vector<std::string>{"a1"});
  refresh(Feed::Carousel);
  EXPECT_EQ(joined(eventsIn("morecarouseldebug")), GetParam().carouselFetches
                                                       ? "rechecking onlinefile notSameValueInFiles"
                                                       : "notrechecking offlinefile");
  EXPECT_EQ(shown,
            GetParam().carouselFetches ? std::vector<std::string>{"fresh"} : std::vector<std::string>{"b1"});
  EXPECT_EQ(server.hits - hitsBefore, int(GetParam().moreAppsFetches) + int(GetParam().carouselFetches));
  // Two set-ups before the restart and two after it: a shut gate still shows the cached list, it
  // only saves the request.
  EXPECT_EQ(setUps, 4);
}

// The interval must be exceeded, not just reached: the carousel waits at 10 s and fetches at 11 s,
// more apps waits at 60 s and fetches at 61 s.
INSTANTIATE_TEST_SUITE_P(Seconds, RestartGate,
                         ::testing::Values(RestartCase{5, false, false}, RestartCase{10, false, false},
                                           RestartCase{11, false, true}, RestartCase{60, false, true},
                                           RestartCase{61, true, true}));

// With the stored time 1000 s ahead, moving on 1060 s leaves exactly 60 s since it, so the gate is
// still shut. One more second makes 61 and opens it. The promotion time lies 2000 s ahead and is
// still 940 s in the future when displayPromo runs.
TEST_F(FeedFlowTest, ATimeInTheFutureKeepsTheGateShutUntilItHasPassed) {
  server.set("ma.txt", kA);
  server.set("pios.txt", R"({"date":"1"})");
  // Puts kA into m.cfg, which the shut gate shows after the restart and which gives "sameValues"
  // once the gate opens.
  refresh(Feed::MoreApps);
  const long long ahead = now() + 1000;  // the clock was set back after the last check
  propertyBag->setProperty("laststart", std::to_string(ahead));
  propertyBag->setProperty("laststartpromo", std::to_string(ahead + 1000));
  restart();
  later(1000 + 60);
  refresh(Feed::MoreApps);
  EXPECT_EQ(joined(eventsIn("moreappsdebug")), "notrechecking offlinefile");
  EXPECT_EQ(shown, std::vector<std::string>{"a1"});
  analytics.events.clear();
  promo::displayPromo();
  ASSERT_TRUE(counting_->settle());
  EXPECT_EQ(joined(eventsIn("promodebug")), "stoppedBecauseLastStartWasToSoon");
  later(1);
  refresh(Feed::MoreApps);
  EXPECT_EQ(joined(eventsIn("moreappsdebug")), "rechecking onlinefile sameValues");
}

// "soon" counts as no stored time, so the gate opens as on a first start instead of staying shut.
TEST_F(FeedFlowTest, AStoredTimeThatIsNoNumberIsIgnored) {
  server.set("ma.txt", kA);
  propertyBag->setProperty("laststart", "soon");
  refresh(Feed::MoreApps);
  EXPECT_EQ(joined(eventsIn("moreappsdebug")), "rechecking onlinefile noFileGetNewOne");
}

TEST_F(FeedFlowTest, ACacheThatCannotBeWrittenSetsNothingUp) {
  server.set("ma.txt", kA);
  // The folder is not empty, so a file cannot simply take its place. Reading it counts as having
  // no cache, hence "noFileGetNewOne" before the write error.
  fs::create_directories(documents / "m.cfg" / "in-the-way");  // a folder where the file should go
  refresh(Feed::MoreApps);
  EXPECT_EQ(joined(eventsIn("moreappsdebug")), "rechecking onlinefile noFileGetNewOne errorhandlingfile");
  // A new feed is set up only once it has been stored.
  EXPECT_EQ(setUps, 0);
  EXPECT_TRUE(fs::is_directory(documents / "m.cfg"));
}

TEST_F(FeedFlowTest, AnAnswerThatArrivesAfterItsRunEndedChangesNothing) {
  server.set("ma.txt", kA);
  // Called directly because refresh would wait for the answer. The restart then registers new
  // consumers before the answer arrives, so setUps staying 0 shows that the old request does not
  // reach them either.
  promo::refreshListFeed(Feed::MoreApps);
  restart();  // the run ends while the request is on its way
  analytics.events.clear();
  ASSERT_TRUE(counting_->settle());
  EXPECT_TRUE(analytics.events.empty());
  EXPECT_FALSE(doc("m.cfg"));
  EXPECT_EQ(setUps, 0);
}

// ---------------------------------------------------------------- deleting cached pictures

TEST_F(FeedFlowTest, NewIconsAndBannersDeleteOnlyTheirOwnFilesInsideTheFolder) {
  // A sibling of the documents folder with a name derived from it, so that "../" plus that name
  // leads there from inside.
  const fs::path outside = documents.parent_path() / (documents.filename().string() + "-outside");
  fs::create_directories(outside);
  std::ofstream(outside / "x.png") << "keep";
  std::ofstream(outside / "x_en.jpg") << "keep";
  std::ofstream("/tmp/" + documents.filename().string() + ".png") << "keep";
  // With ".png" added this leads to x.png in the outside folder, and with "_en.jpg" to x_en.jpg,
  // the two files that must survive.
  const std::string up = "../" + outside.filename().string() + "/x";
  const std::string absolute = "/tmp/" + documents.filename().string();
  for (const char* name :
       {"a1.png", "b1.png", "other.png", "a/b.png", "ban_en.jpg", "ban_de.jpg", "ban_xx.jpg"})
    putDoc(name, "old");
  // Of the eight order entries, a1 and b1 are usable, five are refused by name and 42 is no text,
  // so it is not counted as a bad name. The length 4 keeps the NUL inside the text; cut at the NUL
  // it would pass as "a1".
  nlohmann::json feed = {{"date", "2"},
                         {"order", {"a1", "b1", up, absolute, "a/b", "", std::string("a1\0b", 4), 42}},
                         {"order_de", {"other"}},
                         {"shouldupdateicons", "true"},
                         {"shouldupdatebanner", "true"},
                         {"bannerid", "ban"}};
  server.set("ma.txt", feed.dump());
  refresh(Feed::MoreApps);
  EXPECT_EQ(setUps, 1);
  for (const char* gone : {"a1.png", "b1.png", "ban_en.jpg", "ban_de.jpg"}) EXPECT_FALSE(doc(gone)) << gone;
  // "other" is listed only under order_de, "a/b" is a refused name, and "xx" is not among the
  // banner languages deleted.
  for (const char* kept : {"other.png", "a/b.png", "ban_xx.jpg"}) EXPECT_TRUE(doc(kept)) << kept;
  EXPECT_TRUE(fs::exists(outside / "x.png"));
  EXPECT_TRUE(fs::exists("/tmp/" + documents.filename().string() + ".png"));
  // Five names refused: the way up, the absolute one, the sub-folder, the empty one and the NUL.
  EXPECT_EQ(std::count(analytics.events.begin(), analytics.events.end(), "moreappsdebug_error_badFileName"),
            5);

  // A banner id that leaves the folder deletes nothing.
  later(61);
  // A new date is needed, as the old one would end in "sameValues" with the cached feed kept, and
  // the banner id would not be put to the test.
  feed["date"] = "3";
  feed["bannerid"] = "../" + outside.filename().string() + "/x";
  server.set("ma.txt", feed.dump());
  refresh(Feed::MoreApps);
  EXPECT_TRUE(fs::exists(outside / "x_en.jpg"));
  // These lie outside the documents folder, so the test removes them itself.
  fs::remove_all(outside);
  fs::remove("/tmp/" + documents.filename().string() + ".png");
}

// ---------------------------------------------------------------- the promotion flow

struct PromoCase {
  // One row of the promotion table. repeats and acts count the consumer calls: a check repeats the
  // kept promotion, acts on a new one, or does neither.
  const char* name;
  std::optional<std::string> dateFile;  // p.cfg before; "<dir>": a folder in its place
  std::optional<std::string> served;
  const char* events;
  // Not compared in the "<dir>" row, where p.cfg is a folder.
  std::optional<std::string> dateFileAfter;
  int repeats, acts;
};

void PrintTo(const PromoCase& c, std::ostream* os) {
  *os << c.name;
}

class PromotionFlow : public FeedFlowTest, public ::testing::WithParamInterface<PromoCase> {};

TEST_P(PromotionFlow, DateFileRepeatsAndActs) {
  const PromoCase& c = GetParam();
  // An absent dateFile is unequal to any text, so a row without one passes both branches and
  // leaves no p.cfg.
  if (c.dateFile == "<dir>")
    fs::create_directories(documents / "p.cfg" / "in-the-way");
  else if (c.dateFile)
    putDoc("p.cfg", *c.dateFile);
  if (c.served)
    server.set("pios.txt", *c.served);
  else
    options().feedBaseUrl = "http://127.0.0.1:1/";
  int repeats = 0, acts = 0;
  std::string actedBody;
  // The lambdas refer to locals of this test, so the answer has to be settled before it returns.
  // clearRepeatState stays empty, and a new date must still reach act.
  promo::setPromotionConsumer(Feed::ImagePromo, {.repeatShowing = [&] { ++repeats; },
                                                 .clearRepeatState = {},
                                                 .act =
                                                     [&](const nlohmann::json&, const std::string& body) {
                                                       ++acts;
                                                       actedBody = body;
                                                     }});
  analytics.events.clear();
  promo::displayPromo();
  ASSERT_TRUE(counting_->settle());
  EXPECT_EQ(joined(eventsIn("promodebug")), c.events);
  if (c.dateFile != "<dir>") {
    EXPECT_EQ(doc("p.cfg"), c.dateFileAfter);
  }
  EXPECT_EQ(repeats, c.repeats);
  EXPECT_EQ(acts, c.acts);
  // act must receive the body exactly as served, since a consumer may store that text as its kept
  // feed.
  if (acts) {
    EXPECT_EQ(actedBody, *c.served);
  }
  // Stored in every row, offline and failed writes included, so the interval counts from the
  // attempt and not from a success.
  EXPECT_EQ(propertyBag->getText("laststartpromo"), std::to_string(now()));
}

// Without a p.cfg the first fetch writes "first" and does nothing more; the next one finds "d1"
// different from "first", stores it and acts. The same date, a missing or non-text date, or broken
// JSON repeats the old promotion and keeps its date. Being offline does neither. When the date
// cannot be stored, act is held back, as the next check would take the same feed for new again.
INSTANTIATE_TEST_SUITE_P(
    Cases, PromotionFlow,
    ::testing::Values(
        PromoCase{"FirstFetchEver", {}, R"({"date":"d1"})", "rechecking online", "first", 0, 0},
        PromoCase{"Offline", "first", {}, "rechecking connectionerror", "first", 0, 0},
        PromoCase{"NewDateAfterFirst", "first", R"({"date":"d1"})", "rechecking online", "d1", 0, 1},
        PromoCase{"SameDate", "d1", R"({"date":"d1","x":1})", "rechecking online samedate", "d1", 1, 0},
        PromoCase{"NoDate", "d1", R"({"promopairs":{}})", "rechecking online nodate", "d1", 1, 0},
        PromoCase{"DateIsANumber", "d1", R"({"date":7})", "rechecking online nodate", "d1", 1, 0},
        PromoCase{"NotJson", "d1", "{{{", "rechecking online nocorrectnewfile", "d1", 1, 0},
        PromoCase{"DateFileCannotBeWritten",
                  "<dir>",
                  R"({"date":"d2"})",
                  "rechecking online errorhandlingfile",
                  {},
                  0,
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedFlowTest, TheAlertFeedClearsItsStateOnANewDateAndKeepsItsFeed) {
  // Stands for an earlier first fetch; without it this check would only store "first" and not act.
  putDoc("pa.cfg", "first");
  server.set("pa_ios.txt", R"({"date":"a1"})");
  int cleared = 0;
  promo::setPromotionConsumer(
      Feed::AlertPromo,
      {.repeatShowing = {},
       .clearRepeatState = [&] { ++cleared; },
       .act = [&](auto&, auto& body) { EXPECT_TRUE(promo::keepPromotionFeed(Feed::AlertPromo, body)); }});
  promo::showPromoAlert();
  ASSERT_TRUE(counting_->settle());
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(doc("pa.cfg"), "a1");
  EXPECT_EQ(doc("pac.cfg"), R"({"date":"a1"})");
  // Within 10 s the gate stops it; a kept feed that cannot be written is reported and the flow goes on.
  analytics.events.clear();
  promo::showPromoAlert();
  // No settle is needed: the gate stops the check before any request is made.
  EXPECT_EQ(joined(eventsIn("promoalertdebug")), "stoppedBecausepalert_lastStartWasToSoon");
  // The first part left pac.cfg as a file, which has to go before a folder can take its name.
  fs::remove(documents / "pac.cfg");
  fs::create_directories(documents / "pac.cfg" / "in-the-way");
  EXPECT_FALSE(promo::keepPromotionFeed(Feed::AlertPromo, "{}"));
  // The write error is expected in the "moreappsdebug" group, although the feed is the alert one.
  EXPECT_EQ(joined(eventsIn("moreappsdebug")), "errorhandlingfile");
}

// ---------------------------------------------------------------- the pair lookup

TEST(LookUpPair, TriesFourKeysInOrder) {
  // The id and the language are globals that the lookup reads, so both are put back at the end for
  // the tests that follow.
  options().tavorinID = "t31";
  const std::string before = language;
  language = "de";
  struct Case {
    const char* pairs;
    std::optional<std::string> value;
  };
  // Each of the first four rows lacks the keys that won before it, which shows the order:
  // id_full_language, id_full, id_language, id. Keys for another language, such as t31_full_en
  // while the language is "de", do not count, nor does the shorter "t3". An array instead of an
  // object finds nothing.
  for (const Case& c : {
           Case{R"({"t31_full_de":"a","t31_full":"b","t31_de":"c","t31":"d"})", "a"},
           Case{R"({"t31_full":"b","t31_de":"c","t31":"d"})", "b"},
           Case{R"({"t31_de":"c","t31":"d","t31_en":"e"})", "c"},
           Case{R"({"t31":"d","t31_full_en":"f"})", "d"},
           Case{R"({"t3":"x","t31_fr":"y"})", {}},
           Case{R"([])", {}},
       }) {
    const auto pairs = nlohmann::json::parse(c.pairs);
    auto v = promo::lookUpPair(&pairs);
    EXPECT_EQ(v ? std::optional<std::string>(v->get<std::string>()) : std::nullopt, c.value) << c.pairs;
  }
  EXPECT_FALSE(promo::lookUpPair(nullptr));
  language = before;
  resetOptions();
}

// ---------------------------------------------------------------- names and links

TEST(FeedValues, FileNamesAndLinks) {
  // Dots inside a name are fine; only the complete names "." and ".." are refused. Letters outside
  // ASCII pass.
  for (const char* ok : {"t40", "tavorin2612", "..x", "a.b", "Ärger"})
    EXPECT_TRUE(promo::isFileSafe(ok)) << ok;
  // Held as std::string because of the NUL entry: as a C string it would end at "a", which is an
  // acceptable name.
  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "../x", "/etc/x", "a/b", "a\\b",
                                                         std::string("a\0b", 3), "a\nb"})
    EXPECT_FALSE(promo::isFileSafe(bad)) << bad;
  EXPECT_TRUE(promo::nestingWithinLimit(std::string(64, '[') + std::string(64, ']')));
  // Opening brackets count even when nothing closes them, so the limit does not depend on the text
  // being valid JSON.
  EXPECT_FALSE(promo::nestingWithinLimit(std::string(65, '{')));
  // The 100 brackets stand inside a quoted text that also holds an escaped quote, so the real
  // depth is 1.
  EXPECT_TRUE(promo::nestingWithinLimit("[\"" + std::string(100, '[') + "\\\"\"]"));  // inside a text
  for (const char* ok : {"https://a.example.com/x", "http://b.example.com", "HTTPS://C.example.com/",
                         "itms-apps://store.example.com/app/1", "market://details?id=x"})
    EXPECT_TRUE(promo::isOpenableLink(ok)) << ok;
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "sms:123", "",
                          "https://a.example.com/x y", "ftp://x.example.com", "/local/path"})
    EXPECT_FALSE(promo::isOpenableLink(bad)) << bad;
}

// Numbers in feeds come as JSON numbers or as text; text must be a plain decimal number.
TEST(FeedValues, NumbersAsNumbersOrDecimalText) {
  // Text may leave out the digits on one side of the point (".5", "2.") and may have an exponent,
  // but no plus sign in front, no blanks, no hexadecimal and no trailing letters. "1e300" fits a
  // double; "1e999" does not and is refused instead of becoming infinity. A JSON true is no
  // number.
  const struct {
    nlohmann::json value;
    std::optional<double> read;
  } cases[] = {
      {3, 3.0},      {-2.5, -2.5}, {"3", 3.0},      {"-3", -3.0},   {"2.5", 2.5},
      {".5", 0.5},   {"2.", 2.0},  {"1e3", 1000.0}, {"1E-2", 0.01}, {"1e300", 1e300},
      {"", {}},      {"abc", {}},  {" 3", {}},      {"3 ", {}},     {"+3", {}},
      {"0x10", {}},  {"1e", {}},   {"-", {}},       {".", {}},      {"3abc", {}},
      {"inf", {}},   {"nan", {}},  {"1e999", {}},   {true, {}},     {nlohmann::json::array(), {}},
      {nullptr, {}},
  };
  for (const auto& c : cases) {
    // The double braces build the object {"n": value}, so each value is read as a feed field would
    // be.
    const auto read = promo::numberAt(nlohmann::json{{"n", c.value}}, "n");
    // Compared exactly: "1E-2" has to give the same double as the literal 0.01.
    EXPECT_EQ(read, c.read) << c.value.dump();
  }
  EXPECT_EQ(promo::numberAt(nlohmann::json{{"m", 1}}, "n"), std::nullopt);
  EXPECT_EQ(promo::wholeNumberAt(nlohmann::json{{"n", "7"}}, "n", 1, 10), 7);
  // A fraction is refused, not rounded.
  EXPECT_EQ(promo::wholeNumberAt(nlohmann::json{{"n", "7.5"}}, "n", 1, 10), std::nullopt);
  // A value past the upper end gives nothing; it is not pulled back to 10.
  EXPECT_EQ(promo::wholeNumberAt(nlohmann::json{{"n", 11}}, "n", 1, 10), std::nullopt);
}

}  // namespace
}  // namespace glimora::testing
