// What is on screen, as data: {"time": ms, "objects": [...]} listing every visible object from back
// to front with kind, name, text, image, world bounds (x, y, w, h in content units), effective
// alpha and whether it takes touches. Scripts and tests read it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/display.h"

namespace engine {

nlohmann::ordered_json dumpStage();
// The same as one line of JSON.
std::string dumpStageLine();
// Whether `o` would take a touch now (listens, visible, opaque or hit-testable).
bool takesTouches(const DisplayObject& o);

}  // namespace engine
