// The more-apps button (the icon of one of the maker's apps with a short caption) and the
// full-screen, scrolling list of the maker's apps that it opens. Everything shown comes from the
// more-apps feed, fetched and cached by the list flow of the feeds module ("m.cfg").
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/display.h"
#include "engine/scroll_view.h"

namespace glimora {

struct MoreAppsButtonParams {
  std::string image = "t_moreapps/img/moreappsicon.png";  // background image
  float xWidth = 70, yHeight = 80;                        // size of the background image
  std::optional<float> xPos{}, yPos{};                    // anchor position; screen width - 2, screen height
  engine::RefPoint refPoint = engine::RefPoint::BottomRight;
  float ipadScale = 0.5f;     // on iPads (not on Android devices)
  std::string aniType = "y";  // "alpha": fade in only; else slide up from below the screen and fade in
  double aniSpeed = 500, aniDelay = 0;
};

class MoreAppsButton : public engine::Group {
 public:
  MoreAppsButtonParams params;
  engine::GroupPtr inner;  // the background, the icon and the caption; anchored at refPoint
  engine::GroupPtr iconHolder;
  engine::GroupPtr caption;  // the caption over its shadow
  std::string featured;      // the app whose icon shows; "none" when the feed lists none
  bool setUp = false;        // invisible and dead to touches until the first set-up
  float bgX = 0, bgY = 0;    // the background's centre in the inner group
};

// Builds the button; the caller places the container in its screen. It stays invisible until the
// feed's data are set up.
std::shared_ptr<MoreAppsButton> createMoreAppsButton(const MoreAppsButtonParams& p = {});
// The consumer set-up the list flow calls when feed data are ready.
void setUpMoreAppsButton();

class MoreAppsScreen : public engine::Group {
 public:
  std::shared_ptr<engine::ScrollView> scroll;
  engine::ObjectPtr blocker;  // the invisible layer that swallows all touches while it is open
  engine::GroupPtr banner;    // null without a banner
  std::vector<engine::GroupPtr> tiles;
  std::vector<std::string> tileIds;
  // Closes the screen (close button, every link touch).
  void removeMe();
};

// Opens the screen from the current feed data; null when there is nothing to show.
std::shared_ptr<MoreAppsScreen> openMoreAppsMenu();
// The open screen, or null.
std::shared_ptr<MoreAppsScreen> openMoreAppsScreen();

// The shared touch handler of the banner and the app tiles: sinks the tile, hands a drag of more
// than 16 units over to the scroll view, and on release closes the screen and opens the link.
bool openLink(const engine::TouchEvent& e);

// The Android text conversion: every character above Latin-1 is dropped (the Android fonts of the
// screen have no others). Other devices get the text unchanged. The result is UTF-8 again.
std::string latin1Text(std::string_view text);
// The conversion's bytes: one byte per kept character (Latin-1), whatever the device.
std::string latin1Bytes(std::string_view text);

// The module's part of the run state: the most recent button, the open screen, whether the next
// button is the first of the run, and the resume listener.
struct MoreAppsState {
  std::weak_ptr<MoreAppsButton> button;
  std::weak_ptr<MoreAppsScreen> screen;
  bool firstButton = true;
  int resumeListener = 0;
  bool empty() const { return button.expired() && screen.expired() && firstButton && resumeListener == 0; }
};
MoreAppsState& moreAppsState();

namespace promo {
// The unit's start-up: the feed's consumer and the resume listener. unloadMoreApps undoes it.
void loadMoreApps();
void unloadMoreApps();
}  // namespace promo

}  // namespace glimora
