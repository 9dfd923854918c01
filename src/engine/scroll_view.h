// A vertical scroll view: clips its content to its size, scrolls it by dragging, and can take a
// touch over from a child once the child hands it over (the child then gets "cancelled").
#pragma once

#include "engine/display.h"

namespace engine {

class ScrollView : public Group {
 public:
  static std::shared_ptr<ScrollView> create(float width, float height);
  // The scrolled content; insert rows here.
  const GroupPtr& content() const { return content_; }
  // A child calls this from its "moved" handler once the touch became a vertical drag.
  void takeOver(const TouchEvent& e);
  float scrollY() const;        // 0 at the top, negative when scrolled down
  void scrollTo(float y);
  float dragThreshold = 10;     // content units of vertical travel that make a drag

 private:
  GroupPtr content_;
  float w_ = 0, h_ = 0;
};

}  // namespace engine
