/*
 * Shows a reward at the centre of the stage as a picture, a caption and, for counted hints, an
 * amount, then fades it out and removes it without help from the caller. The store reaches it
 * through a callback.
 */
#include "game/purchase_popup.h"

#include "engine/animation.h"
#include "engine/runtime.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "store/t_db.h"
#include "texts/t_texts.h"
#include "ui/t_general.h"

namespace glimora {

engine::GroupPtr showPurchasePopup(const std::string& type, int amount) {
  auto popup = engine::Group::create();
  popup->name = "purchasePopup";
  popup->x = cx;
  popup->y = cy;
  auto plate = artOrPlate("images/purchased_plate.png", 160, 160, {40, 40, 40});
  popup->insert(plate);
  auto picture = artOrPlate("images/purchased_" + type + ".png", 100, 100, {250, 160, 40});
  picture->name = "purchased_" + type;
  picture->y = -20;
  popup->insert(picture);

  // The key has no amount. With one, the picture shrinks and moves left to make room for the "X"
  // and the number.
  if (type != "key" && amount > 0) {
    picture->x = -30;
    picture->xScale = picture->yScale = 0.8f;
    auto times = engine::Text::create("X", options().headlineFont, 20);
    times->x = 10;
    times->y = -10;
    popup->insert(times);
    auto count = engine::Text::create(std::to_string(amount), options().headlineFont, 40);
    count->name = "purchasedAmount";
    scaleToBox(count, 40);
    count->anchorX = 0;  // its left edge 20 units right of the centre
    count->x = 20;
    count->y = -10;
    popup->insert(count);
  }

  auto caption =
      engine::Text::create(makeUppercase(lang.get(type == "key" ? "purchased_key" : "purchased_general")),
                           options().headlineFont, 24);
  caption->name = "purchasedCaption";
  scaleToBox(caption, 120);
  caption->y = 40;
  popup->insert(caption);

  engine::runtime().stage()->insert(popup);
  animateAlpha(popup, 600, 1, 0);
  // The delay of 2000 ms keeps this clear of the fade-in, which ends at 600. The weak pointer lets
  // the callback do nothing if the pop-up is already gone.
  engine::tweenTo(popup,
                  {.time = 600, .delay = 2000, .alpha = 0.0f, .onComplete = [w = std::weak_ptr(popup)] {
                     if (auto p = w.lock()) p->removeSelf();
                   }});
  return popup;
}

void installPurchasePopup() {
  // The stage holds the pop-up, so the returned pointer can be dropped here.
  db().showPurchasePopup = [](const std::string& kind, int amount) { showPurchasePopup(kind, amount); };
}

}  // namespace glimora
