// The category session: the screen the player is on while playing a category. It holds one
// question screen at a time (or the completed screen past the last word) and slides from one to
// the next. Which level comes next is decided from the stored score alone, so leaving and coming
// back always resumes at the first unsolved word of the current language.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/display.h"

namespace glimora {

class CategorySession : public engine::Group {
 public:
  std::string category;
  int currentWord = 1;     // the level on show
  std::string theWordKey;  // its word key (empty on the completed screen)
  engine::GroupPtr q;      // the screen on show
  engine::GroupPtr prev;   // the screen before the last move, while it slides out

  // Shows the screen for the stored score: the question screen of that level, or the completed
  // screen past the last word, sliding in from the right while the old one leaves to the left.
  void nextQuestion();
};

struct CategoryArgs {
  std::string category = "arcade";
};

// Opens a session: drops every pending named timer, switches the top bar to quiz mode, publishes
// nextQuestion in the options and shows the first screen. The caller places the session in mg as
// `cat` and slides it in.
std::shared_ptr<CategorySession> showCategory(const CategoryArgs& args);

// The 500 ms slide between two screens (ease-out-back). "left": the outgoing screen leaves to the
// left and the incoming one comes in from the right; "right" the other way round. The outgoing
// screen is removed when its movement ends, then `onComplete` runs (with no outgoing screen, when
// the incoming one has arrived). Either screen may be null.
void animateSlides(const engine::ObjectPtr& out, const engine::ObjectPtr& in, const std::string& direction,
                   const std::function<void()>& onComplete = {});

inline constexpr double kSlideMs = 500;

}  // namespace glimora
