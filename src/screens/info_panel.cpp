/*
 * Keeps the shared state of an open panel in step: infoShown blocks further panels, infoGroup
 * finds the open one without owning it, and sgInfo holds it. A caller runs openInfoPanel, adds its
 * content and then calls showInfoPanel; InfoPanel::close undoes all of it.
 */
#include "screens/info_panel.h"

#include "screens/top_bar.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "ui/t_general.h"

namespace glimora {

namespace {
constexpr engine::Color kOrange{255, 155, 0};
}

bool panelBlocked() {
  return options().coinsAlertShown || options().infoShown;
}

void InfoPanel::close() {
  auto keep = shared_from_this();  // the layer may hold the last reference
  Options& o = options();
  // Both references are compared with this panel first, so closing an old one does not forget a
  // newer one.
  if (o.infoGroup.lock().get() == this) o.infoGroup.reset();
  if (sgInfo.get() == this) sgInfo.reset();
  o.infoShown = false;
  // A fade still running would otherwise go on working on a removed panel.
  engine::cancelTweens(this);
  removeSelf();
  if (auto* bar = topBar()) bar->hideCloseButton();
}

void openInfoPanel(InfoPanel& panel, float panelHeight) {
  options().infoShown = true;
  if (auto* bar = topBar()) bar->showCloseButton();

  auto plate = createTouchCancelPlate();
  plate->name = "info_dim";
  plate->setFillColor({0, 0, 0});
  plate->alpha = 0.6f;
  panel.plate = plate;
  // Inserted first, so the picture and all later content lie above the dark plate.
  panel.insert(plate);

  if (auto image = engine::Image::create("images/info_plate.png", 300, panelHeight)) {
    image->name = "info_plate";
    image->x = cx;
    image->y = cy + 24;
    panel.panelImage = image;
    panel.insert(image);
  }
}

void showInfoPanel(const std::shared_ptr<InfoPanel>& panel, bool fadeIn) {
  options().infoGroup = panel;
  if (fadeIn) animateAlpha(panel, 200);
  sgInfo = panel;
  if (sg) sg->insert(panel);  // on top of the screen layer, so above the main menu
}

std::shared_ptr<InfoPanel> openInfoPanelGroup() {
  auto g = options().infoGroup.lock();
  // A panel that is still referenced but already off the display counts as closed.
  if (!g || g->isRemoved()) return nullptr;
  return std::dynamic_pointer_cast<InfoPanel>(g);
}

void closeInfoPanel() {
  if (auto p = openInfoPanelGroup()) {
    p->close();
    return;
  }
  // The flag without a panel: nothing to remove, but the game must not stay locked.
  options().infoShown = false;
  sgInfo.reset();
  if (auto* bar = topBar()) bar->hideCloseButton();
}

engine::GroupPtr panelHeadline(const std::string& text, float maxWidth) {
  auto headline = shadowedText(text, options().headlineFont, 42, 2, 0.15f, kOrange);
  headline->name = "info_headline";
  scaleToBox(headline, maxWidth);
  return headline;
}

}  // namespace glimora
