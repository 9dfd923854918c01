/*
 * Flattens the scene graph into a JSON array by a depth-first walk: a group's own entry comes
 * before its children's, and siblings keep child order. Effective alpha travels down the recursion
 * as a running product, while bounds and touchability are asked of each object afresh.
 */
#include "engine/dump.h"

#include <cmath>

#include "engine/runtime.h"

namespace engine {

namespace {

double round2(double v) {
  return std::round(v * 100.0) / 100.0;
}

const char* kindName(Kind k) {
  switch (k) {
    case Kind::Group:
      return "group";
    case Kind::Image:
      return "image";
    case Kind::Text:
      return "text";
    case Kind::Rect:
      return "rect";
  }
  return "?";
}

// An object with isVisible false hides its whole subtree, but a merely transparent one is still
// listed, with alpha 0. Alpha is clamped at each level, so 2 under a parent at 0.5 gives 0.5, not
// 1.
void walk(const DisplayObject& o, float parentAlpha, nlohmann::ordered_json& out) {
  if (!o.isVisible) return;
  const float alpha = parentAlpha * std::clamp(o.alpha, 0.0f, 1.0f);
  const Bounds b = o.worldBounds();
  nlohmann::ordered_json j;
  j["kind"] = kindName(o.kind());
  if (!o.name.empty()) j["name"] = o.name;
  if (o.kind() == Kind::Text) j["text"] = static_cast<const Text&>(o).text();
  if (o.kind() == Kind::Image) j["image"] = static_cast<const Image&>(o).path();
  j["x"] = round2(b.xMin);
  j["y"] = round2(b.yMin);
  j["w"] = round2(b.width());
  j["h"] = round2(b.height());
  j["alpha"] = round2(alpha);
  j["touchable"] = takesTouches(o);
  out.push_back(std::move(j));
  if (o.kind() == Kind::Group)
    for (const auto& c : static_cast<const Group&>(o).children()) walk(*c, alpha, out);
}

}  // namespace

bool takesTouches(const DisplayObject& o) {
  return !o.touchListeners().empty() && o.worldVisible() && (o.worldAlpha() > 0 || o.isHitTestable);
}

// The stage gets no entry of its own; a hidden stage gives an empty "objects" array.
nlohmann::ordered_json dumpStage() {
  nlohmann::ordered_json objects = nlohmann::ordered_json::array();
  const GroupPtr stage = runtime().stage();
  if (stage->isVisible) {
    const float a = std::clamp(stage->alpha, 0.0f, 1.0f);
    for (const auto& c : stage->children()) walk(*c, a, objects);
  }
  return nlohmann::ordered_json{{"time", round2(runtime().now())}, {"objects", std::move(objects)}};
}

std::string dumpStageLine() {
  return dumpStage().dump();
}

}  // namespace engine
