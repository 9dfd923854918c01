// The loading overlay and the short status messages in the middle of the screen.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/display.h"

namespace glimora {

struct LoaderShow {
  bool showText = true;
  std::optional<std::string> text{};  // the text of "loading" when not given
  std::function<void()> onTap{};
  bool hideOnTap = false;
};

// A dark plate with a spinner (40 turns a minute) and a caption; swallows all touches.
struct Loader {
  engine::GroupPtr group;
  std::shared_ptr<engine::Rect> plate;
  std::shared_ptr<engine::Image> graphic;
  std::shared_ptr<engine::Text> text, textShadow;
  bool isHiding = false;

  void show(const LoaderShow& how = {});  // replaces an overlay on show
  void hide();                            // fades out and removes; nothing on show: nothing
};
extern Loader& loader;  // a part of the run state

// Shows `text` in black boxes in the middle of the screen (or centred at x, y) for `ms` after a
// 500 ms fade-in, then fades it out. One at a time: a new message replaces the one on show, and a
// tap removes it. False for an empty text.
bool showStatus(std::string_view text, std::optional<float> x = {}, std::optional<float> y = {},
                double ms = 2500);
// The message on show, if any.
engine::GroupPtr statusOnShow();

}  // namespace glimora
