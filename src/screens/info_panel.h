// The frame the settings and the how-to-play panels share: a dark plate that swallows every
// touch, the panel picture and the bookkeeping of "a panel is open" (infoShown, infoGroup and
// sgInfo), with the top bar's close icon standing in the left slot while it is open.
#pragma once

#include <memory>

#include "engine/display.h"

namespace glimora {

class InfoPanel : public engine::Group {
 public:
  engine::ObjectPtr plate;       // the dark plate over the screen
  engine::ObjectPtr panelImage;  // the panel picture (null when it is missing)

  // Removes the panel, forgets it as the open one and gives the top bar's left slot back.
  void close();
};

// True while the hint menu or one of the panels is open: then no other panel opens.
bool panelBlocked();

// Starts a panel: marks it as open, shows the top bar's close icon, puts up the dark plate and
// the panel picture (`panelHeight` high, centred 24 units below the middle of the screen).
void openInfoPanel(InfoPanel& panel, float panelHeight);
// Records the panel as the open one and places it in the screen layer above the main menu,
// fading it in over 200 ms unless `fadeIn` is false.
void showInfoPanel(const std::shared_ptr<InfoPanel>& panel, bool fadeIn);

// The open panel, if any.
std::shared_ptr<InfoPanel> openInfoPanelGroup();
// Closes the open panel (the top bar's close icon and Escape on the desktop).
void closeInfoPanel();

// The headline of a panel: orange, with a faint shadow, shrunk to `maxWidth`; centred on its origin.
engine::GroupPtr panelHeadline(const std::string& text, float maxWidth);

}  // namespace glimora
