// The zoom control under the first picture: swaps the close-up for the wider picture.
#include "engine/animation.h"
#include "game/hints.h"
#include "platform/services.h"
#include "sound/t_sound.h"
#include "store/t_db.h"
#include "texts/t_texts.h"
#include "ui/t_general.h"

namespace glimora {

// The control hides before anything else, so it disappears even when its screen is gone. After
// that there are three ways out: a solved round fades in solvedPicture and stores nothing, a
// restore shows the wider picture at once, and a press plays a sound and fades it in.
void ZoomControl::zoomOut(bool solved, bool restoring) {
  auto q = screen.lock();
  isVisible = false;
  if (!q) return;
  if (solved) {
    // The check has already cleared the zoom flag.
    if (auto pic = solvedPicture.lock()) engine::tweenTo(pic, {.time = 400, .alpha = 1.0f});
    return;
  }
  // One flag per category, set before the picture is looked up, so a missing picture does not keep
  // it from being stored.
  db().unlock("zoomed_" + category);
  auto pic = widerPicture.lock();
  if (restoring) {
    if (pic) pic->alpha = 1;
    return;
  }
  playFX("bomb_letter");
  if (pic) engine::tweenTo(pic, {.time = 500, .alpha = 1.0f});
}

std::shared_ptr<ZoomControl> createZoomControl(const std::string& category,
                                               std::weak_ptr<engine::DisplayObject> screen,
                                               std::weak_ptr<engine::DisplayObject> widerPicture,
                                               std::weak_ptr<engine::DisplayObject> solvedPicture) {
  auto z = std::make_shared<ZoomControl>();
  z->name = "zoom";
  z->category = category;
  z->screen = std::move(screen);
  z->widerPicture = std::move(widerPicture);
  z->solvedPicture = std::move(solvedPicture);
  z->insert(artOrPlate("images/hint_zoom.png", 170, 50, {60, 150, 220}));
  // Fitted between the magnifier and the right end, so "Auszoomen" stays clear of the glass.
  z->insert(hintLabel(lang.get("hints_zoomout"), 24, 112, 170.0f / 2 - 10));
  // The control owns this listener, so the lambda holds it weakly; a shared pointer would make the
  // control keep itself alive.
  z->addTouchListener([w = std::weak_ptr(z)](const engine::TouchEvent& e) {
    return touchPop(
        e, 2,
        [w] {
          auto zc = w.lock();
          // A tap can still arrive after the control was removed or hidden; without this test
          // zoomOut would run twice.
          if (!zc || zc->isRemoved() || !zc->isVisible) return;
          if (db().isUnlocked("zoom_pressed")) {
            zc->zoomOut();
            return;
          }
          auto* alerts = platform::services().alerts;
          if (!alerts) return;
          alerts->show(lang.get("zoomhint_alert_headline"), lang.get("zoomhint_alert_text"),
                       {lang.get("zoomhint_alert_ok")}, [w](int button) {
                         // Any other button leaves the flag unset, so the next press asks again.
                         if (button != 1) return;
                         db().unlock("zoom_pressed");
                         if (auto zc = w.lock(); zc && !zc->isRemoved()) zc->zoomOut();
                       });
        },
        true);
  });
  return z;
}

}  // namespace glimora
