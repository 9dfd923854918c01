/*
 * Builds a picture pop-up from checked values, places it by style, animates it in and handles its
 * touches and its timed close button. showPromoImage refuses unusable input before anything is
 * built, then puts the pop-up on the stage and into a list of weak references. A touch on the
 * picture goes to follow, which closes the pop-up and opens the link; other closings go straight
 * to remover. The option promoImageIsShown is kept in step with the list, so code that adds or
 * removes a pop-up has to update both.
 */
#include "promo/promo_popup.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/animation.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "platform/services.h"
#include "promo/app_icons.h"
#include "promo/feed_values.h"
#include "share/t_rate.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "shell/tracking.h"
#include "ui/modal_panel.h"
#include "ui/press_feedback.h"

namespace glimora::promo {

namespace {

constexpr const char* kCategory = "promo";

// Every pop-up on screen, oldest first: a new feed's promotion opens over any still on screen.
std::vector<std::weak_ptr<PromoPopup>>& openPopups() {
  // Weak references, so the list alone does not keep a closed pop-up alive.
  static std::vector<std::weak_ptr<PromoPopup>> popups;
  return popups;
}

void forgetClosed() {
  std::erase_if(openPopups(), [](const std::weak_ptr<PromoPopup>& w) {
    auto p = w.lock();
    return !p || p->isRemoved();
  });
}

// "none" and "rate" are commands handled by follow, not addresses, so they have to be let through
// before the address check.
bool usableLink(const std::string& link) {
  return link == "none" || link == "rate" || isOpenableLink(link);
}

// A size from the feed, kept on screen: not below kMinPromoSize and not beyond `most`.
float sizeWithin(std::optional<double> given, float fallback, float most, const char* what) {
  if (!given) return fallback;
  // Clamped as a double, so a huge number from the feed is cut down before it is narrowed to
  // float. With `most` at 320, 1000 becomes 320 and 10 becomes 40. `most` must not be below
  // kMinPromoSize, as std::clamp requires ordered bounds.
  const auto v =
      static_cast<float>(std::clamp(*given, static_cast<double>(kMinPromoSize), static_cast<double>(most)));
  if (static_cast<double>(v) != *given)
    spdlog::warn("promotion: {} {} is out of {}..{}; {} used", what, *given, kMinPromoSize, most, v);
  return v;
}

// The lock's next second: a second from now, while the pop-up is still on screen.
void tickInASecond(const std::shared_ptr<PromoPopup>& popup) {
  // The timer holds the pop-up weakly and starts one tick only; updateNumber asks for the next.
  // Closing the pop-up therefore ends the countdown without cancelling a timer.
  engine::performWithDelay(1000, [weak = std::weak_ptr<PromoPopup>(popup)] {
    if (auto p = weak.lock(); p && !p->isRemoved()) p->updateNumber();
  });
}

void follow(const std::shared_ptr<PromoPopup>& popup) {
  // Closing by a touch on a picture without a link sends no link events.
  if (popup->link == "none") {
    popup->remover();
    return;
  }
  trackEvent("promo_link", kCategory);
  trackEvent("promo_link_style_" + popup->style, kCategory);
  trackEvent("promo_link_id_" + popup->id, kCategory);
  trackEvent("promo_link_link_" + popup->link, kCategory);
  const std::string link = popup->link;
  // The pop-up goes before the link is opened, so it is closed even when opening fails.
  popup->remover();
  if (link == "rate") {
    rateTheApp("promo");
  } else if (auto* urls = platform::services().urls; !urls || !urls->open(link)) {
    spdlog::warn("promotion: cannot open the link");
  }
}

}  // namespace

void PromoPopup::remover() {
  if (isRemoved()) return;
  // Leaving the stage may release the last other reference; this one keeps the object alive until
  // the function ends.
  auto keep = std::static_pointer_cast<PromoPopup>(shared_from_this());
  engine::cancelTweens(this);
  // Has to come before forgetClosed, which recognises this pop-up by its removed state. The flag
  // is then set from what is left: with two pop-ups open, closing one leaves it true.
  removeSelf();
  forgetClosed();
  // The flag says "a promotion picture is on screen": another one may still be.
  options().promoImageIsShown = !openPopups().empty();
}

// Uses shared_from_this, so the pop-up must already be owned by a shared_ptr. It also starts the
// countdown when `lockLeft` is above 0, so it is called once per pop-up, after `lockLeft` is set.
engine::GroupPtr PromoPopup::createCloseButton(float s) {
  auto button = engine::Group::create();
  button->name = "promo_close";
  closeImage = engine::Image::create("t_promo/close.png", s, s);
  if (!closeImage) {  // the button works without its picture: a dark disc stands in
    auto disc = engine::Rect::create(s, s, s / 2);
    disc->setFillColor({40, 40, 40});
    closeImage = disc;
  }
  closeImage->name = "promo_close_image";
  button->insert(closeImage);
  // The button belongs to the pop-up, so a strong pointer in its action would form a cycle and
  // neither would be freed.
  std::weak_ptr<PromoPopup> weak = std::static_pointer_cast<PromoPopup>(shared_from_this());
  std::weak_ptr<engine::Group> weakButton = button;
  makePressable(button, {.action =
                             [weak] {
                               trackEvent("promo_closed", kCategory);
                               if (auto p = weak.lock()) p->remover();
                             },
                         .onSink =
                             [weakButton](bool down) {
                               if (auto b = weakButton.lock()) b->xScale = b->yScale = down ? 1.05f : 1.0f;
                             },
                         .movesControl = false});
  if (lockLeft > 0) {
    // While locked, the close image is hidden and the cover takes the touches, so the button's
    // action cannot run until updateNumber removes the cover.
    closeImage->isVisible = false;
    cover = engine::Image::create("t_promo/closeplate.png", s, s);
    if (!cover) cover = engine::Rect::create(s, s, s / 2);
    cover->name = "promo_close_cover";
    cover->isHitTestable = true;
    cover->addTouchListener([](const engine::TouchEvent&) { return true; });  // locked: swallows the touch
    button->insert(cover);
    number = engine::Text::create(std::to_string(lockLeft), options().appFont, std::floor(0.5f * s));
    number->name = "promo_close_number";
    button->insert(number);
    tickInASecond(std::static_pointer_cast<PromoPopup>(shared_from_this()));
  }
  return button;
}

// For a lock of 3 the number reads 3 at once, then 2 and 1 after each second; the third tick
// reaches 0, removes cover and number, and shows the close image. No further tick is asked for.
void PromoPopup::updateNumber() {
  if (lockLeft <= 0) return;
  --lockLeft;
  if (lockLeft > 0) {
    if (number) number->setText(std::to_string(lockLeft));
    tickInASecond(std::static_pointer_cast<PromoPopup>(shared_from_this()));
    return;
  }
  if (cover) cover->removeSelf();
  if (number) number->removeSelf();
  cover = nullptr;
  number = nullptr;
  if (closeImage) closeImage->isVisible = true;
}

std::shared_ptr<PromoPopup> showPromoImage(const PromoImage& p) {
  if (p.file.empty() || !p.link) {
    spdlog::warn("promotion: no picture or no link for this platform; nothing shown");
    return nullptr;
  }
  if (!usableLink(*p.link)) {
    spdlog::warn("promotion: the link is not a web or store address, \"rate\" or \"none\"; nothing shown");
    return nullptr;
  }
  const std::string path = documentsPath(p.file);
  // The name is checked first, so a refused one never reaches the file lookup or the decoder.
  if (!isFileSafe(p.file) || !inDocuments(p.file) || !engine::imageDecodes(path)) {
    spdlog::warn("promotion: {} is missing or no picture; nothing shown", p.file);
    return nullptr;
  }

  // Starts fully transparent, so nothing shows before the parts are in place.
  auto popup = std::make_shared<PromoPopup>();
  popup->name = "promo_popup";
  popup->alpha = 0;
  popup->link = *p.link;
  popup->style = p.style.value_or("top");
  popup->id = p.id.empty() ? "general" : p.id;
  // A negative lock becomes 0, which means unlocked, and 90 becomes 30.
  popup->lockLeft = std::clamp(p.lockSeconds, 0, kMaxLockSeconds);
  // The index keeps modal panels above the promotion.
  engine::runtime().stage()->insert(stageIndexBelowModalPanels(), popup);
  forgetClosed();
  openPopups().push_back(popup);
  options().promoImageIsShown = true;

  const std::string& style = popup->style;
  const float w = sizeWithin(p.w, sw, sw, "width");
  const float h = sizeWithin(p.h, 300, sh, "height");
  trackEvent("promo_show", kCategory);
  trackEvent("promo_show_style_" + style, kCategory);
  trackEvent("promo_show_id_" + popup->id, kCategory);
  trackEvent("promo_show_link_" + popup->link, kCategory);

  // Any text other than these three selects the centred style, so an unknown style still shows a
  // picture.
  const bool big = style == "big", top = style == "top", bottom = style == "bottom";
  const bool centred = !big && !top && !bottom;
  std::weak_ptr<PromoPopup> weak = popup;
  if (centred) {
    engine::ObjectPtr dim = engine::Image::create("t_promo/fade.png", sw, sh);
    if (!dim) {
      auto plate = engine::Rect::create(sw, sh);
      plate->setFillColor({0, 0, 0});
      plate->fillAlpha = 150;
      dim = plate;
    }
    dim->name = "promo_dimming";
    dim->x = cx;
    dim->y = cy;
    dim->isHitTestable = true;
    // A touch that ends on the dimming closes the pop-up. Every phase is consumed, so the screen
    // beneath does not react.
    dim->addTouchListener([weak](const engine::TouchEvent& e) {
      if (e.phase == engine::TouchPhase::Ended && engine::touchIsOver(e))
        if (auto pp = weak.lock()) pp->remover();
      return true;
    });
    popup->dimming = dim;
    popup->insert(dim);
  }

  // Only the centred style uses the feed's width, and "big" ignores both sizes. On a 320 by 480
  // screen with 200 by 100 given, top and bottom get 320 by 100, big 320 by 480 and centred 200 by
  // 100.
  const float picW = top || bottom || big ? sw : w;
  const float picH = big ? sh : h;
  popup->picture = engine::Image::create(path, picW, picH);
  if (!popup->picture) {  // decoded a moment ago; gone since
    // The pop-up is already on the stage and in the list, so remover is needed to take it out and
    // correct the flag.
    popup->remover();
    return nullptr;
  }
  popup->picture->name = "promo_picture";
  // The removed state is tested as well, so a touch that ends after the pop-up was closed does not
  // open the link.
  popup->picture->addTouchListener([weak](const engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Ended && engine::touchIsOver(e))
      if (auto pp = weak.lock(); pp && !pp->isRemoved()) follow(pp);
    return true;
  });
  popup->insert(popup->picture);

  const float s = 40;
  // Made after the picture, so that it is inserted over it.
  popup->closeButton = popup->createCloseButton(s);
  popup->insert(popup->closeButton);

  if (top || bottom) {
    // Slides in from beyond its screen edge, the close button with it.
    popup->picture->x = cx;
    popup->picture->y = top ? picH / 2 : sh - picH / 2;
    popup->closeButton->x = sw - 6 - s / 2;
    // Centred on the picture's inner edge, so half of the button sticks out beyond the picture.
    popup->closeButton->y = top ? picH : sh - picH;
    popup->alpha = 1;
    // The extra s / 2 covers the half that sticks out: with a height of 300 and s = 40 the group
    // starts 320 away, just enough to hide the button too. The tween then brings the offset to 0.
    popup->y = top ? -(picH + s / 2) : picH + s / 2;
    engine::tweenTo(popup, {.time = kPromoEntranceMs, .easing = engine::Easing::OutQuad, .y = 0.0f});
  } else {
    popup->picture->x = cx;
    popup->picture->y = cy;
    // Big and centred styles put the button in the screen's top right corner, whatever the size of
    // the picture.
    popup->closeButton->x = sw - 2 - s / 2;
    popup->closeButton->y = 2 + s / 2;
    engine::tweenTo(popup, {.time = kPromoEntranceMs, .alpha = 1.0f});
  }
  return popup;
}

std::shared_ptr<PromoPopup> promoPopup() {
  // Closed entries are dropped first, so the last one left is the newest still on screen.
  forgetClosed();
  return openPopups().empty() ? nullptr : openPopups().back().lock();
}

void closePromoPopups() {
  for (const auto& w : openPopups())
    if (auto p = w.lock()) {
      // The steps of remover are repeated here rather than called, because remover erases from the
      // list this loop is walking and would invalidate its iterators.
      engine::cancelTweens(p.get());
      p->removeSelf();
    }
  openPopups().clear();
  options().promoImageIsShown = false;
}

}  // namespace glimora::promo
