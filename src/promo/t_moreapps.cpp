/*
 * Builds the promotion button for the maker's other apps and the full-screen list it opens, both
 * filled from the cached MoreApps feed. Registration makes setUpMoreAppsButton the feed's
 * consumer, so a button starts invisible and is dressed and slid or faded in once usable data is
 * there. A tap opens the screen, which lays out a banner and app tiles in a scroll view, and a tap
 * on one of these closes the screen and opens its link. The shared MoreAppsState finds the current
 * button and screen through weak references, so downloads and listeners must cope with either
 * being gone.
 */
#include "promo/t_moreapps.h"

#include <spdlog/spdlog.h>

#include <cmath>

#include "engine/animation.h"
#include "engine/runtime.h"
#include "platform/services.h"
#include "promo/app_icons.h"
#include "promo/feed_values.h"
#include "promo/feeds.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "texts/t_texts.h"
#include "ui/t_general.h"

namespace glimora {

namespace {

using nlohmann::json;
using promo::documentsPath;
using promo::Feed;
using promo::firstText;
using promo::textAt;

constexpr const char* kDebug = "moreappsdebug";
constexpr const char* kPlaceholder = "t_moreapps/empty.png";
// Size of a tile before scaling; positions inside a tile are measured from its centre, so x runs
// from -150 to 150 and y from -50 to 50.
constexpr float kTileW = 300, kTileH = 100;

MoreAppsState& module() {
  return moreAppsState();
}

// The border is half as high on an iPad, in step with the tiles, which are scaled by 0.5 there.
// The headline, the close button and the first row all take their measures from it.
float borderHeight() {
  return isIpad ? 29.0f : 58.0f;
}

// An area that sends its touches to openLink; `mover` is what sinks while it is pressed.
class LinkArea : public engine::Group {
 public:
  // Weak because the mover is the area itself for a banner and the area's parent for a tile; an
  // owning pointer would form a cycle and keep both alive.
  std::weak_ptr<engine::DisplayObject> mover;
  std::string link;
  // The mover's y before its first press, filled in by openLink at the first touch and reused
  // afterwards, so a press that was not released cleanly cannot shift the resting place.
  std::optional<float> restY;
};

// Where the background's centre lies relative to the anchor point `p` of a w x h picture.
void offsetFromAnchor(engine::RefPoint p, float w, float h, float& dx, float& dy) {
  using R = engine::RefPoint;
  const bool left = p == R::TopLeft || p == R::CenterLeft || p == R::BottomLeft;
  const bool right = p == R::TopRight || p == R::CenterRight || p == R::BottomRight;
  const bool top = p == R::TopLeft || p == R::TopCenter || p == R::TopRight;
  const bool bottom = p == R::BottomLeft || p == R::BottomCenter || p == R::BottomRight;
  // With the anchor at the group's origin, a BottomRight picture of 100 x 80 has its centre at
  // (-50, -40). An axis on which the anchor is centred gets 0.
  dx = left ? w / 2 : right ? -w / 2 : 0;
  dy = top ? h / 2 : bottom ? -h / 2 : 0;
}

// The feed's safe app ids of `key`; refused ones are reported and left out.
std::vector<std::string> safeIds(const json& data, const std::string& key) {
  // The ids become file names ("<id>.png"), which is why each is checked before use. A missing
  // list gives an empty result, and the order of the feed is kept.
  std::vector<std::string> ids;
  for (auto& id : promo::textList(data, key).value_or(std::vector<std::string>{}))
    if (promo::checkFileName(id, kDebug)) ids.push_back(id);
  return ids;
}

// The feed's record of one app, or nullptr when there is no "apps" object or no record under that
// id. It points into `data`, so it must not outlive the feed data.
const json* appRecord(const json& data, const std::string& id) {
  const json* apps = promo::objectAt(data, "apps");
  return apps ? promo::objectAt(*apps, id) : nullptr;
}

// Shared by the first set-up and the language-change hook, so both choose the caption the same
// way: current language, then English, then the built-in words.
std::string captionText(const json& data) {
  return latin1Text(firstText(data, {"icontext_" + language, "icontext_en"}).value_or("More apps!"));
}

// A text over a copy `drop` units lower in `under` at `underAlpha`, centred on the group's origin.
engine::GroupPtr layeredText(const std::string& text, const std::string& font, float size,
                             engine::Color color, engine::Color under, float underAlpha, float drop = 1) {
  auto g = engine::Group::create();
  auto back = engine::Text::create(text, font, size);
  back->setFillColor(under);
  back->alpha = underAlpha;
  back->y = drop;
  auto front = engine::Text::create(text, font, size);
  front->setFillColor(color);
  // The lower copy goes in first so that the front text is drawn over it.
  g->insert(back);
  g->insert(front);
  return g;
}

// A placeholder now and a download of `url` into `file`; `then` receives the result if `alive`
// still holds when the download ends.
template <typename Alive, typename Then>
void fetchPicture(const std::string& url, const std::string& file, Alive alive, Then then) {
  promo::downloadPicture(url, file, [alive, then](bool ok) {
    // Nothing here cancels a download. A late result is dropped instead, and `then` runs directly
    // after the check, so what `alive` found still holds inside it. A failed download also reaches
    // `then`, with false.
    if (alive()) then(ok);
  });
}

// Replaces `holder`'s placeholder by the picture `file` of the documents (the placeholder again
// when it cannot be shown), fading it in over 200 ms.
void fadeInDownloaded(const engine::GroupPtr& holder, const std::string& file, float w, float h,
                      const std::string& placeholder) {
  auto img = engine::Image::create(documentsPath(file), w, h);
  if (!img) img = engine::Image::create(placeholder, w, h);
  if (!img) return;
  // The new picture is laid over what the holder already shows; the placeholder stays beneath it
  // during the fade.
  holder->insert(img);
  animateAlpha(img, 200, 1, 0);
}

// ---------------------------------------------------------------- the button

void showIcon(const std::shared_ptr<MoreAppsButton>& b, const json& data) {
  // The feed can arrive again while the button is alive, so the old icon goes first. Its removed
  // holder also makes a download still running for it fail the check below.
  if (b->iconHolder) b->iconHolder->removeSelf();
  b->iconHolder = engine::Group::create();
  b->iconHolder->name = "moreapps_icon";
  b->iconHolder->x = b->bgX;
  b->iconHolder->y = b->bgY + 6;
  b->inner->insert(b->iconHolder);
  const std::string& id = b->featured;
  // "none" stands for no featured app: the placeholder is shown and no download is started.
  if (id != "none") {
    if (auto icon = promo::appIcon(id, 54, 54)) {
      b->iconHolder->insert(icon);
      return;
    }
  }
  if (auto ph = engine::Image::create(kPlaceholder, 54, 54)) b->iconHolder->insert(ph);
  const json* record = id == "none" ? nullptr : appRecord(data, id);
  auto image = record ? textAt(*record, "image") : std::nullopt;
  // Without a record or a picture address the placeholder simply stays.
  if (!image) return;
  std::weak_ptr<MoreAppsButton> weakButton = b;
  std::weak_ptr<engine::Group> weakHolder = b->iconHolder;
  fetchPicture(
      *image, id + ".png",
      [weakButton, weakHolder] {
        auto bb = weakButton.lock();
        auto h = weakHolder.lock();
        return bb && h && !bb->isRemoved() && !h->isRemoved();
      },
      [weakHolder, id](bool ok) {
        if (!ok) {
          trackEvent("error_CouldNotGetFeaturedIcon", kDebug);
          return;
        }
        // The check made just before this call found the holder alive, so the lock gives a valid
        // group here.
        fadeInDownloaded(weakHolder.lock(), id + ".png", 54, 54, kPlaceholder);
      });
}

void showCaption(const std::shared_ptr<MoreAppsButton>& b, const std::string& text) {
  if (b->caption) b->caption->removeSelf();
  b->caption = layeredText(text, options().moreAppsFont, 14, {255, 255, 255}, {0, 0, 0}, 0.8f);
  b->caption->name = "moreapps_caption";
  // Scaling comes before placing, because the caption's y is worked out from its scaled height.
  scaleToBox(b->caption, 0.8f * b->params.xWidth);
  // Its lower edge 3 units below the icon's upper edge.
  const float iconTop = b->bgY + 6 - 27;
  b->caption->x = b->bgX;
  // The icon is 54 high and centred at bgY + 6, so its upper edge is bgY - 21 and the caption's
  // lower edge bgY - 18. A caption 12 high is therefore centred at bgY - 24.
  b->caption->y = iconTop + 3 - b->caption->contentHeight() / 2;
  b->inner->insert(b->caption);
}

void entrance(const std::shared_ptr<MoreAppsButton>& b) {
  auto& p = b->params;
  auto& inner = b->inner;
  const float restY = p.yPos.value_or(sh);
  // A repeated set-up may find an earlier entrance still running; left alone, it would go on
  // changing the same y and alpha.
  engine::cancelTweens(inner.get());
  inner->y = restY;
  inner->alpha = 0;
  if (p.aniType == "alpha") {
    engine::tweenTo(inner, {.time = p.aniSpeed, .delay = p.aniDelay, .alpha = 1.0f});
    return;
  }
  // From just below the screen's lower edge.
  const float top = inner->worldBounds().yMin;
  // Moves the group down by the distance from its upper edge to the screen's lower edge. With sh =
  // 480, restY = 480 and top = 400 it starts at 560, its upper edge exactly at 480.
  const float below = restY + (sh - top);
  inner->y = below;
  engine::tweenTo(inner, {.time = p.aniSpeed,
                          .delay = p.aniDelay,
                          .easing = engine::Easing::OutQuad,
                          .y = restY,
                          .alpha = 1.0f});
}

// ---------------------------------------------------------------- the screen

void placeLinkArea(const std::shared_ptr<LinkArea>& area, float x, float y, float w, float h) {
  auto hit = engine::Rect::create(w, h);
  hit->setReferencePoint(engine::RefPoint::TopLeft);
  hit->x = x;
  hit->y = y;
  // The rectangle only gives the area its touchable size. It is invisible, so the area has to be
  // made hit-testable to receive touches at all.
  hit->alpha = 0;
  area->insert(hit);
  area->isHitTestable = true;
  area->addTouchListener(openLink);
}

// Builds the banner at the top of the scroll content, or returns nullptr, in which case the tiles
// start directly below the border. That happens when the platform's English banner or the bannerid
// is absent, when no address is found, or when the id or language code is refused as part of a
// file name.
engine::GroupPtr createBanner(const std::shared_ptr<MoreAppsScreen>& screen, const json& data) {
  const bool android = isAndroid;
  const std::string pre = android ? "banner_android_" : "banner_";
  auto bannerId = textAt(data, "bannerid");
  // The English entry is required even if the current language has its own banner; it acts as the
  // sign that the feed offers a banner for this platform.
  if (!textAt(data, pre + "en") || !bannerId) return nullptr;
  if (!promo::checkFileName(*bannerId, kDebug)) return nullptr;
  const std::string& id = options().tavorinID;
  const std::string& l = language;
  std::optional<std::string> url, link;
  // The feed can single out one app by its id for the "extra" banner and link. An absent value
  // never equals the id, so the ordinary keys are used then.
  const bool featured = textAt(data, "bannerfeatured") == id;
  if (android) {
    url = featured ? firstText(data, {"extrabanner_" + l, "extrabanner_android_en", "banner_android_" + l,
                                      "banner_android_en"})
                   : firstText(data, {"banner_android_" + l, "banner_android_en"});
    link = featured ? firstText(data, {"extrabannerlink_android_" + l, "extrabannerlink_android_en",
                                       "bannerlink_android_" + l, "bannerlink_android_en"})
                    : firstText(data, {"bannerlink_android_" + l, "bannerlink_android_en"});
  } else {
    url = featured ? firstText(data, {"extrabanner_" + l, "extrabanner_en", "banner_" + l, "banner_en"})
                   : firstText(data, {"banner_" + l, "banner_en"});
    link = featured ? firstText(data, {"extrabannerlink_" + l, "extrabannerlink_en", "bannerlink_" + l,
                                       "bannerlink_en"})
                    : firstText(data, {"bannerlink_" + l, "bannerlink_en"});
  }
  if (!url) return nullptr;
  // The code in the file name follows the language actually on offer: with bannerid "b7" and
  // language "de" but no German banner, the file is "b7_en.jpg". This keeps the languages'
  // pictures apart on disk.
  const std::string code = textAt(data, pre + l) ? l : "en";
  if (!promo::checkFileName(code, kDebug)) return nullptr;
  const std::string file = *bannerId + "_" + code + ".jpg";

  float height = 200;
  if (data.contains("bannerheight") && data["bannerheight"].is_number()) {
    // Only a finite height above 0 and up to 2000 is taken over; anything else leaves 200. The
    // display height is three quarters of it, rounded down, so the default gives 150.
    const double v = data["bannerheight"].get<double>();
    if (std::isfinite(v) && v > 0 && v <= 2000) height = static_cast<float>(v);
  }
  const float h = std::floor(0.75f * height);
  // The banner begins 6 units above the border's lower edge. The border is inserted after the
  // scroll view and covers that strip, so no gap shows between them.
  const float top = borderHeight() - 6;

  auto banner = std::make_shared<LinkArea>();
  banner->name = "moreapps_banner";
  banner->link = link.value_or(options().bannerFallbackUrl);
  banner->mover = banner;
  if (auto shadow = engine::Image::create("t_moreapps/img/shadow.png", sw, 32)) {
    shadow->setReferencePoint(engine::RefPoint::TopLeft);
    shadow->x = 0;
    // The strip is 32 high and ends 22 units below the picture, so its first 10 units lie behind
    // the picture, which is inserted later.
    shadow->y = top + h + 22 - 32;
    shadow->alpha = 0.2f;
    banner->insert(shadow);
  }
  auto holder = engine::Group::create();
  holder->name = "moreapps_banner_image";
  holder->x = cx;
  holder->y = top + h / 2;
  banner->insert(holder);
  // A banner is looked up by file name only: once downloaded it is used again without a request,
  // so a new picture is fetched only under a new bannerid or language code.
  if (promo::inDocuments(file)) {
    if (auto img = engine::Image::create(documentsPath(file), sw, h)) holder->insert(img);
  } else {
    if (auto ph = engine::Image::create("t_moreapps/img/emptybanner.jpg", sw, h)) holder->insert(ph);
    std::weak_ptr<MoreAppsScreen> weakScreen = screen;
    std::weak_ptr<engine::Group> weakHolder = holder;
    fetchPicture(
        *url, file,
        [weakScreen] {
          // A banner that arrives after the screen was closed is not put in.
          auto s = weakScreen.lock();
          return s && !s->isRemoved();
        },
        [weakHolder, file, sw = static_cast<float>(sw), h](bool ok) {
          if (!ok) {
            trackEvent("error_couldNotGetBanner", kDebug);
            return;
          }
          if (auto hh = weakHolder.lock())
            fadeInDownloaded(hh, file, sw, h, "t_moreapps/img/emptybanner.jpg");
        });
  }
  placeLinkArea(banner, 0, top, sw, h);
  return banner;
}

// Builds one tile around its own centre, so the caller can scale and place it as a unit. The
// caller passes an id already checked as a file name and a link already chosen for the platform.
engine::GroupPtr createAppTile(const std::shared_ptr<MoreAppsScreen>& screen, const json& record,
                               const std::string& id, const std::string& link) {
  auto tile = engine::Group::create();
  tile->name = "moreapps_tile_" + id;
  if (auto shadow = engine::Image::create("t_moreapps/img/shadow.png", 260, 20)) {
    shadow->alpha = 0.2f;
    shadow->y = kTileH / 2;
    tile->insert(shadow);
  }
  if (auto plate = engine::Image::create("t_moreapps/img/plate.png", kTileW, kTileH)) tile->insert(plate);
  auto iconHolder = engine::Group::create();
  iconHolder->name = "moreapps_tile_icon";
  iconHolder->x = -kTileW / 2 + 55;
  tile->insert(iconHolder);
  // An icon that is at hand is shown at once. Otherwise the placeholder stands in, and the
  // download is saved under the app's id, the same file name the button's featured icon uses.
  if (auto icon = promo::appIcon(id, 70, 70)) {
    iconHolder->insert(icon);
  } else {
    if (auto ph = engine::Image::create(kPlaceholder, 70, 70)) iconHolder->insert(ph);
    if (auto image = textAt(record, "image")) {
      std::weak_ptr<MoreAppsScreen> weakScreen = screen;
      std::weak_ptr<engine::Group> weakHolder = iconHolder;
      fetchPicture(
          *image, id + ".png",
          [weakScreen] {
            auto s = weakScreen.lock();
            return s && !s->isRemoved();
          },
          [weakHolder, id](bool ok) {
            if (!ok) {
              trackEvent("error_couldNotGetIcon", kDebug);
              return;
            }
            if (auto h = weakHolder.lock()) fadeInDownloaded(h, id + ".png", 70, 70, kPlaceholder);
          });
    }
  }
  const std::string name =
      latin1Text(firstText(record, {"name_" + language, "name_en"}).value_or("Download this app!"));
  const std::string& font = options().moreAppsHeadlineFont;
  auto nameGroup = engine::Group::create();
  nameGroup->name = "moreapps_tile_name";
  // The same name is wrapped twice with equal measures, so both copies break at the same places
  // and the pale one, a unit lower, forms an even edge under the dark one.
  auto shade = autoWrappedText(
      name, {.font = font, .size = 36, .color = {255, 255, 255}, .maxWidth = 160, .lineHeight = 36});
  auto front = autoWrappedText(
      name, {.font = font, .size = 36, .color = {66, 40, 0}, .maxWidth = 160, .lineHeight = 36});
  if (shade && front) {
    shade->alpha = 0.8f;
    shade->y = 1;
    nameGroup->insert(shade);
    nameGroup->insert(front);
    // The name is fitted into 150 x 70 before it is placed, since its x depends on the final
    // width. The icon's centre is at -95 and its right edge at -60, so the name starts at -50 and
    // ends at 100 at the latest.
    scaleToBox(nameGroup, 0.5f * kTileW, 0.7f * kTileH);
    // Right of the icon: its left edge a little past the icon's right edge.
    nameGroup->x = iconHolder->x + 35 + 10 + nameGroup->contentWidth() / 2;
    tile->insert(nameGroup);
  }
  auto area = std::make_shared<LinkArea>();
  area->name = "moreapps_tile_link";
  area->link = link;
  // A press sinks the whole tile, not just the invisible area. The area is inserted last so that
  // it lies above the plate, icon and name.
  area->mover = tile;
  placeLinkArea(area, -140, -60, 0.87f * kTileW, 0.7f * kTileH);
  tile->insert(area);
  return tile;
}

}  // namespace

// ---------------------------------------------------------------- latin1Text

std::string latin1Bytes(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    unsigned long code = lead;
    int follow = 0;
    if (lead >= 192 && lead <= 223) {
      // The remainder strips the length marker from the lead byte. For "é" (195, 169) it leaves 3,
      // and the loop below adds the low six bits of the next byte: 3 * 64 + 41 = 233.
      code = lead % 32;
      follow = 1;
    } else if (lead >= 224 && lead <= 239) {
      code = lead % 16;
      follow = 2;
    } else if (lead >= 240 && lead <= 247) {
      code = lead % 8;
      follow = 3;
    } else if (lead >= 248 && lead <= 251) {
      code = lead % 4;
      follow = 4;
    } else if (lead == 252 || lead == 253) {
      code = lead % 2;
      follow = 5;
    }
    // A text cut inside a sequence: the incomplete last character is dropped.
    if (i + static_cast<size_t>(follow) > text.size()) break;
    for (int k = 0; k < follow; ++k) code = code * 64 + static_cast<unsigned char>(text[i++]) % 64;
    // Characters with higher codes vanish without a substitute: the euro sign decodes to 8364 and
    // adds nothing. A stray continuation byte has no following bytes and is kept under its own
    // value.
    if (code < 255) out += static_cast<char>(code);
  }
  return out;
}

std::string latin1Text(std::string_view text) {
  // Elsewhere the text is passed on untouched, whatever characters it holds.
  if (!isAndroid) return std::string(text);
  // Our text drawing reads UTF-8, so the kept Latin-1 characters are written as UTF-8 again.
  std::string out;
  for (char c : latin1Bytes(text)) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      out += c;
    } else {
      // Writes a two-byte sequence: 233 becomes 0xC3 from its top two bits and 0xA9 from its low
      // six. Two bytes suffice, as the value is below 256.
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// ---------------------------------------------------------------- the button

std::shared_ptr<MoreAppsButton> createMoreAppsButton(const MoreAppsButtonParams& p) {
  auto b = std::make_shared<MoreAppsButton>();
  b->name = "moreapps_button";
  b->params = p;
  b->inner = engine::Group::create();
  b->inner->name = "moreapps_inner";
  offsetFromAnchor(p.refPoint, p.xWidth, p.yHeight, b->bgX, b->bgY);
  if (auto bg = engine::Image::create(p.image, p.xWidth, p.yHeight)) {
    bg->x = b->bgX;
    bg->y = b->bgY;
    b->inner->insert(bg);
  }
  // Without a given position the anchor point lies 2 units left of the screen's lower right
  // corner.
  b->inner->x = p.xPos.value_or(sw - 2);
  b->inner->y = p.yPos.value_or(sh);
  b->inner->alpha = 0;
  b->insert(b->inner);
  // The button owns this listener, so a strong capture would keep the button alive for good.
  std::weak_ptr<MoreAppsButton> weak = b;
  b->addTouchListener([weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    if (!self || !self->setUp) return false;
    return touchPop(
        e, 2,
        [] {
          openMoreAppsMenu();
          trackEvent("moreapps_opened", "moreapps");
        },
        true);
  });
  MoreAppsState& m = module();
  // Must be stored before the feed is asked for or the set-up runs, because the set-up finds its
  // button through the module.
  m.button = b;
  // The first button asks for the feed, and the set-up follows as the feed's consumer. Later
  // buttons are set up at once from the data already held.
  if (m.firstButton) {
    m.firstButton = false;
    promo::refreshListFeed(Feed::MoreApps);
  } else {
    setUpMoreAppsButton();
  }
  return b;
}

// Dresses the current button from the feed data; it may run again on the same button when the feed
// is refreshed. With no button, no usable feed or a feed that is switched off it leaves things as
// they are, so a button not yet set up stays invisible.
void setUpMoreAppsButton() {
  auto b = module().button.lock();
  if (!b || b->isRemoved()) {
    trackEvent("error_NoGroupToINserButtonTo", kDebug);
    return;
  }
  const json* data = promo::currentFeedData(Feed::MoreApps);
  if (!data || !promo::hasArray(*data, "order")) {
    trackEvent("error_NoFileIsNotOkay", kDebug);
    return;
  }
  if (promo::switchedOff(*data)) return;
  const std::string& id = options().tavorinID;
  // The most specific choice wins. For an app id "g1" in German the keys are tried as
  // "featured_g1_de", "featured_g1" and "featured".
  auto featured = firstText(*data, {"featured_" + id + "_" + language, "featured_" + id, "featured"});
  // A refused id ends as "none" and so as the placeholder; the random choice below is only for
  // feeds that name no featured app.
  if (featured && !promo::checkFileName(*featured, kDebug)) featured = "none";
  if (!featured) {
    auto order = safeIds(*data, "order");
    featured =
        order.empty() ? "none" : order[static_cast<size_t>(randomInt(0, static_cast<int>(order.size()) - 1))];
  }
  b->featured = *featured;
  showIcon(b, *data);
  showCaption(b, captionText(*data));
  if (isIpad && !isAndroid) {
    b->inner->xScale = b->params.ipadScale;
    b->inner->yScale = b->params.ipadScale;
  }
  // The hook looks up the button and the feed when it is called, so it captures nothing that could
  // go stale. It changes both layers of the caption, which must show the same words, and fits the
  // new width again.
  options().ma_changeLang = [] {
    auto bb = module().button.lock();
    const json* d = promo::currentFeedData(Feed::MoreApps);
    if (!bb || !d || !bb->caption) return;
    const std::string text = captionText(*d);
    for (const auto& c : bb->caption->children())
      if (c->kind() == engine::Kind::Text) static_cast<engine::Text&>(*c).setText(text);
    scaleToBox(bb->caption, 0.8f * bb->params.xWidth);
  };
  // From here on the touch listener reacts, even while the entrance is still running.
  b->setUp = true;
  entrance(b);
}

// ---------------------------------------------------------------- the screen

void MoreAppsScreen::removeMe() {
  if (scroll) scroll->removeSelf();
  removeSelf();
  // The plate was inserted into the stage beside the screen, not into it, so removing the screen
  // alone would leave touches blocked.
  if (blocker) blocker->removeSelf();
}

std::shared_ptr<MoreAppsScreen> openMoreAppsScreen() {
  auto s = module().screen.lock();
  // Someone may still hold a screen that has been closed, so a successful lock is not enough; the
  // removed state counts as well.
  return s && !s->isRemoved() ? s : nullptr;
}

// Builds the screen from the feed data at hand and slides it up. Returns nullptr, leaving a screen
// that is already open alone, when there is no feed with an "order" list.
std::shared_ptr<MoreAppsScreen> openMoreAppsMenu() {
  trackEvent("openmenu", "moreapps");
  const json* data = promo::currentFeedData(Feed::MoreApps);
  if (!data || !promo::hasArray(*data, "order")) return nullptr;
  if (auto open = openMoreAppsScreen()) open->removeMe();  // at most one
  auto stage = engine::runtime().stage();
  auto screen = std::make_shared<MoreAppsScreen>();
  screen->name = "moreapps_screen";
  screen->blocker = createTouchCancelPlate();
  screen->blocker->name = "moreapps_blocker";
  // The plate goes into the stage before the screen, so it lies under it and holds off the content
  // below while the screen slides in.
  stage->insert(screen->blocker);

  auto bg = engine::Image::create("t_moreapps/img/bg.jpg", sw, sh);
  if (bg) {
    bg->x = cx;
    bg->y = cy;
    bg->addTouchListener([](const engine::TouchEvent&) { return true; });
    screen->insert(bg);
  }
  // The scroll view fills the whole screen. Border, headline and close button are inserted after
  // it and therefore stay fixed above the moving content.
  screen->scroll = engine::ScrollView::create(sw, sh);
  screen->scroll->name = "moreapps_scroll";
  screen->scroll->setReferencePoint(engine::RefPoint::TopLeft);
  screen->insert(screen->scroll);
  const float bh = borderHeight();
  if (auto border = engine::Image::create("t_moreapps/img/border.png", sw, bh)) {
    border->setReferencePoint(engine::RefPoint::TopLeft);
    border->x = 0;
    border->y = 0;
    screen->insert(border);
  }
  // The headline with the logo in place of the maker's name.
  {
    std::string text =
        firstText(*data, {"headline_" + language, "headline_en"}).value_or("More apps from Tavorin!");
    text = latin1Text(replaceAll(text, "TAVORIN!", ""));
    const float size = std::floor(0.3f * bh);
    auto headline = engine::Group::create();
    headline->name = "moreapps_headline";
    auto words = layeredText(text, options().moreAppsFont, size, {90, 50, 50}, {255, 255, 255}, 0.4f);
    const float textW = words->contentWidth();
    auto logo = engine::Image::create("t_moreapps/img/logo.png", 92, 32);
    float logoW = 0;
    if (logo) {
      const float lh = std::floor(0.6f * bh);
      logo->setDisplayHeight(lh);
      // Keeps the logo's 92 : 32 shape. With a border of 58 the height is 34 and the width 97.75.
      logo->setDisplayWidth(92 * lh / 32);
      logoW = logo->contentWidth();
    }
    const float total = textW + (logo ? 2 + logoW : 0);
    // Centres words and logo as one line with a gap of 2. For words 100 wide and a logo 98 wide
    // the total is 200, the words are centred at -50 and the logo at 51.
    words->x = -total / 2 + textW / 2;
    headline->insert(words);
    if (logo) {
      logo->x = -total / 2 + textW + 2 + logoW / 2;
      headline->insert(logo);
    }
    headline->x = cx;
    headline->y = bh / 2;
    screen->insert(headline);
  }
  if (auto shadow = engine::Image::create("t_moreapps/img/shadow.png", sw, 20)) {
    shadow->setReferencePoint(engine::RefPoint::TopLeft);
    shadow->x = 0;
    shadow->y = bh - 10;
    shadow->alpha = 0.1f;
    screen->insert(shadow);
  }
  std::weak_ptr<MoreAppsScreen> weak = screen;
  const float closeSize = std::floor(0.8f * bh);
  if (auto close = engine::Image::create("t_moreapps/img/close.png", closeSize, closeSize)) {
    close->name = "moreapps_close";
    close->x = sw - 4 - closeSize / 2;
    close->y = bh / 2;
    close->addTouchListener([weak](const engine::TouchEvent& e) {
      auto* t = e.target;
      if (e.phase == engine::TouchPhase::Began) {
        t->xScale = t->yScale = 1.1f;
      } else {
        // Any phase but the press restores the size, yet only a finished touch closes the screen;
        // a cancelled one does not.
        t->xScale = t->yScale = 1;
        if (e.phase == engine::TouchPhase::Ended)
          if (auto s = weak.lock()) s->removeMe();
      }
      return true;
    });
    screen->insert(close);
  }

  const auto& content = screen->scroll->content();
  float rowTop = bh - 10 + 20;  // the shadow strip's lower edge
  screen->banner = createBanner(screen, *data);
  if (screen->banner) {
    content->insert(screen->banner);
    // The bounds include the banner's shadow, so the tiles start below that and not at the
    // picture's edge.
    rowTop = screen->banner->childBounds().yMax;
  }

  const std::string orderKey = promo::hasArray(*data, "order_" + language) ? "order_" + language : "order";
  const bool pad = isIpad;
  const int columns = pad ? 2 : 1;
  const float margin = pad ? 8 : 10, scale = pad ? 0.5f : 1;
  int made = 0;
  for (const std::string& id : safeIds(*data, orderKey)) {
    const json* record = appRecord(*data, id);
    // An app without a record, or without an English link for this platform, is passed over.
    // `made` does not grow for it, so the next tile takes its place and the grid has no gaps.
    if (!record) continue;
    std::optional<std::string> link;
    if (isAndroid) {
      if (textAt(*record, "android_link_en"))
        link = firstText(*record, {"android_link_" + language, "android_link_en"});
    } else if (textAt(*record, "link_en")) {
      link = firstText(*record, {"link_" + language, "link_en"});
    }
    if (!link) continue;
    auto tile = createAppTile(screen, *record, id, *link);
    tile->xScale = tile->yScale = scale;
    // Fills row by row. On an iPad the fourth tile (made = 3) gets column 1 and row 1: left = 8 +
    // 150 + 4 = 162, top = rowTop + 60, so its centre lies at (237, rowTop + 85).
    const int col = made % columns, row = made / columns;
    const float left = margin + static_cast<float>(col) * (kTileW * scale + margin * scale);
    const float top = rowTop + static_cast<float>(row) * (kTileH * scale + 10);
    tile->x = left + kTileW * scale / 2;
    tile->y = top + kTileH * scale / 2;
    content->insert(tile);
    screen->tiles.push_back(tile);
    // Kept in step with `tiles`: the same index gives a tile and its app id.
    screen->tileIds.push_back(id);
    ++made;
  }
  if (made > 0) {
    const auto& last = screen->tiles.back();
    // An invisible strip half a tile high, placed at the last tile's lower edge. It lengthens the
    // scroll content so that the last row can be pulled clear of the screen's edge.
    auto spacer = engine::Rect::create(1, kTileH * scale / 2);
    spacer->name = "moreapps_spacer";
    spacer->setReferencePoint(engine::RefPoint::TopLeft);
    spacer->alpha = 0;
    spacer->x = 0;
    spacer->y = last->y + kTileH * scale / 2;
    content->insert(spacer);
  }

  stage->insert(screen);
  screen->y = sh;
  engine::tweenTo(screen, {.time = 300, .easing = engine::Easing::OutQuad, .y = 0.0f});
  module().screen = screen;
  return screen;
}

// The touch handler of banner and tiles: a press sinks the mover by 4 units, a drag hands the
// touch to the scroll view, and a release closes the screen and opens the link. It returns true
// throughout, so a touch does not go on to what lies beneath.
bool openLink(const engine::TouchEvent& e) {
  auto* area = dynamic_cast<LinkArea*>(e.target);
  if (!area) return true;
  auto mover = area->mover.lock();
  if (!mover) return true;
  if (!area->restY) area->restY = mover->y;
  const float rest = *area->restY;
  switch (e.phase) {
    case engine::TouchPhase::Began:
      mover->y = rest + 4;
      break;
    case engine::TouchPhase::Moved:
      // Up to 16 units of movement on either axis still count as a tap. Beyond that the mover
      // rises again and the scroll view takes over the touch, so the list can be dragged from a
      // tile.
      if (std::fabs(e.x - e.xStart) > 16 || std::fabs(e.y - e.yStart) > 16) {
        mover->y = rest;
        if (auto s = openMoreAppsScreen(); s && s->scroll) s->scroll->takeOver(e);
      }
      break;
    case engine::TouchPhase::Ended: {
      mover->y = rest;
      // Copied before the screen is closed, as closing may release the area that owns the text.
      const std::string link = area->link;
      if (auto s = openMoreAppsScreen()) s->removeMe();
      if (link.empty()) break;
      // The link comes from the feed, so only web and store addresses reach the system. The screen
      // is closed by then, whether or not the link is accepted.
      if (!promo::isOpenableLink(link)) {
        spdlog::warn("moreapps: link \"{}\" is not a web or store address; not opened", link);
        break;
      }
      trackEvent("link_open_" + link, "moreapps");
      if (auto* urls = platform::services().urls) urls->open(link);
      break;
    }
    case engine::TouchPhase::Cancelled:
      mover->y = rest;
      break;
  }
  return true;
}

namespace promo {

// To be called at start-up before the first button is created, as that button relies on the
// consumer set here. Without a device service the feed still works but is not refreshed on a
// return to the app.
void loadMoreApps() {
  setListConsumer(Feed::MoreApps, setUpMoreAppsButton);
  if (auto* device = platform::services().device)
    module().resumeListener = device->onSystemEvent([](platform::SystemEvent e) {
      if (e == platform::SystemEvent::Resume) refreshListFeed(Feed::MoreApps);
    });
}

void unloadMoreApps() {
  if (auto* device = platform::services().device; device && module().resumeListener)
    device->removeSystemListener(module().resumeListener);
  // The listener and the screen are both reached through the module, so they have to be dealt with
  // before its state is replaced.
  if (auto s = openMoreAppsScreen()) s->removeMe();
  module() = MoreAppsState{};
}

}  // namespace promo

}  // namespace glimora
