// Reading the stage as a test sees it: an object by its name, the texts on show.
#pragma once

#include <string>
#include <vector>

#include "engine/display.h"

namespace glimora::testing {

// Members rather than free functions, as the input helpers are, so that every fixture offers them
// under the same names.
class Scene {
 public:
  static engine::Group& asGroup(const engine::ObjectPtr& o) { return dynamic_cast<engine::Group&>(*o); }

  // Every text under `root` (trimmed of the padding that wrapped lines carry), front to back.
  static void texts(const engine::ObjectPtr& root, std::vector<std::string>& out) {
    if (!root || !root->isVisible) return;
    if (root->kind() == engine::Kind::Text) {
      std::string t = static_cast<engine::Text&>(*root).text();
      const auto a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
      if (a != std::string::npos) out.push_back(t.substr(a, b - a + 1));
    } else if (root->kind() == engine::Kind::Group) {
      for (const auto& c : static_cast<engine::Group&>(*root).children()) texts(c, out);
    }
  }

  // The first object of that name under `root` (itself included) that has not been removed.
  static engine::ObjectPtr findIn(const engine::ObjectPtr& root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name == name && !root->isRemoved()) return root;
    if (root->kind() == engine::Kind::Group)
      for (const auto& c : asGroup(root).children())
        if (auto f = findIn(c, name)) return f;
    return nullptr;
  }
};

}  // namespace glimora::testing
