// A modal panel over a dimmed screen: a title, a wrapped message, a few smaller detail lines and
// a row (or column) of buttons. The dimmed plate swallows every touch. Alerts, the share sheets
// and the Facebook login panel are built with it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/display.h"

namespace glimora {

struct PanelButton {
  std::string label;
  std::function<void()> action{};
};

struct ModalPanelParams {
  std::string name = "modal";
  std::string title{};
  std::string message{};               // wrapped to the panel's width
  std::vector<std::string> details{};  // smaller lines under the message, each wrapped
  std::string highlight{};             // one large line under them (a code to type)
  std::vector<PanelButton> buttons{};  // one or two side by side, more in a column
  float width = 270;
};

// The panel, already placed over everything on the stage.
engine::GroupPtr createModalPanel(const ModalPanelParams& p);

// The stage position just beneath the lowest modal panel on show, or the end of the stage when none
// is. The panels stand in for the system's own dialogs, which lie in front of the whole game: what
// the game opens by itself over everything goes here, so that an open dialog stays in front.
size_t stageIndexBelowModalPanels();

}  // namespace glimora
