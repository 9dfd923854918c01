// The carousel of the maker's apps on the main menu: one coloured tile at a time with icon, name
// and an optional badge, cross-fading to the next every few seconds; a tap opens the app's link.
// The list comes from the carousel feed, fetched and cached by the feeds module ("mc.cfg").
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"

namespace glimora {

struct CarouselParams {
  std::optional<float> xPos{}, yPos{};  // centre of the tiles; the screen's centre, 400
  double aniSpeed = 300;                // cross-fade time, ms
  double carouselTime = 4000;           // time from one step to the next, ms
};

class Carousel : public engine::Group {
 public:
  std::vector<engine::GroupPtr> apps;  // the tiles, in the cycle's order
  std::vector<std::string> appIds;     // parallel to apps
  bool isFirst = true;
  int currentApp = 1;  // 1-based index of the tile on show
  engine::GroupPtr prevApp, nextApp;
  double aniSpeed = 300, carouselTime = 4000;
  // One step of the cycle.
  void showApp();
};

class CarouselContainer : public engine::Group {
 public:
  CarouselParams params;
  std::shared_ptr<Carousel> carousel;  // null while there is nothing to show
};

// Builds the (empty) container; the caller inserts it into its screen.
std::shared_ptr<CarouselContainer> createCarousel(const CarouselParams& p = {});
// The consumer set-up of the carousel feed: (re)builds the tiles and starts the cycle.
void showCarousel();
// One tile. An empty link opens the maker's site.
engine::GroupPtr createApp(const std::string& name, const std::string& link, const std::string& iconUrl,
                           std::optional<engine::Color> plateColor, const std::string& badgeText,
                           const std::string& appId);
// Rebuilds the carousel in the current language (registered in languageChangeFunctions).
void carouselFixer();

// The module's part of the run state: the most recent container, whether the next carousel is the
// first of the run, and the resume listener.
struct CarouselState {
  std::weak_ptr<CarouselContainer> container;
  bool firstCarousel = true;
  int resumeListener = 0;
  bool empty() const { return container.expired() && firstCarousel && resumeListener == 0; }
};
CarouselState& carouselState();

namespace promo {
void loadCarousel();
void unloadCarousel();
}  // namespace promo

}  // namespace glimora
