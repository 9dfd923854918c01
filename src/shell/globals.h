// The run's globals: screen metrics, device flags and display layers. Set by start-up
// (t_includes) and dropped by shutDown(), so a test can start the game again in the same process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"

namespace glimora {

inline constexpr float screenWidth = 320, sw = 320;
inline constexpr float screenHeight = 568, sh = 568;
inline constexpr float cx = 160, cy = 284;

extern bool isAndroid;
extern bool isIpad;
extern bool isTall;
extern std::vector<std::string> launchArgs;

// The main group: holds the main menu or the category session; `bar` lies in tg.
struct MainGroup : engine::Group {
  engine::GroupPtr bar;   // top bar (placed in tg)
  engine::GroupPtr main;  // main menu
  engine::GroupPtr cat;   // category session
};

extern engine::GroupPtr sg;  // screen layer: mg, and the open info panel as `sgInfo`
extern engine::GroupPtr pg;  // pop-up layer: the hint menu
extern engine::GroupPtr tg;  // top layer: the top bar
extern engine::GroupPtr sgInfo;
extern std::shared_ptr<MainGroup> mg;

// Tears every global down (options, db, propertyBag, texts, layers, timers).
void shutDown();

}  // namespace glimora
