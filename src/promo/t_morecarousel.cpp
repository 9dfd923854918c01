/*
 * Shows the maker's apps as tiles that take turns on one spot, fed by the carousel feed.
 * loadCarousel registers showCarousel as the feed's consumer and refreshes the feed on resume;
 * createCarousel builds an empty container, and showCarousel fills it with tiles. From then on
 * showApp steps the cycle and books its own next call. The module state refers to the container
 * only weakly, so the caller's screen decides how long it lives. options().carouselTimer holds the
 * pending step, which a rebuild cancels before it starts a new cycle.
 */
#include "promo/t_morecarousel.h"

#include <spdlog/spdlog.h>

#include "engine/animation.h"
#include "engine/runtime.h"
#include "platform/services.h"
#include "promo/app_icons.h"
#include "promo/feed_values.h"
#include "promo/feeds.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "texts/language_change.h"
#include "texts/t_texts.h"
#include "ui/t_general.h"

namespace glimora {

namespace {

using nlohmann::json;
using promo::Feed;
using promo::firstText;
using promo::textAt;

constexpr const char* kDebug = "morecarouseldebug";
constexpr engine::Color kDefaultPlate{25, 215, 115};

CarouselState& module() {
  return carouselState();
}

// An object whose own flag is clear still counts as gone once a parent above it has been removed,
// hence the walk to the top.
bool onScreen(const engine::DisplayObject& o) {
  for (const engine::DisplayObject* p = &o; p; p = p->parent())
    if (p->isRemoved()) return false;
  return true;
}

// A colour of three numbers 0..255; anything else is no colour.
std::optional<engine::Color> colourOf(const json& record) {
  auto it = record.find("platecolor");
  if (it == record.end() || !it->is_array() || it->size() != 3) return std::nullopt;
  uint8_t c[3];
  for (size_t i = 0; i < 3; ++i) {
    const json& v = (*it)[i];
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // Written as a negated range test so that NaN is turned away too. The cast below is only
    // defined for values that fit a byte; it cuts fractions off, so 254.9 gives 254.
    if (!(d >= 0 && d <= 255)) return std::nullopt;
    c[i] = static_cast<uint8_t>(d);
  }
  return engine::Color{c[0], c[1], c[2]};
}

// The shadow goes in first and so lies behind. The front text stays at the group's origin, so
// placing the group places the readable text and the shadow follows by (dx, dy).
engine::GroupPtr shadowed(const std::string& text, float size, float dx, float dy, float shadowAlpha) {
  auto g = engine::Group::create();
  auto back = engine::Text::create(text, options().carouselFont, size);
  back->setFillColor({0, 0, 0});
  back->alpha = shadowAlpha;
  back->x = dx;
  back->y = dy;
  g->insert(back);
  g->insert(engine::Text::create(text, options().carouselFont, size));
  return g;
}

}  // namespace

void Carousel::showApp() {
  // Returning here books no further step, which is how the cycle ends after its screen is removed.
  // showCarousel takes the first step before it inserts the carousel, so a missing parent must not
  // stop it; only a removed object does.
  if (!onScreen(*this) || apps.empty()) return;
  if (isFirst) {
    isFirst = false;
    prevApp.reset();
    nextApp = apps.front();
    currentApp = 1;
  } else if (currentApp >= static_cast<int>(apps.size())) {
    // The last tile gives way to the first. With a single app this branch runs on each later step
    // and makes prevApp and nextApp the same tile.
    prevApp = apps[static_cast<size_t>(currentApp - 1)];
    nextApp = apps.front();
    currentApp = 1;
  } else {
    // currentApp is 1-based, so currentApp - 1 indexes the tile on show and currentApp the one
    // after it. With three apps and currentApp 1, apps[0] leaves, apps[1] comes and currentApp
    // becomes 2; at 3 the branch above wraps round.
    prevApp = apps[static_cast<size_t>(currentApp - 1)];
    nextApp = apps[static_cast<size_t>(currentApp)];
    ++currentApp;
  }
  // With one app the tile would fade out under itself: it simply stays.
  if (prevApp && prevApp != nextApp) {
    engine::cancelTweens(prevApp.get());
    // The old tile waits until the new one covers it, so the background does not shine through. At
    // 300 ms the new tile fades in from 0 to 300 and the old one fades out from 300 to 600.
    engine::tweenTo(prevApp, {.time = aniSpeed, .delay = aniSpeed, .alpha = 0.0f});
  }
  // With few apps and a short carouselTime a tile can come round again before its delayed fade-out
  // has run; that tween would make it vanish while it is the tile on show.
  engine::cancelTweens(nextApp.get());
  insert(nextApp);  // to the front
  engine::tweenTo(nextApp, {.time = aniSpeed, .alpha = 1.0f});
  // The timer must not keep a replaced carousel alive, so it holds it weakly and does nothing once
  // the carousel is freed.
  std::weak_ptr<Carousel> weak = std::static_pointer_cast<Carousel>(shared_from_this());
  options().carouselTimer = engine::timerPool().add("carousel", carouselTime, [weak] {
    if (auto c = weak.lock()) c->showApp();
  });
}

// Builds the tile from back to front: plate, icon plate, title, icon, badge. A picture that cannot
// be created is left out and the rest is still built.
engine::GroupPtr createApp(const std::string& name, const std::string& link, const std::string& iconUrl,
                           std::optional<engine::Color> plateColor, const std::string& badgeText,
                           const std::string& appId) {
  auto tile = engine::Group::create();
  tile->name = "carousel_app_" + appId;
  if (auto plate = engine::Image::create("t_morecarousel/c_btn.png", 310, 80)) {
    plate->setFillColor(plateColor.value_or(kDefaultPlate));
    tile->insert(plate);
  }
  if (auto iconPlate = engine::Image::create("t_morecarousel/c_icon.png", 80, 80)) {
    iconPlate->x = -111;
    iconPlate->y = -10;
    tile->insert(iconPlate);
  }
  auto title = shadowed(name.empty() ? "Quiz App" : name, 32, 2, 4, 60.0f / 255);
  title->name = "carousel_name";
  scaleToBox(title, 220);
  title->x = 40;
  title->y = -4;
  tile->insert(title);

  const std::string target = link.empty() ? options().makerSiteUrl : link;
  tile->addTouchListener([target, rest = std::optional<float>{}](const engine::TouchEvent& e) mutable {
    auto* t = e.target;
    // The resting height is noted once, at the first touch, and presses are measured from it. At
    // rest 0 the tile goes to 4 and back to 0; adding 4 to the current y instead could let
    // repeated presses push it ever lower.
    if (!rest) rest = t->y;
    if (e.phase == engine::TouchPhase::Began) {
      t->y = *rest + 4;
      return true;
    }
    // Phases other than Began lift the tile again, but only Ended opens the link.
    t->y = *rest;
    if (e.phase == engine::TouchPhase::Ended) {
      if (promo::isOpenableLink(target)) {
        if (auto* urls = platform::services().urls) urls->open(target);
      } else {
        spdlog::warn("carousel: link \"{}\" is not a web or store address; not opened", target);
      }
    }
    return true;
  });

  // The holder takes its place before the icon is at hand, so an icon that arrives late still lies
  // above the icon plate and below the badge.
  auto iconHolder = engine::Group::create();
  iconHolder->name = "carousel_icon";
  iconHolder->x = -111;
  iconHolder->y = -12;
  tile->insert(iconHolder);
  if (auto icon = promo::appIcon(appId, 72, 72)) {
    iconHolder->insert(icon);
  } else if (!iconUrl.empty()) {
    std::weak_ptr<engine::Group> weakHolder = iconHolder;
    promo::downloadPicture(iconUrl, appId + ".png", [weakHolder, appId](bool ok) {
      auto h = weakHolder.lock();
      // The download may end after a rebuild or after the screen has closed; the result is then
      // dropped without touching the old tile.
      if (!h || !onScreen(*h)) return;
      if (!ok) {
        trackEvent("error_couldNotGetIcon", kDebug);
        return;
      }
      auto img = engine::Image::create(promo::documentsPath(appId + ".png"), 72, 72);
      // A download can succeed and still not yield a usable picture; the placeholder stands in
      // then. A failed download leaves the icon plate bare.
      if (!img) img = engine::Image::create("t_moreapps/empty.png", 72, 72);
      if (!img) return;
      h->insert(img);
      animateAlpha(img, 200, 1, 0);
    });
  }

  if (!badgeText.empty()) {
    auto badge = engine::Group::create();
    badge->name = "carousel_badge";
    badge->x = 130;
    badge->y = -15;
    if (auto img = engine::Image::create("t_morecarousel/c_new.png", 46, 46)) badge->insert(img);
    auto text = shadowed(badgeText, 16, 2, 2, 50.0f / 255);
    text->name = "carousel_badge_text";
    scaleToBox(text, 40);
    text->x = 8;
    text->y = -4;
    text->rotation = 45;
    badge->insert(text);
    tile->insert(badge);
  }
  return tile;
}

void showCarousel() {
  auto container = module().container.lock();
  if (!container || container->isRemoved()) return;
  // The old tiles and their timer go before the data are looked at, so a feed without data leaves
  // the container empty instead of showing an outdated list.
  if (container->carousel) container->carousel->removeSelf();
  container->carousel.reset();
  if (options().carouselTimer) engine::timerPool().cancel(options().carouselTimer);
  options().carouselTimer = 0;
  const json* data = promo::currentFeedData(Feed::Carousel);
  if (!data) return;

  const std::string& id = options().tavorinID;
  const std::string& l = language;
  std::string orderKey = "order";
  const std::string byGame = "order_" + id;
  // The most specific list wins. For the id "abc" and the language "de" the keys are tried as
  // order_abc_de, order_abc, order_de and finally order.
  for (const std::string& k : {std::string(byGame).append("_").append(l), byGame, "order_" + l})
    if (promo::hasArray(*data, k)) {
      orderKey = k;
      break;
    }
  auto carousel = std::make_shared<Carousel>();
  carousel->name = "carousel";
  carousel->aniSpeed = container->params.aniSpeed;
  carousel->carouselTime = container->params.carouselTime;
  const json* apps = promo::objectAt(*data, "apps");
  for (const std::string& appId : promo::textList(*data, orderKey).value_or(std::vector<std::string>{})) {
    const json* record = apps ? promo::objectAt(*apps, appId) : nullptr;
    // An id without a record is skipped, and so is one that fails the file name check, because
    // createApp saves the icon under the id plus ".png".
    if (!record || !promo::checkFileName(appId, kDebug)) continue;
    std::optional<std::string> link;
    // The English Android link decides which set is used: without it an Android device takes the
    // general links.
    if (isAndroid && textAt(*record, "android_link_en"))
      link = firstText(*record, {"android_link_" + l, "android_link_en"});
    else
      link = firstText(*record, {"link_" + l, "link_en"});
    auto tile = createApp(firstText(*record, {"name_" + l, "name_en"}).value_or(""), link.value_or(""),
                          textAt(*record, "image").value_or(""), colourOf(*record),
                          firstText(*record, {"newtext_" + l, "newtext_en"}).value_or(""), appId);
    // The tiles lie on top of one another, so they start transparent and showApp brings them up in
    // turn.
    tile->alpha = 0;
    carousel->insert(tile);
    carousel->apps.push_back(tile);
    carousel->appIds.push_back(appId);
  }
  carousel->isFirst = true;
  carousel->currentApp = 1;
  carousel->showApp();
  std::weak_ptr<Carousel> weak = carousel;
  // The fixed key makes each rebuild replace the entry of the carousel before it. Once the
  // carousel is freed or off screen, a language change does nothing here.
  languageChangeFunctions["carouselFixer"] = [weak] {
    if (auto c = weak.lock(); c && onScreen(*c)) showCarousel();
  };
  if (isTall) carousel->yScale = 0.85f;
  container->carousel = carousel;
  container->insert(carousel);
}

void carouselFixer() {
  // Looked up with find, because operator[] would add an empty entry.
  auto it = languageChangeFunctions.find("carouselFixer");
  if (it != languageChangeFunctions.end() && it->second) it->second();
}

std::shared_ptr<CarouselContainer> createCarousel(const CarouselParams& p) {
  auto container = std::make_shared<CarouselContainer>();
  container->name = "carousel_container";
  container->params = p;
  container->x = p.xPos.value_or(cx);
  container->y = p.yPos.value_or(400);
  CarouselState& m = module();
  // Must be set before the branches below, since showCarousel takes its container from the state.
  m.container = container;
  // The first carousel of the run asks for a feed refresh and is filled when the feed calls
  // showCarousel. Later ones are built at once from the data at hand, unless these switch the
  // carousel off.
  if (m.firstCarousel) {
    m.firstCarousel = false;
    promo::refreshListFeed(Feed::Carousel);
  } else if (const json* data = promo::currentFeedData(Feed::Carousel); !data || !promo::switchedOff(*data)) {
    showCarousel();
  }
  return container;
}

namespace promo {

// Without a device service the listener id stays 0, which unloadCarousel takes as nothing to
// remove.
void loadCarousel() {
  setListConsumer(Feed::Carousel, showCarousel);
  if (auto* device = platform::services().device)
    module().resumeListener = device->onSystemEvent([](platform::SystemEvent e) {
      if (e == platform::SystemEvent::Resume) refreshListFeed(Feed::Carousel);
    });
}

void unloadCarousel() {
  // The listener goes first, because resetting the state loses its id. After the reset, a late
  // call of showCarousel finds no container and returns.
  if (auto* device = platform::services().device; device && module().resumeListener)
    device->removeSystemListener(module().resumeListener);
  languageChangeFunctions.erase("carouselFixer");
  module() = CarouselState{};
}

}  // namespace promo

}  // namespace glimora
