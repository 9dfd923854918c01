/*
 * Scrolls a content group by moving its y between -maxScroll() and 0 inside a clipped view. Drags
 * come either from the view's own touches or through takeOver(), which moves a child's touch here;
 * later moves then reach onTouch() and continue from the same start values.
 */
#include "engine/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/internal.h"
#include "engine/runtime.h"

namespace engine {

std::shared_ptr<ScrollView> ScrollView::create(float width, float height) {
  auto v = std::make_shared<ScrollView>();
  v->w_ = width;
  v->h_ = height;
  v->clips = true;
  v->clipRect = {0, 0, width, height};
  v->content_ = Group::create();
  v->insert(v->content_);
  // The view takes touches on its whole area, even where no row lies.
  v->isHitTestable = true;
  // The view owns this listener, so capturing a shared_ptr would make a cycle and the view would
  // never be freed.
  std::weak_ptr<ScrollView> weak = v;
  v->addTouchListener([weak](const TouchEvent& e) {
    auto self = weak.lock();
    return self && self->onTouch(e);
  });
  return v;
}

float ScrollView::scrollY() const {
  return content_ ? content_->y : 0;
}

float ScrollView::maxScroll() const {
  if (!content_) return 0;
  const Bounds b = content_->childBounds();
  // With a 500 high view and content ending at 800 this gives 300, so y may run from -300 to 0;
  // shorter content gives 0 and stays put.
  return std::max(0.0f, b.yMax - h_);
}

void ScrollView::scrollTo(float y) {
  if (!content_) return;
  content_->y = std::clamp(y, -maxScroll(), 0.0f);
  detail::markDirty();
}

void ScrollView::takeOver(const TouchEvent& e) {
  // Follow the finger from where the touch began, so the travel before the hand-over counts.
  dragging_ = true;
  dragStartScroll_ = scrollY();
  dragStartY_ = e.yStart;
  runtime().takeFocus(e.id, this, e);
  scrollTo(dragStartScroll_ + (e.y - dragStartY_));
}

bool ScrollView::onTouch(const TouchEvent& e) {
  switch (e.phase) {
    case TouchPhase::Began:
      dragging_ = false;
      dragStartScroll_ = scrollY();
      dragStartY_ = e.y;
      return true;
    case TouchPhase::Moved:
      // Once set, the drag lasts until the touch ends, even if the finger returns to its start.
      if (!dragging_ && std::fabs(e.y - dragStartY_) > dragThreshold) dragging_ = true;
      if (dragging_) scrollTo(dragStartScroll_ + (e.y - dragStartY_));
      return true;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      dragging_ = false;
      return true;
  }
  return true;
}

}  // namespace engine
