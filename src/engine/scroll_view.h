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
  float scrollY() const;  // 0 at the top, negative when scrolled down
  void scrollTo(float y);
  float dragThreshold = 10;  // content units of vertical travel that make a drag
  // How far the content can scroll down (its height beyond the view's), >= 0.
  float maxScroll() const;
  bool isDragging() const { return dragging_; }

  // The view's own area, whatever its content.
  float width() const override { return w_; }
  float height() const override { return h_; }
  Bounds localBounds() const override { return {0, 0, w_, h_}; }

 private:
  bool onTouch(const TouchEvent& e);
  GroupPtr content_;
  float w_ = 0, h_ = 0;
  bool dragging_ = false;
  float dragStartScroll_ = 0, dragStartY_ = 0;
};

}  // namespace engine
