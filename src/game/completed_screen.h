// The screen past the last word of a category: congratulations, a link to the maker's other
// games and a restart from word 1.
#pragma once

#include <memory>
#include <string>

#include "engine/display.h"

namespace glimora {

class CategorySession;

struct CompletedArgs {
  std::string category = "medium";
  std::weak_ptr<CategorySession> parentG;  // the session that holds the screen
};

class CompletedGroup : public engine::Group {
 public:
  std::string category;
  std::weak_ptr<CategorySession> parentG;
  engine::GroupPtr linkButton;  // absent where the build has no link for it
  engine::GroupPtr restartButton;
  bool restarted = false;  // the restart button works once

  // Back to word 1: the score is forced down to 1; the completed score stays as it is, so every
  // replayed word counts as solved before.
  void resetCategory();
  // What the restart button does on release; false once it has done it.
  bool restart();
  void openLink();
};

std::shared_ptr<CompletedGroup> newCompletedGroup(const CompletedArgs& args);

}  // namespace glimora
