/*
 * Sends simulated touches to the stage and compares the log of "name:phase" entries with the
 * expected route. A began event goes from the topmost object under the finger downwards until a
 * listener returns true; that object then owns the finger and receives its later phases wherever
 * it moves. The scroll view tests add a handover, in which a row passes its touch to the view, is
 * cancelled, and the view follows the finger from there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scroll_view.h"
#include "support/engine_fixture.h"

using engine::TouchEvent;
using engine::TouchPhase;

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new phase; the fallback covers values outside the enumeration.
const char* phaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Ended:
      return "ended";
    case TouchPhase::Cancelled:
      return "cancelled";
  }
  return "?";
}

class Touches : public EngineFixture {
 protected:
  // A 100 x 100 plate centred at (cx, cy) that logs "name:phase" and answers `consume`.
  std::shared_ptr<engine::Rect> plate(const std::string& name, float cx, float cy, bool consume,
                                      const engine::GroupPtr& parent = nullptr) {
    auto r = engine::Rect::create(100, 100);
    r->name = name;
    r->x = cx;
    r->y = cy;
    // The name and the answer are captured by copy because the listener runs after this call has
    // returned.
    r->addTouchListener([this, name, consume](const TouchEvent& e) {
      log.push_back(name + ":" + phaseName(e.phase));
      return consume;
    });
    (parent ? parent : stage())->insert(r);
    // Tests may ignore the result, since the parent keeps the plate alive.
    return r;
  }
  std::vector<std::string> log;
};

TEST_F(Touches, TopmostConsumerTakesTheTouchAndKeepsItsFocus) {
  plate("bottom", 100, 100, true);
  plate("top", 120, 120, true);
  // The plates cover 50 to 150 and 70 to 170 on both axes, so this point hits both and the later
  // insertion wins.
  down(110, 110);
  move(300, 500);  // far outside: still goes to the owner
  up(300, 500);
  EXPECT_EQ(log, (std::vector<std::string>{"top:began", "top:moved", "top:ended"}));
}

TEST_F(Touches, UnconsumedTouchPassesToTheObjectsBeneath) {
  plate("bottom", 100, 100, true);
  plate("middle", 100, 100, false);
  plate("top", 100, 100, false);
  plate("elsewhere", 260, 400, true);
  // Refusing the began event costs a plate the rest of the touch, so only the bottom one hears the
  // end.
  down(100, 100);
  up(100, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"top:began", "middle:began", "bottom:began", "bottom:ended"}));
}

TEST_F(Touches, AGroupHearsTouchesItsChildrenLetThrough) {
  auto g = engine::Group::create();
  stage()->insert(g);
  g->addTouchListener([this](const TouchEvent& e) {
    log.push_back(std::string("group:") + phaseName(e.phase));
    return true;
  });
  plate("child", 100, 100, false, g);
  tap(100, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"child:began", "group:began", "group:ended"}));
}

struct Visibility {
  const char* name;
  bool visible;
  float alpha;
  bool hitTestable;
  bool takesTouch;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const Visibility& v, std::ostream* os) {
  *os << v.name;
}

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class TouchVisibility : public Touches, public ::testing::WithParamInterface<Visibility> {};

TEST_P(TouchVisibility, DecidesWhetherTheCoverSwallowsTheTouch) {
  const auto& v = GetParam();
  plate("under", 100, 100, true);
  auto cover = plate("cover", 100, 100, true);
  cover->isVisible = v.visible;
  cover->alpha = v.alpha;
  cover->isHitTestable = v.hitTestable;
  // Both plates consume and lie in the same place, so exactly one entry is logged and it names the
  // winner.
  down(100, 100);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], v.takesTouch ? "cover:began" : "under:began");
  EXPECT_EQ(engine::takesTouches(*cover), v.takesTouch);
}

// Hit testability lets a fully transparent cover take touches but does not help an invisible one,
// and an alpha of 0.01 still counts as visible.
INSTANTIATE_TEST_SUITE_P(Covers, TouchVisibility,
                         ::testing::Values(Visibility{"opaque", true, 1.0f, false, true},
                                           Visibility{"transparent", true, 0.0f, false, false},
                                           Visibility{"transparentHitTestable", true, 0.0f, true, true},
                                           Visibility{"invisible", false, 1.0f, false, false},
                                           Visibility{"invisibleHitTestable", false, 1.0f, true, false},
                                           Visibility{"faint", true, 0.01f, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Touches, InvisibleParentHidesItsChildrenFromTouches) {
  auto g = engine::Group::create();
  stage()->insert(g);
  plate("under", 100, 100, true);
  plate("child", 100, 100, true, g);
  // Inserting the group again moves it above the plate added after it. Without this the plate
  // would cover the child and the test would pass even if the parent's visibility were ignored.
  stage()->insert(g);  // back on top
  g->isVisible = false;
  tap(100, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"under:began", "under:ended"}));
}

TEST_F(Touches, HitTestFollowsRotationAndScale) {
  auto r = plate("bar", 160, 284, true);  // 100 x 100 -> 200 x 20, then turned upright
  r->xScale = 2;
  r->yScale = 0.2f;
  r->rotation = 90;
  // The upright bar covers x 150 to 170 and y 184 to 384. This point at y 374 would miss the
  // unscaled plate, which ends at 334, so scale and rotation both matter.
  down(160, 284 + 90);  // inside the upright bar
  up(160, 284 + 90);
  down(160 + 90, 284);  // where the bar lay before turning
  EXPECT_EQ(log, (std::vector<std::string>{"bar:began", "bar:ended"}));
}

TEST_F(Touches, OwnerRemovedMidTouchGetsNothingMore) {
  auto r = plate("gone", 100, 100, true);
  down(100, 100);
  // The test still holds a pointer to the plate, so the silence must come from its removal and not
  // from its destruction.
  r->removeSelf();
  move(110, 110);
  up(110, 110);
  EXPECT_EQ(log, (std::vector<std::string>{"gone:began"}));
  EXPECT_EQ(rt().focus(1), nullptr);
}

TEST_F(Touches, TwoFingersHaveTheirOwnOwners) {
  plate("left", 60, 100, true);
  plate("right", 260, 100, true);
  down(60, 100, 1);
  down(260, 100, 2);
  up(60, 100, 2);  // finger 2 ends over the left plate: still the right one's
  up(260, 100, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"left:began", "right:began", "right:ended", "left:ended"}));
}

// ------------------------------------------------------------------ scroll view

class Scrolling : public Touches {
 protected:
  void SetUp() override {
    Touches::SetUp();
    view = engine::ScrollView::create(200, 200);
    view->x = 60;
    view->y = 100;
    stage()->insert(view);
    // Ten 50-unit rows; each hands a vertical drag over to the view.
    for (int i = 0; i < 10; ++i) {
      auto row = engine::Rect::create(200, 50);
      // Rectangles are placed by their centre unless told otherwise. With the top left corner as
      // reference, row i covers screen y from 100 + 50i to 150 + 50i before scrolling.
      row->setReferencePoint(engine::RefPoint::TopLeft);
      row->y = 50.0f * static_cast<float>(i);
      const std::string name = "row" + std::to_string(i);
      row->addTouchListener([this, name](const TouchEvent& e) {
        log.push_back(name + ":" + phaseName(e.phase));
        // The distance is taken from the start of the touch and not from the last move, so a slow
        // drag also gets past the threshold.
        if (e.phase == TouchPhase::Moved && std::abs(e.y - e.yStart) > view->dragThreshold) view->takeOver(e);
        return true;
      });
      view->content()->insert(row);
    }
  }
  std::shared_ptr<engine::ScrollView> view;
};

TEST_F(Scrolling, ADragTakenOverCancelsTheRowAndScrollsWithTheFinger) {
  down(100, 180);  // row 1
  move(100, 175);  // within the threshold: still the row's
  move(100, 150);  // a drag: the view takes over
  move(100, 120);
  up(100, 120);
  // The second moved entry is the event in which the row hands over; the move to 120 goes to the
  // view alone.
  EXPECT_EQ(log, (std::vector<std::string>{"row1:began", "row1:moved", "row1:moved", "row1:cancelled"}));
  // The offset is 120 - 180 = -60, so the distance covered before the handover counts too.
  EXPECT_FLOAT_EQ(view->scrollY(), -60.0f);
  EXPECT_FALSE(view->isDragging());
}

TEST_F(Scrolling, ADragOverSeveralFramesScrollsByItsLength) {
  drag(100, 280, 100, 180);
  EXPECT_FLOAT_EQ(view->scrollY(), -100.0f);
  // Only the ends of the log are checked, which keeps the test independent of how many moves
  // drag() sends.
  EXPECT_EQ(log.front(), "row3:began");
  EXPECT_EQ(log.back(), "row3:cancelled");
}

TEST_F(Scrolling, ATapStaysWithTheRow) {
  tap(100, 180);
  EXPECT_EQ(log, (std::vector<std::string>{"row1:began", "row1:ended"}));
  EXPECT_EQ(view->scrollY(), 0.0f);
}

TEST_F(Scrolling, ScrollingStopsAtBothEnds) {
  down(100, 280);
  move(100, 100);
  // The furthest offset is 200 - 10 * 50 = -300, although the finger has travelled 1180 units
  // upwards.
  move(100, -900);  // far past the end: 500 of rows in a 200 view
  EXPECT_FLOAT_EQ(view->scrollY(), -300.0f);
  move(100, 900);
  EXPECT_FLOAT_EQ(view->scrollY(), 0.0f);
  up(100, 900);
}

TEST_F(Scrolling, RowsScrolledOutOfTheViewTakeNoTouches) {
  plate("below", 160, 350, true);  // under the view's lower edge (view ends at y 300)
  view->scrollTo(-100);            // row 6 now lies at 300..350 on screen, clipped away
  down(160, 320);
  EXPECT_EQ(log, (std::vector<std::string>{"below:began"}));
}

TEST_F(Scrolling, EmptyPartsOfTheViewDragToo) {
  view->content()->removeAll();
  auto row = engine::Rect::create(200, 400);
  row->setReferencePoint(engine::RefPoint::TopLeft);
  // 400 units of content in a 200 view leave 200 to scroll, so the 50 unit drag below is not cut
  // short.
  view->content()->insert(row);  // a long row without a listener
  down(100, 250);
  move(100, 245);
  EXPECT_EQ(view->scrollY(), 0.0f);  // under the threshold
  move(100, 200);
  EXPECT_FLOAT_EQ(view->scrollY(), -50.0f);
  up(100, 200);
}

}  // namespace
