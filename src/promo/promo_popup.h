// The promotion pop-up: one picture of the documents folder over everything on screen, at the top,
// at the bottom, full-screen or centred over a dimmed screen, with a close button that can stay
// locked for some seconds. A touch on the picture opens its link (or only closes it, for "none").
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/display.h"

namespace glimora::promo {

// Sizes from a feed are kept between these; the lock never lasts longer than this.
inline constexpr float kMinPromoSize = 40;
inline constexpr int kMaxLockSeconds = 30;
// The entrance, in every style.
inline constexpr double kPromoEntranceMs = 600;

struct PromoImage {
  std::string file;                  // a picture of the documents folder
  std::optional<std::string> link;   // a web or store address, "rate" or "none"
  std::optional<std::string> style;  // "big", "top" (the default), "bottom"; anything else: centred
  std::string id = "general";        // names the promotion in the analytics events
  std::optional<double> w, h;        // the picture's size; default the screen's width, and 300
  int lockSeconds = 0;               // the close button stays locked this long
};

class PromoPopup : public engine::Group {
 public:
  std::string link, style, id;
  std::shared_ptr<engine::Image> picture;
  engine::ObjectPtr dimming;  // the centred style only
  engine::GroupPtr closeButton;
  engine::ObjectPtr closeImage, cover;  // the cover lies over the close image while it is locked
  std::shared_ptr<engine::Text> number;
  int lockLeft = 0;  // seconds until the close button can be used

  // Closes the pop-up (once; later calls do nothing).
  void remover();
  // Builds the close button, s by s, locked for `lockLeft` seconds; the caller places it.
  engine::GroupPtr createCloseButton(float s = 40);
  // One second of the lock has passed: the number goes down, and at 0 the close button shows.
  void updateNumber();
};

// Puts the pop-up on screen and returns it; null when the picture cannot be loaded or the link is
// missing or of no use (nothing is shown then, with a console line).
std::shared_ptr<PromoPopup> showPromoImage(const PromoImage& p);

// The newest pop-up on screen, or null.
std::shared_ptr<PromoPopup> promoPopup();
// Closes every pop-up without a trace (the end of a run).
void closePromoPopups();

}  // namespace glimora::promo
