// The more-apps button and screen and the carousel, in the running game, fed by a local server:
// the example feeds of feeds/ on both platforms, the key choices, touches, the Android text
// conversion, the carousel's cycle, and hostile feeds that must neither crash nor write outside
// the documents folder.
#include <algorithm>
#include <fstream>
#include <set>

#include "app/event_thread.h"
#include "promo/feed_values.h"
#include "promo/feeds.h"
#include "promo/promo_popup.h"
#include "promo/t_moreapps.h"
#include "promo/t_morecarousel.h"
#include "support/feed_server.h"
#include "support/game_fixture.h"
#include "texts/language_change.h"

namespace glimora::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Tests fill `server` and set `device` before they start the game, because the feeds are requested
// during start-up and the platform, language and launch arguments are expected to count from then
// on. The folder `documents` outlives a restart within one test, which is how the cached feeds are
// checked.
class PromoScreensTest : public GameFixture {
 protected:
  // The base set-up runs first because the lines after it use its `documents`. The counter
  // forwards to *curl_ by reference and the services hold a bare pointer to the counter, so both
  // objects belong to the fixture and not to the game.
  void SetUp() override {
    GameFixture::SetUp();
    curl_ = std::make_unique<platform::CurlHttp>(app::engineThread(), documents);
    net = std::make_unique<CountingHttp>(*curl_);
    platform::services().http = net.get();
    useServer(server.base());
  }
  void TearDown() override {
    curl_.reset();
    GameFixture::TearDown();
  }
  // Replaces the whole argument list, program name included, so a second call before the start
  // overrides the address given in SetUp. The address has to be in place before startGame(), since
  // it travels as a launch argument.
  void useServer(const std::string& base) { device.args = {"glimora", "--set", "feedBaseUrl=" + base}; }

  // Starts the game and lets the feeds and pictures arrive and the button finish its entrance.
  void startOnline() {
    // The first settle() waits for the feeds and the second for requests made during the following
    // 700 ms. The last 1200 ms cover the button's 600 ms wait and its slide. About 1900 ms of game
    // time have passed on return, which the carousel tests must count in.
    startGame();
    settle();
    advance(700);
    settle();
    advance(1200);
  }
  // A failed ASSERT leaves just this helper: the test is marked as failed, but the caller carries
  // on with its next line.
  void settle() { ASSERT_TRUE(net->settle()); }
  // The documents folder and the launch arguments stay as they are, so the second start meets the
  // files that the first one wrote. Objects fetched before this call belong to the ended game and
  // have to be fetched again.
  void restartGame() {
    shutDown();
    startOnline();
  }

  // Null when there is no menu or its button has another type. A button that exists may still be
  // unused: offline it is there with setUp false and alpha 0, so tests check both.
  std::shared_ptr<MoreAppsButton> button() {
    auto m = menu();
    return m ? std::dynamic_pointer_cast<MoreAppsButton>(m->moreAppsButton) : nullptr;
  }
  // Looks through the container to the carousel inside it, and gives null when either is absent,
  // as on a first run without a feed. A language change rebuilds the carousel, so a pointer from
  // before it is stale.
  std::shared_ptr<Carousel> carousel() {
    auto m = menu();
    auto c = m ? std::dynamic_pointer_cast<CarouselContainer>(m->carousel) : nullptr;
    return c ? c->carousel : nullptr;
  }
  // Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. Opening
  // starts further downloads, hence a settle() after the tap and another after 400 ms. The result
  // is null when the tap opened no screen.
  std::shared_ptr<MoreAppsScreen> openScreen() {
    auto b = button();
    EXPECT_TRUE(b && b->setUp);
    if (!b) return nullptr;
    tapOn(b->inner);
    settle();
    advance(400);
    settle();
    advance(300);
    return openMoreAppsScreen();
  }
  // Image paths under `root`.
  static void images(const engine::ObjectPtr& root, std::vector<std::string>& out) {
    // Walks depth first in child order. Later children are drawn in front, so the last path
    // collected belongs to the frontmost picture.
    if (!root) return;
    if (root->kind() == engine::Kind::Image) out.push_back(static_cast<engine::Image&>(*root).path());
    if (root->kind() == engine::Kind::Group)
      for (const auto& c : static_cast<engine::Group&>(*root).children()) images(c, out);
  }
  // Tells a downloaded icon from its placeholder: with both in the group, the icon added on top
  // gives "t41.png", while the placeholder alone gives "empty.png". Without any picture the result
  // is an empty string.
  static std::string lastImage(const engine::ObjectPtr& root) {
    std::vector<std::string> all;
    images(root, all);
    return all.empty() ? "" : fs::path(all.back()).filename().string();
  }
  // Names are relative to the folder and include subfolders and their contents, so a file written
  // one level down is seen too.
  std::set<std::string> documentsListing() {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(documents))
      names.insert(fs::relative(e.path(), documents).string());
    return names;
  }

  // Declared before the two HTTP objects, so it is destroyed after them.
  FeedServer server;
  std::unique_ptr<platform::CurlHttp> curl_;
  std::unique_ptr<CountingHttp> net;
};

fs::path exampleFeeds() {
  // Relies on GLIMORA_TEST_DIR having no trailing slash: the parent of /x/tests is /x, but the
  // parent of /x/tests/ is /x/tests, and the feeds would be looked for in the wrong place.
  return fs::path(GLIMORA_TEST_DIR).parent_path() / "feeds";
}

// ---------------------------------------------------------------- the example folder

TEST_F(PromoScreensTest, OfflineFirstRunShowsNoButtonAndAnEmptyCarousel) {
  // Overrides the server address from SetUp with a port where no server is expected, so the
  // requests fail as they would offline.
  useServer("http://127.0.0.1:1/");
  startOnline();
  auto b = button();
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->setUp);
  EXPECT_FLOAT_EQ(b->inner->alpha, 0);
  EXPECT_FALSE(carousel());
  tap(30, 540);  // where the button would be
  advance(400);
  EXPECT_FALSE(openMoreAppsScreen());
  EXPECT_FALSE(fs::exists(documents / "m.cfg"));
  // Shows that the game does write to the folder offline, so the missing m.cfg above means that no
  // feed was stored and not that nothing was saved at all.
  EXPECT_TRUE(fs::exists(documents / "s.cfg"));
}

// Both lists are compared element by element, so they state the order on screen as well as the
// choice of apps.
struct ExampleCase {
  const char* platform;
  const char* lang;
  std::vector<std::string> tiles;
  std::vector<std::string> carousel;
  const char* banner;  // the banner file downloaded
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case in
// words. It has to stay in the namespace of the type it prints.
void PrintTo(const ExampleCase& c, std::ostream* os) {
  *os << c.platform << " " << c.lang;
}

class ExampleFeeds : public PromoScreensTest, public ::testing::WithParamInterface<ExampleCase> {};

TEST_P(ExampleFeeds, ShowTheButtonTheScreenAndTheCarousel) {
  const ExampleCase& c = GetParam();
  server.serveFolder(exampleFeeds());
  device.platform = c.platform;
  device.preferred = device.locale = c.lang;
  startOnline();
  auto b = button();
  ASSERT_TRUE(b && b->setUp);
  EXPECT_FLOAT_EQ(b->inner->alpha, 1);
  // The caption group holds its text twice, so the joined texts repeat it.
  EXPECT_EQ(joinedTexts(b->caption),
            std::string(c.lang) == "de" ? "Mehr Apps! Mehr Apps!" : "More apps! More apps!");
  if (std::string(c.platform) == "Android") {
    EXPECT_EQ(b->featured, "t41");  // the Android feed features one app
  }
  // Compared with b->featured and not with a fixed id, because the app on the button may vary when
  // the feed does not name one.
  EXPECT_EQ(lastImage(b->iconHolder), b->featured + ".png");
  auto car = carousel();
  ASSERT_TRUE(car);
  EXPECT_EQ(car->appIds, c.carousel);

  auto screen = openScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->tileIds, c.tiles);
  ASSERT_TRUE(screen->banner);
  EXPECT_TRUE(fs::exists(documents / c.banner)) << c.banner;
  // Icons are stored under the app's id, whatever the picture is called on the server.
  for (const auto& id : c.tiles) EXPECT_TRUE(fs::exists(documents / (id + ".png"))) << id;
  // Each downloaded icon lies over its placeholder.
  for (size_t i = 0; i < screen->tiles.size(); ++i)
    EXPECT_EQ(lastImage(screen->tiles[i]->child(2)), c.tiles[i] + ".png");
  // Restarted with the server gone, everything comes from the cache.
  server.serveFolder({});
  // The button, carousel and screen are fetched anew below because the old pointers still refer to
  // the game that was shut down.
  restartGame();
  ASSERT_TRUE(button() && button()->setUp);
  ASSERT_TRUE(carousel());
  EXPECT_EQ(carousel()->appIds, c.carousel);
  screen = openScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->tileIds, c.tiles);
}

// These lists mirror the files in the feeds folder and have to change with them. Tiles and
// carousel are chosen separately: t42 has a tile in all four cases but no place in any of the
// carousels. German has its own order, with t44 first.
INSTANTIATE_TEST_SUITE_P(
    PlatformsAndLanguages, ExampleFeeds,
    ::testing::Values(
        ExampleCase{"iPhone OS",
                    "en",
                    {"t40", "t41", "t42", "t43", "t44"},
                    {"t41", "t40", "t44", "t43"},
                    "tavorin2612_en.jpg"},
        ExampleCase{"iPhone OS",
                    "de",
                    {"t44", "t41", "t40", "t42", "t43"},
                    {"t44", "t41", "t40"},
                    "tavorin2612_de.jpg"},
        // Pebble Pairs has no Android link: no tile on Android.
        ExampleCase{
            "Android", "en", {"t40", "t41", "t42", "t44"}, {"t41", "t40", "t44"}, "tavorin2612_en.jpg"},
        ExampleCase{
            "Android", "de", {"t44", "t41", "t40", "t42"}, {"t44", "t41", "t40"}, "tavorin2612_de.jpg"}));

// The example picture feed, from its first check to the next ones (each a resume 2 s later): the
// English campaign goes through all four layouts and starts over, German players see their promotion
// at the new date and again at the third repeat.
struct ExamplePictureCase {
  const char* platform;
  const char* lang;
  std::vector<std::string> shown;  // id and style per check, "-" for none
  const char* store;               // where the links lead
};

void PrintTo(const ExamplePictureCase& c, std::ostream* os) {
  *os << c.platform << " " << c.lang;
}

class ExamplePictures : public PromoScreensTest, public ::testing::WithParamInterface<ExamplePictureCase> {};

TEST_P(ExamplePictures, ShowTheCampaignAndTheRepeatedPromotion) {
  const ExamplePictureCase& c = GetParam();
  server.serveFolder(exampleFeeds());
  device.platform = c.platform;
  device.preferred = device.locale = c.lang;
  // Has to exist before the start, since the first check already happens during startOnline().
  std::ofstream(documents / "p.cfg") << "first";  // not the very first fetch on this device
  startOnline();
  std::vector<std::string> seen;
  // Pass 0 looks at what the start itself brought up, and each later pass triggers one more check
  // by a resume. Five expected entries therefore mean one start and four resumes.
  for (size_t i = 0; i < c.shown.size(); ++i) {
    if (i > 0) {
      device.epoch += 2;
      device.fire(platform::SystemEvent::Resume);
      settle();
      advance(100);
      settle();
      advance(700);
    }
    auto popup = promo::promoPopup();
    // A check without a picture still adds an entry, so positions in the list stay equal to check
    // numbers and a picture that comes one check too early or too late fails the comparison.
    seen.push_back(popup ? popup->id + ":" + popup->style : "-");
    if (!popup) continue;
    EXPECT_TRUE(popup->link.starts_with(c.store)) << popup->link;
    // Takes the picture away before the next check. Left in place, it would be reported again by
    // promoPopup() where the German case expects "-".
    popup->remover();
  }
  EXPECT_EQ(seen, c.shown);
  EXPECT_TRUE(fs::exists(documents / "pc.cfg"));
}

// Used for both platforms, so they have to show the same campaign in the same order and differ
// just in the store their links lead to.
const std::vector<std::string> kWinter = {"winter_tidal:top", "winter_lumo:bottom", "winter_cloudy:big",
                                          "winter_sprout:card", "winter_tidal:top"};

// The store text is a prefix. For English it fixes just the host, while the German case spells out
// the path and l=de, so there the language of the link is checked as well.
INSTANTIATE_TEST_SUITE_P(
    PlatformsAndLanguages, ExamplePictures,
    ::testing::Values(ExamplePictureCase{"iPhone OS", "en", kWinter, "https://store.example.com/"},
                      ExamplePictureCase{"Android", "en", kWinter, "https://play.example.com/"},
                      ExamplePictureCase{"iPhone OS",
                                         "de",
                                         {"tidal2612de:top", "-", "-", "tidal2612de:top"},
                                         "https://store.example.com/app/tidaltiles?l=de"}));

// ---------------------------------------------------------------- launch settings and listeners

TEST_F(PromoScreensTest, LaunchSettingsPointTheFeedsElsewhereOnlyWithAnHttpAddress) {
  struct Case {
    std::vector<std::string> args;
    std::string feedBaseUrl;
  };
  // The built-in address, which has to remain whenever a setting is refused.
  const std::string built = "https://feeds.glimora.invalid/";
  for (const Case& c : {
           Case{{"--set", "feedBaseUrl=http://127.0.0.1:9/x"}, "http://127.0.0.1:9/x/"},
           Case{{"--set=feedBaseUrl=https://f.example.com/"}, "https://f.example.com/"},
           Case{{"--set", "feedBaseUrl=file:///etc/"}, built},
           Case{{"--set", "feedBaseUrl=http://a b/"}, built},
           Case{{"--set", "feedBaseUrl=http://x.example.com/\x1b[31m"}, built},
           Case{{"--set", "noSuchSetting=http://x.example.com/"}, built},
           Case{{"--set"}, built},
       }) {
    device.args = {"glimora"};
    device.args.insert(device.args.end(), c.args.begin(), c.args.end());
    startGame();
    EXPECT_EQ(options().feedBaseUrl, c.feedBaseUrl) << c.args.back();
    // Each case needs a start of its own, because the arguments are taken in at launch.
    shutDown();
  }
}

TEST_F(PromoScreensTest, StartUpTheButtonAndTheCarouselEachHearTheResume) {
  server.set("ma.txt", R"({"date":"1","order":["a"]})");
  server.set("mc.txt", R"({"date":"1","order":["a"]})");
  startOnline();
  EXPECT_EQ(device.systemListenerCount(), 3u);
  // Just past the 60 s during which a resume is served from the cache, so this one has to go to
  // the server.
  device.epoch += 61;
  // Remembers how many requests the start made, so that only those caused by the resume are
  // counted below.
  const size_t before = net->gets.size();
  device.fire(platform::SystemEvent::Resume);
  settle();
  // Every feed must be requested exactly once: a listener registered twice would give 2 and a
  // missing one 0. The picture feeds are not on the server here, but a request is counted even if
  // it fails.
  std::vector<std::string> fetched(net->gets.begin() + static_cast<long>(before), net->gets.end());
  for (const char* feed : {"ma.txt", "mc.txt", "pios.txt", "pa_ios.txt"})
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), server.base() + feed), 1) << feed;
  shutDown();
  // A listener that stayed registered would be called by the next system event after its game has
  // ended, and the restart below would add to it.
  EXPECT_EQ(device.systemListenerCount(), 0u);
  startOnline();  // the fixture's tear-down shuts down once more
}

// ---------------------------------------------------------------- the button

TEST_F(PromoScreensTest, TheFeaturedKeyFixesTheButtonsAppOtherwiseItVaries) {
  // With nlohmann::json a braced list becomes an object when each element is a pair that starts
  // with a string, and otherwise an array. So {"a", "b", "c"} is an array, while the lists of key
  // and value pairs around it are objects.
  json feed = {{"date", "1"},
               {"order", {"a", "b", "c"}},
               {"apps",
                {{"a", {{"link_en", "https://a.example.com"}}},
                 {"b", {{"link_en", "https://b.example.com"}}},
                 {"c", {{"link_en", "https://c.example.com"}}}}}};
  server.set("ma.txt", feed.dump());
  startOnline();
  std::set<std::string> seen;
  // If the three apps are equally likely, twenty draws give the same one about once in 3^19,
  // roughly a billion runs, so the check for more than one app does not fail by chance in
  // practice.
  for (int i = 0; i < 20; ++i) {
    device.fire(platform::SystemEvent::Resume);  // within 60 s: set up again from the cache
    settle();
    seen.insert(button()->featured);
  }
  EXPECT_GT(seen.size(), 1u);

  feed["featured_t31"] = "b";
  feed["date"] = "2";
  server.set("ma.txt", feed.dump());
  // Without this step the resume would again be answered from the cache and the new key would not
  // be seen.
  device.epoch += 61;
  device.fire(platform::SystemEvent::Resume);
  settle();
  // Drops the apps collected under the old feed. The resume just before has already brought in the
  // new one, so all ten draws below have to give b.
  seen.clear();
  for (int i = 0; i < 10; ++i) {
    device.fire(platform::SystemEvent::Resume);
    settle();
    seen.insert(button()->featured);
  }
  EXPECT_EQ(seen, std::set<std::string>{"b"});
  // No image for b: the placeholder stays and nothing is downloaded.
  EXPECT_EQ(lastImage(button()->iconHolder), "empty.png");
}

TEST_F(PromoScreensTest, TheButtonSitsInTheBottomLeftCornerAndSlidesInAfter600Ms) {
  server.set("ma.txt", R"({"date":"1","order":["a"]})");
  startOnline();
  auto b = button();
  ASSERT_TRUE(b && b->setUp);
  // Coordinates grow downwards: yMax is the lower edge, and sh is the bottom of the screen.
  auto bg = b->inner->child(0)->worldBounds();  // the background picture, 70 x 80
  EXPECT_NEAR(bg.xMin, 2, 0.01);
  EXPECT_NEAR(bg.yMax, sh, 0.01);
  EXPECT_NEAR(bg.width(), 70, 0.01);
  // The icon 6 units below the background's centre; the caption's lower edge 3 below the icon's top.
  const auto icon = b->iconHolder->worldBounds();
  EXPECT_NEAR((icon.yMin + icon.yMax) / 2, (bg.yMin + bg.yMax) / 2 + 6, 0.01);
  EXPECT_NEAR(b->caption->worldBounds().yMax, icon.yMin + 3, 1.5);
  // Every resume sets it up again, with its entrance: hidden for 600 ms, then up from below.
  device.fire(platform::SystemEvent::Resume);
  settle();
  EXPECT_FLOAT_EQ(b->inner->alpha, 0);
  // The upper edge is at or below the bottom of the screen, so the whole button starts out of
  // sight.
  EXPECT_GE(b->inner->worldBounds().yMin, sh - 0.01);
  // 550 ms is still inside the 600 ms wait. The next check comes at 1150 ms, so the slide and fade
  // may take up to 550 ms.
  advance(550);
  EXPECT_FLOAT_EQ(b->inner->alpha, 0);
  advance(600);
  EXPECT_FLOAT_EQ(b->inner->alpha, 1);
  EXPECT_NEAR(b->inner->child(0)->worldBounds().yMax, sh, 0.01);
}

TEST_F(PromoScreensTest, TheCaptionFollowsALanguageChangeAtOnce) {
  server.set("ma.txt", R"({"date":"1","order":["a"],"icontext_en":"More!","icontext_de":"Mehr!"})");
  startOnline();
  EXPECT_EQ(joinedTexts(button()->caption), "More! More!");
  // Setting the language does not touch the caption by itself. The callback in the options
  // rebuilds it, and no time is advanced afterwards, so the new text has to be there when the call
  // returns.
  lang.set("de");
  ASSERT_TRUE(options().ma_changeLang);
  options().ma_changeLang();
  EXPECT_EQ(joinedTexts(button()->caption), "Mehr! Mehr!");
}

// ---------------------------------------------------------------- the screen

struct BannerCase {
  // Becomes part of the test's name through the lambda at the instantiation, so it has to be
  // unique and made of letters and digits.
  const char* name;
  const char* platform;
  const char* lang;
  // A value that starts with a slash stands for a file on the test server, whose address is not
  // yet known when the cases are built. Other values go into the feed unchanged.
  json keys;
  std::string expectFile;  // "" = no banner
  std::string expectPath;  // requested from the server
  std::string expectLink;
};

void PrintTo(const BannerCase& c, std::ostream* os) {
  *os << c.name;
}

class BannerChoice : public PromoScreensTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerChoice, PicksTheUrlFileAndLinkByPlatformLanguageAndFeature) {
  const BannerCase& c = GetParam();
  json feed = {{"date", "1"}, {"order", {"a"}}, {"apps", {{"a", {{"link_en", "https://a.example.com"}}}}}};
  for (auto& [k, v] : c.keys.items()) {
    std::string value = v.get<std::string>();
    // The base already ends in a slash, so the value's own is cut off: "/b_en.jpg" becomes the
    // base followed by "b_en.jpg", while "ban" stays as it is.
    if (value.rfind("/", 0) == 0) value = server.base() + value.substr(1);
    feed[k] = value;
  }
  // The same feed is served under both platforms' names, so a missing banner is due to its keys
  // and not to a missing feed.
  server.set("ma.txt", feed.dump());
  server.set("ma_android.txt", feed.dump());
  // All the candidates can be downloaded, so a wrong choice shows up as a wrong request and not as
  // a failed one. The content does not matter, because the checks look at names and links.
  for (const char* p : {"b_en.jpg", "b_de.jpg", "x_en.jpg", "x_de.jpg", "ba_en.jpg"})
    server.set(p, "not really a jpeg");
  device.platform = c.platform;
  device.preferred = device.locale = c.lang;
  startOnline();
  auto screen = openScreen();
  ASSERT_TRUE(screen);
  if (c.expectFile.empty()) {
    EXPECT_FALSE(screen->banner);
    return;
  }
  ASSERT_TRUE(screen->banner);
  EXPECT_TRUE(fs::exists(documents / c.expectFile));
  const auto paths = server.requestedPaths();
  // The stored file is named after the banner id and language, so it cannot tell which address was
  // used: ban_en.jpg comes from b_en.jpg in one case and from x_en.jpg in another. The requested
  // path settles it.
  EXPECT_NE(std::find(paths.begin(), paths.end(), c.expectPath), paths.end()) << c.expectPath;
  tapOn(screen->banner->child(1));
  EXPECT_EQ(urls.opened, std::vector<std::string>{c.expectLink});
  EXPECT_FALSE(openMoreAppsScreen());
  EXPECT_EQ(eventCount("moreapps_link_open_" + c.expectLink), 1);
}

// The featured pair shows the rule: with bannerfeatured t31 the extra banner and its link win,
// while with t99 the plain banner_en is used. German without a banner_de takes the English picture
// and also stores it under the English name. On Android, banner_en alone gives no banner, although
// on iPhone it would.
INSTANTIATE_TEST_SUITE_P(
    Keys, BannerChoice,
    ::testing::Values(
        BannerCase{
            "IosEnglish",
            "iPhone OS",
            "en",
            {{"bannerid", "ban"}, {"banner_en", "/b_en.jpg"}, {"bannerlink_en", "https://l.example.com/en"}},
            "ban_en.jpg",
            "b_en.jpg",
            "https://l.example.com/en"},
        BannerCase{"IosGermanOwnBanner",
                   "iPhone OS",
                   "de",
                   {{"bannerid", "ban"},
                    {"banner_en", "/b_en.jpg"},
                    {"banner_de", "/b_de.jpg"},
                    {"bannerlink_en", "https://l.example.com/en"},
                    {"bannerlink_de", "https://l.example.com/de"}},
                   "ban_de.jpg",
                   "b_de.jpg",
                   "https://l.example.com/de"},
        BannerCase{
            "IosGermanFallsBackToEnglish",
            "iPhone OS",
            "de",
            {{"bannerid", "ban"}, {"banner_en", "/b_en.jpg"}, {"bannerlink_en", "https://l.example.com/en"}},
            "ban_en.jpg",
            "b_en.jpg",
            "https://l.example.com/en"},
        BannerCase{"IosFeaturedTakesTheExtraBanner",
                   "iPhone OS",
                   "en",
                   {{"bannerid", "ban"},
                    {"bannerfeatured", "t31"},
                    {"banner_en", "/b_en.jpg"},
                    {"extrabanner_en", "/x_en.jpg"},
                    {"bannerlink_en", "https://l.example.com/en"},
                    {"extrabannerlink_en", "https://x.example.com/en"}},
                   "ban_en.jpg",
                   "x_en.jpg",
                   "https://x.example.com/en"},
        BannerCase{"IosFeaturedForAnotherGame",
                   "iPhone OS",
                   "en",
                   {{"bannerid", "ban"},
                    {"bannerfeatured", "t99"},
                    {"banner_en", "/b_en.jpg"},
                    {"extrabanner_en", "/x_en.jpg"},
                    {"bannerlink_en", "https://l.example.com/en"}},
                   "ban_en.jpg",
                   "b_en.jpg",
                   "https://l.example.com/en"},
        BannerCase{"NoLinkOpensTheFallback",
                   "iPhone OS",
                   "en",
                   {{"bannerid", "ban"}, {"banner_en", "/b_en.jpg"}},
                   "ban_en.jpg",
                   "b_en.jpg",
                   "https://apps.example.com/"},
        BannerCase{"NoBannerId", "iPhone OS", "en", {{"banner_en", "/b_en.jpg"}}, "", "", ""},
        BannerCase{"AndroidKeys",
                   "Android",
                   "en",
                   {{"bannerid", "ban"},
                    {"banner_en", "/b_en.jpg"},
                    {"banner_android_en", "/ba_en.jpg"},
                    {"bannerlink_android_en", "https://l.example.com/android"}},
                   "ban_en.jpg",
                   "ba_en.jpg",
                   "https://l.example.com/android"},
        BannerCase{"IosKeysOnAndroidMakeNoBanner",
                   "Android",
                   "en",
                   {{"bannerid", "ban"}, {"banner_en", "/b_en.jpg"}},
                   "",
                   "",
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromoScreensTest, TilesFollowTheLayoutAndADragScrollsInsteadOfOpening) {
  json apps = json::object();
  json order = json::array();
  for (int i = 0; i < 8; ++i) {
    const std::string id = "app" + std::to_string(i);
    apps[id] = {{"name_en", "App " + std::to_string(i)}, {"link_en", "https://apps.example.com/" + id}};
    order.push_back(id);
  }
  server.set("ma.txt", json{{"date", "1"}, {"order", order}, {"apps", apps}}.dump());
  startOnline();
  auto screen = openScreen();
  ASSERT_TRUE(screen);
  ASSERT_EQ(screen->tiles.size(), 8u);
  // One column 10 units from the left, rows 10 units apart, the first under the shadow strip.
  for (size_t i = 0; i < screen->tiles.size(); ++i) {
    // Positions are tile centres and a tile is 300 by 100, so subtracting 150 and 50 gives its
    // left and upper edge. Tile 2, for example, has its upper edge at 68 + 2 * 110 = 288 and its
    // centre at 338.
    EXPECT_NEAR(screen->tiles[i]->x - 150, 10, 0.01);
    EXPECT_NEAR(screen->tiles[i]->y - 50, 68 + static_cast<float>(i) * 110, 0.01) << i;
  }
  // A slip of 10 units still opens; first a drag of 20 units scrolls and opens nothing.
  auto area = screen->tiles[1]->child(screen->tiles[1]->numChildren() - 1);
  // The last child of a tile takes the touches, so the finger is placed at its centre.
  const auto b = area->worldBounds();
  const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  touch(engine::TouchPhase::Began, x, y);
  EXPECT_NEAR(screen->tiles[1]->y, 50 + 68 + 110 + 4, 0.01);  // sunk while pressed
  // 20 units are beyond the slip allowed for a tap, so from here the touch belongs to the scroll
  // view and the tile has to let go of it.
  touch(engine::TouchPhase::Moved, x, y - 20);
  touch(engine::TouchPhase::Ended, x, y - 20);
  EXPECT_TRUE(urls.opened.empty());
  EXPECT_TRUE(openMoreAppsScreen());
  EXPECT_NEAR(screen->scroll->scrollY(), -20, 0.01);
  EXPECT_NEAR(screen->tiles[1]->y, 50 + 68 + 110, 0.01);  // back at rest
  // Read again because the list has moved up by 20 units, and the old position no longer lies at
  // the centre of the tile.
  const auto b2 = area->worldBounds();
  const float y2 = (b2.yMin + b2.yMax) / 2;
  touch(engine::TouchPhase::Began, x, y2);
  touch(engine::TouchPhase::Moved, x + 10, y2);
  touch(engine::TouchPhase::Ended, x + 10, y2);
  EXPECT_EQ(urls.opened, std::vector<std::string>{"https://apps.example.com/app1"});
  EXPECT_FALSE(openMoreAppsScreen());
  EXPECT_EQ(eventCount("moreapps_link_open_https://apps.example.com/app1"), 1);
}

TEST_F(PromoScreensTest, ALinkThatIsNoWebOrStoreAddressIsNotOpened) {
  server.set("ma.txt", R"({"date":"1","order":["a","b"],"apps":{"a":{"link_en":"file:///etc/passwd"},
      "b":{"link_en":"market://details?id=com.example.b"}}})");
  startOnline();
  auto screen = openScreen();
  ASSERT_TRUE(screen);
  // Both apps get a tile: the address is judged when the tile is touched, not when the screen is
  // built.
  ASSERT_EQ(screen->tiles.size(), 2u);
  tapOn(screen->tiles[0]->child(screen->tiles[0]->numChildren() - 1));
  EXPECT_TRUE(urls.opened.empty());
  EXPECT_FALSE(openMoreAppsScreen());  // the touch still closes the screen
  // The first tap closed the screen, so the pointer has to be replaced before the second tile can
  // be touched.
  screen = openScreen();
  tapOn(screen->tiles[1]->child(screen->tiles[1]->numChildren() - 1));
  EXPECT_EQ(urls.opened, std::vector<std::string>{"market://details?id=com.example.b"});
}

TEST_F(PromoScreensTest, AFailedDownloadKeepsThePlaceholderAndLeavesNoFile) {
  server.set(
      "ma.txt",
      json{{"date", "1"},
           {"order", {"gone"}},
           {"apps",
            {{"gone", {{"link_en", "https://g.example.com"}, {"image", server.base() + "missing.png"}}}}}}
          .dump());
  startOnline();
  auto screen = openScreen();
  ASSERT_TRUE(screen);
  ASSERT_EQ(screen->tiles.size(), 1u);
  EXPECT_EQ(lastImage(screen->tiles[0]), "empty.png");
  // The tile and the button each try to load the missing picture, as "gone" is the one app there
  // is to feature, and each reports its failure under its own event name.
  EXPECT_EQ(eventCount("moreappsdebug_error_couldNotGetIcon"), 1);
  EXPECT_EQ(eventCount("moreappsdebug_error_CouldNotGetFeaturedIcon"), 1);
  EXPECT_FALSE(fs::exists(documents / "gone.png"));
}

// ---------------------------------------------------------------- latin1Text

TEST(Latin1Text, KeepsLatinOneAndDropsTheRestOnAndroidOnly) {
  struct Case {
    std::string in, android;
  };
  // The platform flag is global and this test has no fixture to reset it, so the old value is kept
  // and put back at the end. The checks are EXPECTs, which do not leave the function when they
  // fail.
  const bool before = isAndroid;
  isAndroid = true;
  // Results are UTF-8 again: characters below 255 stay and the rest vanish. A byte that starts no
  // valid sequence counts as the character of its own value, so a lone FE, 254, comes out as the
  // two bytes C3 BE.
  for (const Case& c : {
           Case{"Zażółć gęślą jaźń", "Zaó gl ja"},  // Polish: only the Latin-1 letters stay
           Case{"Привет, мир", ", "},               // Russian
           Case{"Crème brûlée à Åre, Øl, Straße", "Crème brûlée à Åre, Øl, Straße"}, Case{"plain", "plain"},
           Case{"cut \xC3", "cut "},      // a text cut inside a sequence loses the last character
           Case{"cut \xE2\x82", "cut "},  // ... also two bytes into three
           Case{"\x80x", "\xC2\x80x"},    // a stray continuation byte is a character of its own
           Case{"\xC3\xBF", ""},          // 255 is not below 255
           Case{"\xFE", "\xC3\xBE"},      // 254 stands alone and stays
           Case{"😀!", "!"},               // four bytes
       })
    EXPECT_EQ(latin1Text(c.in), c.android) << c.in;
  // Gives one byte per character instead of UTF-8: é is E9, and the euro sign, outside Latin-1, is
  // dropped.
  EXPECT_EQ(latin1Bytes("é€"), "\xE9");
  isAndroid = false;
  EXPECT_EQ(latin1Text("Zażółć"), "Zażółć");
  isAndroid = before;
}

// ---------------------------------------------------------------- the carousel

const std::string kCarouselFeed = R"({"date":"1","order":["a","ghost","b","c"],"order_de":["c","a"],
  "apps":{"a":{"name_en":"Alpha","name_de":"Alfa","link_en":"https://a.example.com","newtext_en":"NEW"},
          "b":{"name_en":"Beta","link_en":"https://b.example.com","platecolor":[10,20,30]},
          "c":{"name_en":"Gamma","android_link_en":"https://c.example.com/android","link_en":"https://c.example.com"}}})";

TEST_F(PromoScreensTest, TheCarouselCyclesThroughThreeAppsEveryFourSeconds) {
  server.set("mc.txt", kCarouselFeed);
  // Not startOnline(), which would let about 1900 ms pass and blur the moment of the first step
  // that all the times below are measured from.
  startGame();
  settle();
  auto car = carousel();
  ASSERT_TRUE(car);
  // The missing id takes no place in the cycle.
  ASSERT_EQ(car->appIds, (std::vector<std::string>{"a", "b", "c"}));
  auto& t = car->apps;
  // The first tile fades in over 300 ms; the other 20 ms are a margin.
  advance(300 + 20);
  EXPECT_FLOAT_EQ(t[0]->alpha, 1);
  EXPECT_FLOAT_EQ(t[1]->alpha, 0);
  const double shown = engine::runtime().now() - 320;  // when the first step ran
  // Goes to a time counted from the first step instead of adding up steps, so small overshoots do
  // not pile up. Times have to rise from call to call: at(4150) after the first 320 ms advances by
  // 3830.
  auto at = [&](double ms) { advance(shown + ms - engine::runtime().now()); };
  at(4000 + 150);  // tile 2 half in, tile 1 still fully there
  EXPECT_GT(t[1]->alpha, 0.3f);
  EXPECT_LT(t[1]->alpha, 0.7f);
  EXPECT_FLOAT_EQ(t[0]->alpha, 1);
  EXPECT_EQ(car->children().back(), t[1]);  // brought to the front
  // The fades follow each other: the new tile comes in from 0 to 300 ms after the step, and the
  // old one goes out from 300 to 600 ms. So 150 and 450 are the two midpoints, and at 650 both are
  // done.
  at(4000 + 450);                           // tile 1 half out
  EXPECT_GT(t[0]->alpha, 0.3f);
  EXPECT_LT(t[0]->alpha, 0.7f);
  at(4000 + 650);
  EXPECT_FLOAT_EQ(t[0]->alpha, 0);
  EXPECT_FLOAT_EQ(t[1]->alpha, 1);
  at(8000 + 650);
  EXPECT_FLOAT_EQ(t[2]->alpha, 1);
  EXPECT_FLOAT_EQ(t[1]->alpha, 0);
  // currentApp counts from 1 while the tiles are indexed from 0, so 3 goes with t[2]. The next
  // step wraps round to 1.
  EXPECT_EQ(car->currentApp, 3);
  at(12000 + 650);
  EXPECT_FLOAT_EQ(t[0]->alpha, 1);
  EXPECT_FLOAT_EQ(t[2]->alpha, 0);
  EXPECT_EQ(car->currentApp, 1);
  // Squeezed on a tall iPhone; the plate colours and the badge.
  EXPECT_TRUE(isTall);
  EXPECT_FLOAT_EQ(car->yScale, 0.85f);
  // App b brings its own plate colour in the feed. App a has none and gets the default on the next
  // line.
  EXPECT_EQ(t[1]->child(0)->fillColor(), (engine::Color{10, 20, 30}));
  EXPECT_EQ(t[0]->child(0)->fillColor(), (engine::Color{25, 215, 115}));
  // The badge is the tile's last child, in front of the rest. App a has one because it is the app
  // with a newtext_en.
  auto badgeText = std::dynamic_pointer_cast<engine::Group>(t[0]->child(t[0]->numChildren() - 1));
  ASSERT_TRUE(badgeText);
  EXPECT_EQ(badgeText->name, "carousel_badge");
  EXPECT_FLOAT_EQ(badgeText->child(1)->rotation, 45);
}

TEST_F(PromoScreensTest, ALanguageChangeRebuildsTheCarouselFromItsFirstTile) {
  server.set("mc.txt", kCarouselFeed);
  startOnline();
  // Together with the time spent in startOnline() this is about 6.4 s, between the steps at 4 s
  // and 8 s, so the second app is showing.
  advance(4500);
  ASSERT_EQ(carousel()->currentApp, 2);
  lang.set("de");
  runLanguageChangeFunctions();
  auto car = carousel();
  EXPECT_EQ(car->appIds, (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(car->currentApp, 1);
  advance(350);
  EXPECT_FLOAT_EQ(car->apps[0]->alpha, 1);
  // Position 0 means that the tile's text starts with the German name. App a is second in
  // order_de, hence index 1.
  EXPECT_EQ(joinedTexts(car->apps[1]).find("Alfa"), 0u);
  // One pending step only: the old cycle was cancelled.
  advance(4000);
  // With two apps a leftover timer would be noticed here: two steps in these 4 s would lead from 1
  // to 2 and back to 1.
  EXPECT_EQ(car->currentApp, 2);
  advance(4000);
  EXPECT_EQ(car->currentApp, 1);
}

TEST_F(PromoScreensTest, OnAndroidTheCarouselOpensTheAndroidLinkOrElseTheIosOne) {
  server.set("mc_android.txt", kCarouselFeed);
  device.platform = "Android";
  startOnline();
  auto car = carousel();
  ASSERT_TRUE(car);
  ASSERT_EQ(car->appIds.size(), 3u);
  tapOn(car->apps[0]->child(0));
  // Brings the time to about 9.9 s, inside the third app's turn from 8 s to 12 s. App a has no
  // Android link and so opened its link_en above, while c has both and must prefer the Android
  // one.
  advance(8000);  // to Gamma
  tapOn(car->apps[2]->child(0));
  EXPECT_EQ(urls.opened,
            (std::vector<std::string>{"https://a.example.com", "https://c.example.com/android"}));
}

// ---------------------------------------------------------------- hostile feeds

struct HostileCase {
  const char* name;
  std::string moreApps, carousel;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << c.name;
}

class HostileFeeds : public PromoScreensTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFeeds, NothingCrashesAndNothingLeavesTheFolder) {
  const HostileCase& c = GetParam();
  // A sibling of the documents folder, so that an id of the form ../name/x, with .png added, would
  // land exactly on the file placed here.
  const fs::path outside = documents.parent_path() / (documents.filename().string() + "-out");
  fs::create_directories(outside);
  std::ofstream(outside / "x.png") << "keep";
  // Fills in names that are known just at run time. The inner loop searches from the start after
  // each replacement, so it ends because neither replacement contains its own placeholder.
  auto expand = [&](std::string s) {
    for (auto [from, to] : {std::pair<std::string, std::string>{"@OUT@", outside.filename().string()},
                            {"@BASE@", server.base()}})
      for (size_t at = s.find(from); at != std::string::npos; at = s.find(from))
        s.replace(at, from.size(), to);
    return s;
  };
  server.set("ma.txt", expand(c.moreApps));
  server.set("mc.txt", expand(c.carousel));
  server.set("icon.png", "\x89PNG not really");
  startOnline();
  // Some of these feeds may leave the button unset or the screen closed, which is allowed: the
  // test asks for no particular result, just for no crash and no stray file.
  if (auto b = button(); b && b->setUp) {
    auto screen = openScreen();
    if (screen) {
      // A tap may close the screen, but the local pointer keeps it and its tiles alive, so the
      // loop can go on over the rest.
      for (const auto& tile : screen->tiles) tapOn(tile->child(tile->numChildren() - 1));
    }
  }
  // Passes the steps at 4 s and 8 s, so tiles built from hostile data are also shown and faded.
  advance(9000);  // the carousel runs a few steps
  for (const auto& url : urls.opened) EXPECT_TRUE(promo::isOpenableLink(url)) << url;
  for (const auto& name : documentsListing()) EXPECT_EQ(name.find(".."), std::string::npos) << name;
  for (const auto& e : fs::directory_iterator(outside)) EXPECT_EQ(e.path().filename(), "x.png");
  // Catches an id that climbs just one level and would leave its picture directly beside the
  // documents folder.
  for (const auto& e : fs::directory_iterator(documents.parent_path()))
    EXPECT_NE(e.path().filename().string(), "x.png");
  fs::remove_all(outside);
}

// Valid JSON apart from its depth: deep(3) is [[[]]]. Code that recurses once per bracket can run
// out of stack on 100000 of them.
std::string deep(size_t n) {
  return std::string(n, '[') + std::string(n, ']');
}

// The NUL is written as a JSON escape, so the feed text has no NUL byte but the parsed id does.
// The case with javascript:alert(1) needs the raw string delimiter J, because its text contains a
// closing bracket followed by a quote, which would end a plain raw string. In the size case the
// carousel body is one byte over kMaxFeedBytes, and the other one exceeds it by the JSON around
// its padding.
INSTANTIATE_TEST_SUITE_P(
    Bodies, HostileFeeds,
    ::testing::Values(
        HostileCase{
            "IdsThatLeaveTheFolder",
            R"({"date":"1","order":["../@OUT@/x","/etc/passwd","a/b","","..","ok"],"featured":"../@OUT@/x",
                        "shouldupdateicons":"true","bannerid":"../@OUT@/x","banner_en":"@BASE@icon.png",
                        "apps":{"../@OUT@/x":{"link_en":"https://x.example.com","image":"@BASE@icon.png"},
                                "/etc/passwd":{"link_en":"https://x.example.com","image":"@BASE@icon.png"},
                                "a/b":{"link_en":"https://x.example.com","image":"@BASE@icon.png"},
                                "":{"link_en":"https://x.example.com","image":"@BASE@icon.png"},
                                "ok":{"link_en":"https://ok.example.com","image":"@BASE@icon.png"}}})",
            R"({"date":"1","order":["../@OUT@/x","ok"],"shouldupdateicons":"true",
                        "apps":{"../@OUT@/x":{"image":"@BASE@icon.png"},"ok":{"image":"@BASE@icon.png"}}})"},
        HostileCase{"NulInsideAnId",
                    std::string(R"({"date":"1","order":["a\u0000../x"],"apps":{"a\u0000../x":)") +
                        R"({"link_en":"https://a.example.com","image":"@BASE@icon.png"}}})",
                    R"({"date":"1","order":["a\u0000b"],"apps":{"a\u0000b":{"image":"@BASE@icon.png"}}})"},
        HostileCase{"WrongTypesEverywhere",
                    R"({"date":5,"order":[1,2.5,null,{"x":1},["y"],"z"],"order_en":{"a":1},"apps":[1,2],
                        "featured":7,"icontext_en":42,"headline_en":["x"],"bannerid":3,"bannerheight":"tall",
                        "banner_en":{"u":1},"activated":"yes"})",
                    R"({"date":null,"order":[3,"z"],"apps":{"z":{"name_en":7,"link_en":[1],"image":9,
                        "platecolor":{"r":1},"newtext_en":false}}})"},
        HostileCase{
            "AbsurdNumbers",
            R"({"date":"1","order":["a"],"bannerid":"b","banner_en":"@BASE@icon.png","bannerheight":1e308,
                        "apps":{"a":{"link_en":"https://a.example.com"}}})",
            R"({"date":"1","order":["a"],"apps":{"a":{"platecolor":[1e308,-5,300]}}})"},
        HostileCase{
            "PicturesFromElsewhere",
            R"J({"date":"1","order":["a"],"bannerid":"b","banner_en":"file:///etc/passwd",
                        "apps":{"a":{"link_en":"javascript:alert(1)","image":"file:///etc/passwd"}}})J",
            R"({"date":"1","order":["a"],"apps":{"a":{"link_en":"sms:123","image":"ftp://x/y.png"}}})"},
        HostileCase{"BrokenUtf8AndControlCharacters",
                    "{\"date\":\"1\",\"order\":[\"a\"],\"icontext_en\":\"\xC3\",\"apps\":{\"a\":{\"name_en\":"
                    "\"\xFF\xFE\\u0007\\u001b[31m\",\"link_en\":\"https://a.example.com\"}}}",
                    "{\"date\":\"1\",\"order\":[\"a\"],\"apps\":{\"a\":{\"name_en\":\"\xF0\x9F\",\"newtext_"
                    "en\":\"\xE2\"}}}"},
        HostileCase{"DeeplyNested", R"({"date":"1","order":["a"],"x":)" + deep(100000) + "}", deep(100000)},
        HostileCase{"OverOneMebibyte",
                    R"({"date":"1","order":["a"],"pad":")" + std::string(promo::kMaxFeedBytes, 'p') + "\"}",
                    std::string(promo::kMaxFeedBytes + 1, ' ')},
        HostileCase{"EmptyAndNotJson", "", "<html><body>500</body></html>"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glimora::testing
