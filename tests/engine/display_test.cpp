/*
 * Builds small trees of display objects and checks the bounds, order, ownership and inherited
 * state they report. World values depend on the ancestors, so several cases set properties on a
 * group and read the result from an object inside it. Bounds are compared through expectBounds
 * with a small tolerance. The text case also reads the font map itself to learn the expected
 * fallback.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/fonts.h"
#include "engine/resources.h"
#include "support/engine_fixture.h"

using engine::Bounds;
using engine::RefPoint;

namespace {

class Display : public EngineFixture {};

void expectBounds(const Bounds& b, float x0, float y0, float x1, float y1) {
  EXPECT_NEAR(b.xMin, x0, 1e-3);
  EXPECT_NEAR(b.yMin, y0, 1e-3);
  EXPECT_NEAR(b.xMax, x1, 1e-3);
  EXPECT_NEAR(b.yMax, y1, 1e-3);
}

TEST_F(Display, ReferencePointsPlaceTheObjectAroundItsPosition) {
  // The rows hold just the top left corner, as the size is fixed at 40 by 20. For Center the
  // corner is 100 - 40 / 2 = 80 and 100 - 20 / 2 = 90; for BottomRight it is 100 - 40 = 60 and 100
  // - 20 = 80.
  struct Case {
    RefPoint p;
    float x0, y0;
  } cases[] = {
      {RefPoint::TopLeft, 100, 100},   {RefPoint::TopCenter, 80, 100},   {RefPoint::TopRight, 60, 100},
      {RefPoint::CenterLeft, 100, 90}, {RefPoint::Center, 80, 90},       {RefPoint::CenterRight, 60, 90},
      {RefPoint::BottomLeft, 100, 80}, {RefPoint::BottomCenter, 80, 80}, {RefPoint::BottomRight, 60, 80}};
  for (const auto& c : cases) {
    auto r = engine::Rect::create(40, 20);
    r->setReferencePoint(c.p);
    r->x = 100;
    r->y = 100;
    stage()->insert(r);
    SCOPED_TRACE(static_cast<int>(c.p));
    expectBounds(r->worldBounds(), c.x0, c.y0, c.x0 + 40, c.y0 + 20);
  }
}

TEST_F(Display, NestedTransformsComposeIntoWorldBounds) {
  auto outer = engine::Group::create();
  outer->x = 100;
  outer->y = 50;
  outer->xScale = 2;
  stage()->insert(outer);
  auto inner = engine::Group::create();
  inner->rotation = 90;
  outer->insert(inner);
  auto r = engine::Rect::create(20, 10);
  r->setReferencePoint(RefPoint::TopLeft);
  inner->insert(r);
  // Turned a quarter clockwise: 10 wide, 20 high, to the left of the origin; then twice as wide.
  expectBounds(r->worldBounds(), 80, 50, 100, 70);
  expectBounds(outer->worldBounds(), 80, 50, 100, 70);
  float wx, wy;
  // The local corner (20, 0) turns to (0, 20), keeps x = 0 under the doubling, and moves by (100,
  // 50) to (100, 70).
  r->localToWorld(20, 0, wx, wy);
  EXPECT_NEAR(wx, 100, 1e-3);
  EXPECT_NEAR(wy, 70, 1e-3);
  float lx, ly;
  // The inverse has to undo move, scale and turn in that order, since an uneven scale cannot be
  // swapped with a turn.
  r->worldToLocal(wx, wy, lx, ly);
  EXPECT_NEAR(lx, 20, 1e-3);
  EXPECT_NEAR(ly, 0, 1e-3);
}

TEST_F(Display, SettingADisplayedSizeScalesThatAxisOnly) {
  auto r = engine::Rect::create(40, 20);
  // The size is reached through the scale: 100 / 40 = 2.5 for the width, and below 5 / 20 = 0.25
  // for the height.
  r->setDisplayWidth(100);
  EXPECT_FLOAT_EQ(r->xScale, 2.5f);
  EXPECT_FLOAT_EQ(r->yScale, 1.0f);
  EXPECT_FLOAT_EQ(r->contentWidth(), 100);
  r->setDisplayHeight(5);
  EXPECT_FLOAT_EQ(r->yScale, 0.25f);
  EXPECT_FLOAT_EQ(r->xScale, 2.5f);
}

TEST_F(Display, InsertingAtAnIndexAndMovingBetweenGroups) {
  auto a = engine::Group::create(), b = engine::Group::create();
  auto r1 = engine::Rect::create(1, 1), r2 = engine::Rect::create(1, 1), r3 = engine::Rect::create(1, 1);
  a->insert(r1);
  a->insert(r2);
  a->insert(0, r3);  // to the bottom
  EXPECT_EQ(a->child(0), r3);
  // r3 is already in a, so this reorders it: the count stays 3 and the last index is 2.
  a->insert(99, r3);  // clamped: back on top
  EXPECT_EQ(a->child(2), r3);
  b->insert(r1);  // moves
  EXPECT_EQ(a->numChildren(), 2u);
  EXPECT_EQ(r1->parent(), b.get());
  EXPECT_FALSE(r1->isRemoved());
  EXPECT_FALSE(a->remove(r1.get()));
  a->insert(a);  // refused: no cycles
  b->insert(a);
  a->insert(b);  // refused: b holds a
  EXPECT_EQ(a->numChildren(), 2u);
}

TEST_F(Display, RemovingAGroupRemovesEverythingInIt) {
  auto g = engine::Group::create();
  stage()->insert(g);
  auto inner = engine::Group::create();
  g->insert(inner);
  auto r = engine::Rect::create(1, 1);
  inner->insert(r);
  // With the local pointer dropped below, the tree holds the last strong reference to inner. g and
  // r stay held here so that they can still be asked after the removal.
  std::weak_ptr<engine::Group> weakInner = inner;
  inner.reset();
  g->removeSelf();
  EXPECT_TRUE(g->isRemoved());
  EXPECT_TRUE(r->isRemoved());
  // r outlives its parent here, so a parent pointer left in place would dangle.
  EXPECT_EQ(r->parent(), nullptr);
  EXPECT_TRUE(weakInner.expired());  // nothing keeps a removed screen alive
  EXPECT_EQ(stage()->numChildren(), 0u);
}

TEST_F(Display, EffectiveOpacityAndVisibilityFollowTheParents) {
  auto g = engine::Group::create();
  g->alpha = 0.5f;
  stage()->insert(g);
  auto r = engine::Rect::create(1, 1);
  r->alpha = 0.5f;
  g->insert(r);
  EXPECT_FLOAT_EQ(r->worldAlpha(), 0.25f);
  g->isVisible = false;
  EXPECT_FALSE(r->worldVisible());
  EXPECT_TRUE(r->isVisible);
}

TEST_F(Display, MissingImageIsNothing) {
  EXPECT_EQ(engine::Image::create("images/no-such-picture.png", 10, 10), nullptr);
  EXPECT_EQ(engine::Image::create("", 10, 10), nullptr);
}

TEST_F(Display, TextReportsItsSizeAndFallsBackForUnknownFonts) {
  auto t = engine::Text::create("Hello", "Helvetica", 20);
  EXPECT_GT(t->width(), 20);
  EXPECT_GT(t->height(), 15);
  const float w = t->width();
  t->setText("Hello, world");
  EXPECT_GT(t->width(), w);
  // An unknown font name falls back to the map's first font, never to nothing.
  std::ifstream map(engine::resourceDir() / "fonts" / "fonts.json");
  // ordered_json keeps the keys in file order. Plain json sorts them, and begin() would then give
  // the alphabetically first font instead of the map's first.
  const auto fonts = nlohmann::ordered_json::parse(map);
  ASSERT_FALSE(fonts.empty());
  EXPECT_EQ(engine::fonts::fileFor("No Such Font"), engine::fonts::fileFor(fonts.begin().key()));
  EXPECT_FALSE(engine::fonts::fileFor("No Such Font").empty());
  // Measured in content units, so twice the size is (about) twice the width.
  const auto big = engine::measureText("Hello", "Helvetica", 40);
  EXPECT_NEAR(big.width, 2 * w, 0.05 * 2 * w);
  EXPECT_EQ(engine::measureText("", "Helvetica", 20).width, 0);
}

}  // namespace
