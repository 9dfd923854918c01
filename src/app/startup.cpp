#include "app/startup.h"

#include <spdlog/spdlog.h>

#include "app/run_state.h"
#include "app/units.h"
#include "content/catalogue.h"
#include "engine/animation.h"
#include "engine/runtime.h"
#include "platform/services.h"
#include "promo/t_push.h"
#include "screens/main_menu.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "shell/t_includes.h"
#include "shell/t_options.h"

namespace glimora {

namespace {

engine::GroupPtr newLayer() {
  auto layer = engine::Group::create();
  engine::runtime().stage()->insert(layer);
  return layer;
}

void onSystemEvent(platform::SystemEvent e) {
  Options& o = options();
  if (e == platform::SystemEvent::Resume) {
    units::displayPromo();
    units::showPromoAlert();
    engine::performWithDelay(100, [] { units::offerRating(7); });
    promo::endSuspendedWindowLater();
  } else if (e == platform::SystemEvent::Suspend) {
    o.pushItWasSuspended = true;
  }
  if (auto* d = platform::services().device) d->setBadge(0);
}

// The launch picture fades out over the first 600 ms; its plate swallows every touch meanwhile.
void launchFade() {
  auto fade = engine::Group::create();
  fade->name = "launchFade";
  engine::runtime().stage()->insert(fade);
  if (auto picture = engine::Image::create(isTall ? "Default-568h@2x.jpg" : "Default.jpg", sw, sh)) {
    picture->x = cx;
    picture->y = cy;
    fade->insert(picture);
  }
  auto plate = engine::Rect::create(sw, sh);
  plate->x = cx;
  plate->y = cy;
  plate->alpha = 0;
  plate->isHitTestable = true;
  plate->addTouchListener([](const engine::TouchEvent&) { return true; });
  fade->insert(plate);
  engine::tweenTo(fade, {.time = 500, .delay = 100, .alpha = 0.0f, .onComplete = [w = std::weak_ptr(fade)] {
                           if (auto f = w.lock()) f->removeSelf();
                         }});
}

}  // namespace

void startGame() {
  resetRunState();  // a run starts from nothing, whatever came before
  auto* device = platform::services().device;
  // The device first: launch arguments, the status bar hidden, the screen kept awake.
  launchArgs = device ? device->launchArgs() : std::vector<std::string>{};
  if (device) {
    device->setStatusBarHidden(true);
    device->setIdleTimer(false);
  }
  // The background picture, then the three layers from the bottom: screens, pop-ups, top bar.
  if (auto bgr = engine::Image::create("images/bgr.jpg", sw, sh)) {
    bgr->name = "background";
    bgr->fillsMargins = true;  // continues beside the content in a window of another shape
    bgr->x = cx;
    bgr->y = cy;
    engine::runtime().stage()->insert(bgr);
  }
  sg = newLayer();
  sg->name = "sg";
  pg = newLayer();
  pg->name = "pg";
  tg = newLayer();
  tg->name = "tg";
  // Device flags (the screen metrics are constants), the preference file, the texts.
  setDeviceFlags();
  units::openPreferences();
  units::loadTexts();
  // Options and rules, sound mixing and analytics, then every other unit in its order.
  setupOptions();
  if (auto* audio = platform::services().audio) audio->setAmbientMixing(true);
  if (auto* analytics = platform::services().analytics) analytics->start(options().analyticsID);
  units::loadSound();
  units::loadToolkit();
  units::loadMoreApps();
  units::loadCarousel();
  units::loadLanguagePicker();
  units::loadRating();
  units::loadPromo();
  units::loadAlertPromo();
  units::loadSharing();
  if (!isAndroid) units::loadPush();
  units::loadProgressStore();
  if (!options().releaseBuild) units::loadDeveloperTools();
  units::displayPromo();
  units::showPromoAlert();
  engine::performWithDelay(400, [] { units::offerRating(7); });
  // The word catalogue and its bonus levels (the progress store has already copied the hint
  // counters into the options).
  loadCatalogue(WordTables::WhenUsed);
  setupLevels();
  // The main menu, the start sound, the system events, and the launch picture fading out.
  main();
  if (!(device && device->isSimulator())) units::playStartSound();
  if (device) {
    runState().startupSystemListener = device->onSystemEvent(onSystemEvent);
    device->setBadge(0);
  }
  launchFade();
}

void shutDown() {
  if (auto* device = platform::services().device; device && runState().startupSystemListener)
    device->removeSystemListener(runState().startupSystemListener);
  runState().startupSystemListener = 0;
  units::unloadAll();
  engine::timerPool().cancelAll();
  // Everything of the run goes with its state: layers, options, store, preferences, texts,
  // catalogue, language-change functions, the toolkit's loader, touch lock and press table.
  resetRunState();
  engine::runtime().reset();
}

}  // namespace glimora
