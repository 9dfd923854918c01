// The picture promotion over the feed flow and the virtual clock: which checks put a picture on
// screen (the new feed, the repeat rounds of this run and of a later run from "pc.cfg", campaigns),
// the four layouts and their entrances, the touches, the locked close button, and feed values that
// must neither crash nor show or open anything unsafe.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/runtime.h"
#include "promo/feeds.h"
#include "promo/promo_popup.h"
#include "promo/t_imagepromo.h"
#include "shell/current_language.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "support/input.h"
#include "support/promo_fixture.h"
#include "ui/modal_panel.h"

namespace glimora::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kBase = "https://feeds.example.com/";
constexpr const char* kPicture = "https://feeds.example.com/pic.png";
constexpr const char* kLink = "https://x.example/p";

// A feed whose pair for this game names promotion "p" with the given record.
std::string feedWith(const json& record, const std::string& date = "a1", const json& pair = "p") {
  return json{
      {"date", date}, {"current", "p"}, {"promopairs", {{"t31", pair}}}, {"promotions", {{"p", record}}}}
      .dump();
}

class ImagePromoTest : public PromoFeedsFixture, public Input {
 protected:
  void SetUp() override {
    PromoFeedsFixture::SetUp();
    options().feedBaseUrl = kBase;
    language = "en";
    isAndroid = false;
    png_ = files->readWhole("t_promo/closeplate.png", platform::Dir::Resource).value_or("");
    ASSERT_FALSE(png_.empty());
    http.serve(kPicture, platform::RecordingHttp::okBody(png_));
    http.serve("https://feeds.example.com/gone.png", platform::RecordingHttp::status(404));
    http.serve("https://feeds.example.com/text.png", platform::RecordingHttp::okBody("no picture at all"));
    restart();
  }
  void TearDown() override {
    promo::resetImagePromo();
    PromoFeedsFixture::TearDown();
  }

  // A new run of the app on the same documents folder.
  void restart() {
    promo::resetImagePromo();
    newRun();
    promo::loadImagePromo();
  }
  void serveFeed(const std::string& body) {
    http.serve(std::string(kBase) + (isAndroid ? "p_android.txt" : "pios.txt"),
               platform::RecordingHttp::okBody(body));
  }
  // One check of the picture feed, 2 s after the one before (past the interval gate), answered and
  // downloaded frame by frame; it stops in the frame a picture opened. The id of the picture it put
  // on screen, or nothing.
  std::optional<std::string> check() {
    device.epoch += 2;
    const size_t before = analytics.events.size();
    promo::displayPromo();
    for (int i = 0; i < 5; ++i) {
      advance(kFrameMs);
      for (size_t e = analytics.events.size(); e > before; --e)
        if (analytics.events[e - 1].starts_with("promo_promo_show_id_")) {
          openedAt_ = engine::runtime().now();
          return analytics.events[e - 1].substr(std::string("promo_promo_show_id_").size());
        }
    }
    return std::nullopt;
  }
  // Moves the clock on to `ms` after the last picture opened.
  void advanceToOpened(double ms) { advance(openedAt_ + ms - engine::runtime().now()); }
  // Shows a new feed with one promotion and waits for its entrance.
  std::shared_ptr<promo::PromoPopup> showRecord(const json& record) {
    putDoc("p.cfg", "first");
    serveFeed(feedWith(record));
    check();
    advance(promo::kPromoEntranceMs + kFrameMs);
    return promo::promoPopup();
  }
  void closeAll() {
    while (auto p = promo::promoPopup()) p->remover();
  }

  std::string png_;
  double openedAt_ = 0;
};

// A promotion with a picture, a link and the id `id`, with `extra` on top (null removes a key).
json promotion(const json& extra = json::object(), const std::string& id = "p") {
  json r = {{"image_en", kPicture}, {"link_en", kLink}, {"current", id}};
  for (const auto& [k, v] : extra.items()) {
    if (v.is_null())
      r.erase(k);
    else
      r[k] = v;
  }
  return r;
}

// A feed whose campaign "c" for this game lists promotions "a" and "b" (the first one carrying a
// frequency, so that a later run may take the kept copy).
json campaignFeed(const json& list = {"a", "b"}, const json& periods = json::object(),
                  const json& aExtra = json::object()) {
  json extra = aExtra;
  if (!extra.contains("frequency")) extra["frequency"] = 5;
  return {{"date", "a1"},
          {"current", "a"},
          {"campaignpairs", {{"t31", "c"}}},
          {"campaigns", {{"c", list}}},
          {"campaignfrequency", periods},
          {"promopairs", {{"t31", "b"}}},
          {"promotions", {{"a", promotion(extra, "a")}, {"b", promotion({}, "b")}}}};
}

// ---------------------------------------------------------------- which checks show a picture

struct ShowingCase {
  const char* name;
  std::optional<std::string> dateFile;  // "p.cfg" before the first check
  std::string served;
  // One character per check: the id of the picture it showed, or "."; "|" starts a new run.
  const char* pattern;
  const char* debugEvents;  // the consumer's own events, in order
};

void PrintTo(const ShowingCase& c, std::ostream* os) {
  *os << c.name;
}

class PromoShowings : public ImagePromoTest, public ::testing::WithParamInterface<ShowingCase> {};

TEST_P(PromoShowings, FollowTheFeedAndTheRepeatRounds) {
  const ShowingCase& c = GetParam();
  if (c.dateFile) putDoc("p.cfg", *c.dateFile);
  serveFeed(c.served);
  std::string seen;
  for (const char* p = c.pattern; *p; ++p) {
    if (*p == '|') {
      restart();
      seen += '|';
      continue;
    }
    auto shown = check();
    seen += shown ? *shown : ".";
    closeAll();
  }
  EXPECT_EQ(seen, c.pattern);
  std::vector<std::string> consumer;
  for (const auto& e : analytics.events)
    for (const char* kind : {"promodebug_cancel_", "promodebug_imagedownload_failed", "promoalertdebug_"})
      if (e.starts_with(kind)) consumer.push_back(e.substr(e.find('_') + 1));
  EXPECT_EQ(joined(consumer), c.debugEvents);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, PromoShowings,
    ::testing::Values(
        // The check that meets the new date shows it; the repeat rounds count 1, 2, 3 and show at 3, 6:
        // the 4th and 7th check. A later run shows at its first check from "pc.cfg", then at rounds 3, 6.
        ShowingCase{"FrequencyThreeAndALaterRun", "first", feedWith(promotion({{"frequency", 3}})),
                    "p..p..p|p.p..p", "frequencyexists"},
        ShowingCase{"FrequencyAsNumericText", "first", feedWith(promotion({{"frequency", "2"}})),
                    "p.p.p|pp.p", "frequencyexists"},
        // A campaign of the default period 5: nothing at the new date, its first promotion at the 5th
        // check, the second at the 10th, the first again at the 15th; a later run starts at once.
        ShowingCase{"CampaignOfDefaultFrequency", "first", campaignFeed().dump(), "....a....b....a|a...b",
                    "campaignsaved"},
        ShowingCase{"CampaignOfPeriodOne", "first", campaignFeed({"a", "b"}, {{"c", 1}}).dump(), "aba",
                    "campaignsaved"},
        ShowingCase{"CampaignPeriodAsText", "first", campaignFeed({"a", "b"}, {{"c", "2"}}).dump(), ".a.b",
                    "campaignsaved"},
        ShowingCase{"NoFrequencyShowsOnce", "first", feedWith(promotion()), "p...|..", ""},
        // The very first fetch on the device only stores "first"; the next check acts on the feed.
        ShowingCase{"FirstStartEver", {}, feedWith(promotion()), ".p..", ""},
        ShowingCase{"Hide", "first", feedWith(promotion({{"frequency", 1}}), "a1", "hide"), "..|..",
                    "cancel_currentisHide"},
        ShowingCase{"None", "first", feedWith(promotion(), "a1", "none"), "..", "cancel_currentisHide"},
        ShowingCase{"NoPairForThisGame", "first", R"({"date":"a1","promopairs":{"t99":"p"}})", "..",
                    "cancel_currentisHide"},
        ShowingCase{"PairIsNoText", "first", feedWith(promotion(), "a1", 7), "..", "cancel_currentisHide"},
        ShowingCase{"NoRecord", "first", R"({"date":"a1","promopairs":{"t31":"p9"},"promotions":{}})", "..",
                    "cancel_noimagespecified"},
        ShowingCase{"FreeIsNeverShown", "first",
                    feedWith(promotion({{"displayfor", "free"}, {"frequency", 1}})), "....|..",
                    "frequencyexists"},
        ShowingCase{"PaidIsShown", "first", feedWith(promotion({{"displayfor", "paid"}, {"frequency", 1}})),
                    "ppp|pp", "frequencyexists"},
        // An advert network's slot: nothing shown, nothing kept.
        ShowingCase{"RevMob", "first", feedWith(promotion({{"isRevMob", "true"}, {"frequency", 1}})),
                    "...|..", ""},
        ShowingCase{"CampaignWithoutList", "first",
                    R"({"date":"a1","campaignpairs":{"t31":"c"},"campaigns":{},"promotions":{}})", "....",
                    "campaignsaved noarrayforcampaign"},
        // A position without a record stops the campaign where it is.
        ShowingCase{"CampaignPositionWithoutRecord", "first", campaignFeed({"a", "zz"}, {{"c", 1}}).dump(),
                    "a..", "campaignsaved cancel_noimagespecified cancel_noimagespecified"},
        // A free promotion in a campaign lets its turn pass.
        ShowingCase{"CampaignSkipsAFreePromotion", "first",
                    campaignFeed({"a", "b"}, {{"c", 1}}, {{"displayfor", "free"}}).dump(), ".b.b",
                    "campaignsaved"},
        // Frequencies that cannot be used: shown for the new feed, never repeated, not in a later run.
        ShowingCase{"FrequencyZero", "first", feedWith(promotion({{"frequency", 0}})), "p...|..",
                    "frequencyexists"},
        ShowingCase{"FrequencyNegative", "first", feedWith(promotion({{"frequency", -3}})), "p...|..",
                    "frequencyexists"},
        ShowingCase{"FrequencyText", "first", feedWith(promotion({{"frequency", "abc"}})), "p...|..",
                    "frequencyexists"},
        ShowingCase{"FrequencyFraction", "first", feedWith(promotion({{"frequency", 2.5}})), "p..|..",
                    "frequencyexists"},
        ShowingCase{"FrequencyHuge", "first", feedWith(promotion({{"frequency", 1e300}})), "p..|..",
                    "frequencyexists"},
        ShowingCase{"CampaignPeriodZero", "first", campaignFeed({"a", "b"}, {{"c", 0}}).dump(), "......",
                    "campaignsaved"},
        // Pictures that cannot be had: nothing shown, and no "p.png" for the repeats either.
        ShowingCase{
            "PictureNotFound", "first",
            feedWith(promotion({{"image_en", "https://feeds.example.com/gone.png"}, {"frequency", 1}})),
            "...", "frequencyexists imagedownload_failed"},
        ShowingCase{
            "PictureIsNoImage", "first",
            feedWith(promotion({{"image_en", "https://feeds.example.com/text.png"}, {"frequency", 1}})),
            "...", "frequencyexists"},
        ShowingCase{"PictureNotHttp", "first", feedWith(promotion({{"image_en", "file:///etc/passwd"}})),
                    "..", "imagedownload_failed"},
        ShowingCase{"NoPicture", "first", feedWith(promotion({{"image_en", nullptr}})), "..", ""},
        ShowingCase{"NoLinkForThisPlatform", "first",
                    feedWith(promotion({{"link_en", nullptr}, {"androidLink", kLink}})), "..", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImagePromoTest, TheNewFeedsPictureIsDownloadedIntoPpng) {
  putDoc("p.cfg", "first");
  serveFeed(feedWith(promotion({{"image_de", "https://feeds.example.com/de.png"}})));
  language = "de";
  http.serve("https://feeds.example.com/de.png", platform::RecordingHttp::okBody(png_));
  EXPECT_EQ(check(), "p");
  EXPECT_EQ(doc("p.png"), png_);
  EXPECT_EQ(http.requests().back().url, "https://feeds.example.com/de.png");
  EXPECT_EQ(doc("p.cfg"), "a1");
}

TEST_F(ImagePromoTest, RepeatShowingsUseThePictureOnTheDevice) {
  putDoc("p.cfg", "first");
  serveFeed(feedWith(promotion({{"frequency", 1}})));
  EXPECT_EQ(check(), "p");
  closeAll();
  const size_t downloads = http.requests().size();
  EXPECT_EQ(check(), "p");
  for (size_t i = downloads; i < http.requests().size(); ++i)
    EXPECT_NE(http.requests()[i].method, "DOWNLOAD");
}

TEST_F(ImagePromoTest, ACheckWhileARepeatShownPictureIsOpenNeitherCountsNorShows) {
  putDoc("p.cfg", "first");
  serveFeed(feedWith(promotion({{"frequency", 2}})));
  EXPECT_EQ(check(), "p");  // the new date
  closeAll();
  EXPECT_FALSE(check());    // round 1
  EXPECT_EQ(check(), "p");  // round 2, left open
  EXPECT_FALSE(check());
  EXPECT_FALSE(check());
  closeAll();
  EXPECT_FALSE(check());    // round 3: the checks while it was open did not count
  EXPECT_EQ(check(), "p");  // round 4
  // A new feed's promotion opens over it; the flag stays up until both are closed.
  serveFeed(feedWith(promotion({{"frequency", 2}}), "a2"));
  EXPECT_EQ(check(), "p");
  promo::promoPopup()->remover();
  EXPECT_TRUE(options().promoImageIsShown);
  EXPECT_TRUE(promo::promoPopup());
  closeAll();
  EXPECT_FALSE(options().promoImageIsShown);
}

TEST_F(ImagePromoTest, ANewFeedWithoutRepeatsKeepsTheRepeatsOfTheOldOne) {
  putDoc("p.cfg", "first");
  serveFeed(feedWith(promotion({{"frequency", 2}})));
  EXPECT_EQ(check(), "p");
  closeAll();
  serveFeed(feedWith(promotion({}, "q"), "a2"));
  EXPECT_EQ(check(), "q");
  closeAll();
  // The same date again: the first feed's rounds go on, from round 1.
  EXPECT_FALSE(check());
  EXPECT_EQ(check(), "p");
}

TEST_F(ImagePromoTest, ANewCampaignGoesOnFromThePositionTheOldOneReached) {
  putDoc("p.cfg", "first");
  json feed = campaignFeed({"a", "b"}, {{"c", 1}});
  serveFeed(feed.dump());
  EXPECT_EQ(check(), "a");
  closeAll();
  feed["date"] = "a2";
  serveFeed(feed.dump());
  EXPECT_EQ(check(), "b");  // not "a" again: the position is kept across feeds
  closeAll();
  EXPECT_EQ(check(), "a");  // and starts over after the last
  closeAll();
  // At position 2 now: a newer campaign with only one promotion starts at its beginning.
  feed["date"] = "a3";
  feed["campaigns"]["c"] = {"b"};
  serveFeed(feed.dump());
  EXPECT_EQ(check(), "b");
  closeAll();
  EXPECT_EQ(check(), "b");
}

TEST_F(ImagePromoTest, AKeptFeedThatCannotBeUsedShowsNothing) {
  std::ofstream(documents / "p.png", std::ios::binary) << png_;
  for (const std::string& kept : std::vector<std::string>{
           "not json", "[1,2]", std::string(100000, '['),
           R"({"date":"a1","promopairs":{"t31":"p"},"promotions":{"p":{"frequency":1}}})",  // no `current`
           json{{"date", "a1"},
                {"current", "zz"},
                {"promopairs", {{"t31", "p"}}},
                {"promotions", {{"p", promotion({{"frequency", 1}})}}}}
               .dump(),                                  // `current` names no promotion
           feedWith(promotion()),                        // no frequency
           feedWith(promotion({{"frequency", "abc"}})),  // a frequency of no use
           feedWith(promotion({{"frequency", 1}}), "a1", "hide")}) {
    restart();
    putDoc("p.cfg", "a1");
    putDoc("pc.cfg", kept);
    serveFeed(feedWith(promotion({{"frequency", 1}})));  // the same date: a repeat check
    EXPECT_FALSE(check()) << kept.substr(0, 60);
  }
}

TEST_F(ImagePromoTest, LinksThatAreNoWebOrStoreAddressKeepThePictureOff) {
  for (const std::string& link :
       std::vector<std::string>{"javascript:alert(1)", "file:///etc/passwd", "../../x", "tel:123",
                                "https://x.example/a b", "", "RATE", "http://"}) {
    restart();
    putDoc("p.cfg", "first");
    serveFeed(feedWith(promotion({{"link_en", link}}), "d" + std::to_string(link.size())));
    EXPECT_FALSE(check()) << link;
    EXPECT_FALSE(options().promoImageIsShown) << link;
  }
}

// ---------------------------------------------------------------- layouts and entrances

struct LayoutCase {
  const char* name;
  json record;                          // on top of promotion()
  engine::Bounds picture;               // where the picture rests
  std::pair<float, float> closeCentre;  // where the close button rests
  float startY, startAlpha;             // the pop-up as it appears
  bool dimmed;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class PopupLayouts : public ImagePromoTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PopupLayouts, PlaceThePictureAndTheCloseButton) {
  const LayoutCase& c = GetParam();
  putDoc("p.cfg", "first");
  serveFeed(feedWith(promotion(c.record)));
  ASSERT_TRUE(check());
  auto popup = promo::promoPopup();
  ASSERT_TRUE(popup);
  EXPECT_FLOAT_EQ(popup->y, c.startY);
  EXPECT_FLOAT_EQ(popup->alpha, c.startAlpha);
  EXPECT_EQ(popup->dimming != nullptr, c.dimmed);
  EXPECT_TRUE(options().promoImageIsShown);
  advance(promo::kPromoEntranceMs + kFrameMs);
  EXPECT_FLOAT_EQ(popup->y, 0);
  EXPECT_FLOAT_EQ(popup->alpha, 1);
  const auto b = popup->picture->worldBounds();
  EXPECT_NEAR(b.xMin, c.picture.xMin, 0.01);
  EXPECT_NEAR(b.yMin, c.picture.yMin, 0.01);
  EXPECT_NEAR(b.xMax, c.picture.xMax, 0.01);
  EXPECT_NEAR(b.yMax, c.picture.yMax, 0.01);
  const auto [x, y] = centreOf(*popup->closeButton);
  EXPECT_NEAR(x, c.closeCentre.first, 0.01);
  EXPECT_NEAR(y, c.closeCentre.second, 0.01);
  const auto close = popup->closeButton->worldBounds();
  EXPECT_NEAR(close.width(), 40, 0.01);
  // The whole pop-up lies over everything else on screen.
  EXPECT_EQ(engine::runtime().stage()->children().back(), popup);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, PopupLayouts,
    ::testing::Values(
        LayoutCase{
            "Big", {{"style", "big"}, {"w", 100}, {"h", 100}}, {0, 0, 320, 568}, {298, 22}, 0, 0, false},
        // Slides down from above the screen; the close button 6 units inside the right edge, its
        // centre on the picture's lower edge.
        LayoutCase{
            "Top", {{"style", "top"}, {"w", 100}, {"h", 100}}, {0, 0, 320, 100}, {294, 100}, -120, 1, false},
        LayoutCase{"NoStyleIsTopAt300", {}, {0, 0, 320, 300}, {294, 300}, -320, 1, false},
        LayoutCase{
            "Bottom", {{"style", "bottom"}, {"h", 120}}, {0, 448, 320, 568}, {294, 448}, 140, 1, false},
        LayoutCase{"AnyOtherStyleIsCentred",
                   {{"style", "card"}, {"w", 200}, {"h", 150}},
                   {60, 209, 260, 359},
                   {298, 22},
                   0,
                   0,
                   true},
        LayoutCase{"SizesAsNumericText",
                   {{"style", "card"}, {"w", "150"}, {"h", "100"}},
                   {85, 234, 235, 334},
                   {298, 22},
                   0,
                   0,
                   true},
        // Sizes that are no number take the defaults; absurd ones are kept on the screen.
        LayoutCase{"SizesNoNumber",
                   {{"style", "card"}, {"w", "abc"}, {"h", {1}}},
                   {0, 134, 320, 434},
                   {298, 22},
                   0,
                   0,
                   true},
        LayoutCase{"SizesTooLarge",
                   {{"style", "card"}, {"w", 1e9}, {"h", 1e300}},
                   {0, 0, 320, 568},
                   {298, 22},
                   0,
                   0,
                   true},
        LayoutCase{"SizesTooSmall",
                   {{"style", "card"}, {"w", -5}, {"h", 0}},
                   {140, 264, 180, 304},
                   {298, 22},
                   0,
                   0,
                   true},
        LayoutCase{"TopHeightTooLarge",
                   {{"style", "top"}, {"h", 5000}},
                   {0, 0, 320, 568},
                   {294, 568},
                   -588,
                   1,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImagePromoTest, TheShowingIsReportedWithStyleIdAndLink) {
  ASSERT_TRUE(showRecord(promotion({{"style", "card"}, {"current", "spring"}})));
  EXPECT_EQ(joined(eventsIn("promo")),
            "promo_show promo_show_style_card promo_show_id_spring promo_show_link_https://x.example/p");
  closeAll();
  analytics.events.clear();
  ASSERT_TRUE(showRecord(promotion({{"current", nullptr}})));  // no style, no id
  EXPECT_EQ(joined(eventsIn("promo")),
            "promo_show promo_show_style_top promo_show_id_general promo_show_link_https://x.example/p");
}

TEST_F(ImagePromoTest, AnOpenDialogStaysInFrontOfThePicture) {
  auto dialog = createModalPanel({.name = "alert", .title = "Hello", .buttons = {{"OK"}}});
  auto popup = showRecord(promotion({{"style", "big"}}));
  ASSERT_TRUE(popup);
  const auto& stage = engine::runtime().stage()->children();
  EXPECT_EQ(stage.back(), dialog);
  EXPECT_EQ(stage[stage.size() - 2], popup);
  // The dialog's plate takes the touch; the picture beneath does nothing.
  tapOn(popup->picture);
  EXPECT_TRUE(urls.opened.empty());
  EXPECT_FALSE(popup->isRemoved());
  dialog->removeSelf();
  closeAll();
  // Without a dialog, the picture goes on top of everything.
  popup = showRecord(promotion({{"style", "big"}}));
  ASSERT_TRUE(popup);
  EXPECT_EQ(engine::runtime().stage()->children().back(), popup);
}

// ---------------------------------------------------------------- touches

enum class Gesture { TapPicture, TapClose, TapDimming, LiftOffThePicture };

struct TouchCase {
  const char* name;
  const char* lang;
  bool android;
  json record;
  Gesture gesture;
  std::vector<std::string> opened;
  bool rated;
  bool closed;
  const char* events;  // "promo" events after the showing
};

void PrintTo(const TouchCase& c, std::ostream* os) {
  *os << c.name;
}

class PopupTouches : public ImagePromoTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(PopupTouches, OpenTheLinkOrClose) {
  const TouchCase& c = GetParam();
  language = c.lang;
  isAndroid = c.android;
  auto popup = showRecord(c.record);
  ASSERT_TRUE(popup);
  analytics.events.clear();
  const auto pic = popup->picture->worldBounds();
  switch (c.gesture) {
    case Gesture::TapPicture:
      tapOn(popup->picture);
      break;
    case Gesture::TapClose:
      tapOn(popup->closeButton);
      break;
    case Gesture::TapDimming:
      tap(20, 550);
      break;
    case Gesture::LiftOffThePicture:
      down(cx, (pic.yMin + pic.yMax) / 2);
      up(cx, pic.yMax + 60);
      break;
  }
  EXPECT_EQ(urls.opened, c.opened);
  EXPECT_EQ(rating.asked.size(), c.rated ? 1u : 0u);
  EXPECT_EQ(popup->isRemoved(), c.closed);
  EXPECT_EQ(options().promoImageIsShown, !c.closed);
  EXPECT_EQ(joined(eventsIn("promo")), c.events);
}

const json kLinks = {{"link_en", "https://x.example/en"},
                     {"link_de", "https://x.example/de"},
                     {"androidLink_en", "market://details?id=en"},
                     {"androidLink", "market://details?id=any"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, PopupTouches,
    ::testing::Values(
        TouchCase{"PictureOpensTheLink",
                  "en",
                  false,
                  promotion({{"style", "top"}, {"h", 100}}),
                  Gesture::TapPicture,
                  {kLink},
                  false,
                  true,
                  "promo_link promo_link_style_top promo_link_id_p promo_link_link_https://x.example/p"},
        TouchCase{"GermanLink",
                  "de",
                  false,
                  promotion(kLinks),
                  Gesture::TapPicture,
                  {"https://x.example/de"},
                  false,
                  true,
                  "promo_link promo_link_style_top promo_link_id_p promo_link_link_https://x.example/de"},
        TouchCase{"AndroidLinkOrder",
                  "de",
                  true,
                  promotion(kLinks),
                  Gesture::TapPicture,
                  {"market://details?id=en"},
                  false,
                  true,
                  "promo_link promo_link_style_top promo_link_id_p promo_link_link_market://details?id=en"},
        TouchCase{"AndroidFallsBackToTheEnglishLink",
                  "fr",
                  true,
                  promotion({{"style", "big"}}),
                  Gesture::TapPicture,
                  {kLink},
                  false,
                  true,
                  "promo_link promo_link_style_big promo_link_id_p promo_link_link_https://x.example/p"},
        // "none": the picture only closes, without a word about a link.
        TouchCase{"LinkNone",
                  "en",
                  false,
                  promotion({{"link_en", "none"}}),
                  Gesture::TapPicture,
                  {},
                  false,
                  true,
                  ""},
        TouchCase{"LinkRateAsksForARating",
                  "en",
                  false,
                  promotion({{"link_en", "rate"}}),
                  Gesture::TapPicture,
                  {},
                  true,
                  true,
                  "promo_link promo_link_style_top promo_link_id_p promo_link_link_rate"},
        TouchCase{"CloseButton",
                  "en",
                  false,
                  promotion({{"style", "bottom"}}),
                  Gesture::TapClose,
                  {},
                  false,
                  true,
                  "promo_closed"},
        TouchCase{"CloseButtonOfTheCentredStyle",
                  "en",
                  false,
                  promotion({{"style", "card"}, {"w", 200}}),
                  Gesture::TapClose,
                  {},
                  false,
                  true,
                  "promo_closed"},
        TouchCase{"DimmingClosesTheCentredStyle",
                  "en",
                  false,
                  promotion({{"style", "card"}, {"w", 200}, {"h", 200}}),
                  Gesture::TapDimming,
                  {},
                  false,
                  true,
                  ""},
        // The lock holds only the close button.
        TouchCase{"DimmingClosesWhileLocked",
                  "en",
                  false,
                  promotion({{"style", "card"}, {"w", 200}, {"h", 200}, {"locktime_paid", 5}}),
                  Gesture::TapDimming,
                  {},
                  false,
                  true,
                  ""},
        // A finger lifted away from the picture changed its mind.
        TouchCase{"LiftedOffThePicture",
                  "en",
                  false,
                  promotion({{"h", 100}}),
                  Gesture::LiftOffThePicture,
                  {},
                  false,
                  false,
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImagePromoTest, ThePictureOfTheTopStyleLeavesTheRestOfTheScreenToTheGame) {
  int began = 0;
  auto catcher = engine::Rect::create(sw, sh);
  catcher->setReferencePoint(engine::RefPoint::TopLeft);
  catcher->isHitTestable = true;
  catcher->addTouchListener([&began](const engine::TouchEvent& e) {
    began += e.phase == engine::TouchPhase::Began;
    return true;
  });
  engine::runtime().stage()->insert(0, catcher);
  ASSERT_TRUE(showRecord(promotion({{"h", 100}})));
  tap(cx, 400);
  EXPECT_EQ(began, 1);
  tap(cx, 50);
  EXPECT_EQ(began, 1);
}

TEST_F(ImagePromoTest, TheCloseButtonSwellsWhilePressedAndClosesOnlyWhenLiftedOverIt) {
  auto popup = showRecord(promotion({{"style", "big"}}));
  ASSERT_TRUE(popup);
  const auto [x, y] = centreOf(*popup->closeButton);
  down(x, y);
  EXPECT_FLOAT_EQ(popup->closeButton->xScale, 1.05f);
  move(x, y + 200);
  EXPECT_FLOAT_EQ(popup->closeButton->xScale, 1.0f);
  up(x, y + 200);
  EXPECT_FALSE(popup->isRemoved());
  EXPECT_TRUE(eventsIn("promo").back() != "promo_closed");
  tapOn(popup->closeButton);
  EXPECT_TRUE(popup->isRemoved());
  EXPECT_FALSE(options().promoImageIsShown);
}

// ---------------------------------------------------------------- the locked close button

TEST_F(ImagePromoTest, ALockOfThreeSecondsCountsDownWhileThePictureStillWorks) {
  putDoc("p.cfg", "first");
  serveFeed(feedWith(promotion({{"locktime_paid", 3}, {"style", "card"}, {"w", 200}, {"h", 200}})));
  ASSERT_TRUE(check());
  auto popup = promo::promoPopup();
  ASSERT_TRUE(popup && popup->number);
  std::string seen = popup->number->text();
  EXPECT_FALSE(popup->closeImage->isVisible);
  advance(promo::kPromoEntranceMs + kFrameMs);
  // Locked: the close button swallows the tap.
  tapOn(popup->closeButton);
  EXPECT_FALSE(popup->isRemoved());
  EXPECT_EQ(joined(eventsIn("promo")).find("promo_closed"), std::string::npos);
  // Once a second, from the moment it opened: 3, 2, 1, then the close button.
  for (double at : {1500.0, 2500.0, 2990.0}) {
    advanceToOpened(at);
    seen += popup->number ? popup->number->text() : "-";
  }
  EXPECT_EQ(seen, "3211");
  advanceToOpened(3010);
  EXPECT_FALSE(popup->cover);
  EXPECT_FALSE(popup->number);
  EXPECT_TRUE(popup->closeImage->isVisible);
  tapOn(popup->closeButton);
  EXPECT_TRUE(popup->isRemoved());
  EXPECT_EQ(eventsIn("promo").back(), "promo_closed");
}

TEST_F(ImagePromoTest, TheLockedPictureStillOpensItsLink) {
  auto popup = showRecord(promotion({{"locktime_paid", 3}, {"h", 100}}));
  ASSERT_TRUE(popup && popup->cover);
  tapOn(popup->picture);
  EXPECT_EQ(urls.opened, std::vector<std::string>{kLink});
  EXPECT_TRUE(popup->isRemoved());
}

struct LockCase {
  const char* name;
  json value;
  int seconds;  // 0: never locked
};

void PrintTo(const LockCase& c, std::ostream* os) {
  *os << c.name;
}

class LockTimes : public ImagePromoTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockTimes, AreWholeSecondsWithinTheLimit) {
  const LockCase& c = GetParam();
  putDoc("p.cfg", "first");
  serveFeed(feedWith(promotion({{"locktime_paid", c.value}})));
  ASSERT_TRUE(check());
  auto popup = promo::promoPopup();
  ASSERT_TRUE(popup);
  if (c.seconds == 0) {
    EXPECT_FALSE(popup->cover);
    EXPECT_TRUE(popup->closeImage->isVisible);
    return;
  }
  ASSERT_TRUE(popup->number);
  EXPECT_EQ(popup->number->text(), std::to_string(c.seconds));
  advanceToOpened(c.seconds * 1000.0 - 20);
  EXPECT_TRUE(popup->cover) << "still locked just before the time";
  advanceToOpened(c.seconds * 1000.0 + 20);
  EXPECT_FALSE(popup->cover);
}

INSTANTIATE_TEST_SUITE_P(Values, LockTimes,
                         ::testing::Values(LockCase{"Three", 3, 3}, LockCase{"Fraction", 2.7, 2},
                                           LockCase{"NumericText", "4", 4}, LockCase{"Negative", -2, 0},
                                           LockCase{"Huge", 1e9, promo::kMaxLockSeconds},
                                           LockCase{"NoNumber", "abc", 0},
                                           LockCase{"AnObject", json::object(), 0},
                                           LockCase{"BelowOneSecond", 0.5, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glimora::testing
