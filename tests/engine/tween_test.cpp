/*
 * Starts tweens on rectangles, advances the simulated clock and reads the properties back part way
 * and at the end. A tween captures its starting values when its delay is over, writes the exact
 * target in its last step and then calls onComplete once. Cancelling it, or removing or destroying
 * its object, ends it without that call.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using engine::Easing;

namespace {

class Tweens : public EngineFixture {
 protected:
  // A new box starts with x 0, alpha 1 and scale 1, which the expected values below rely on.
  std::shared_ptr<engine::Rect> box() {
    auto r = engine::Rect::create(10, 10);
    stage()->insert(r);
    return r;
  }
};

TEST_F(Tweens, MovesAlongTheCurveAndCompletesOnceOnTarget) {
  auto r = box();
  int done = 0;
  engine::tweenTo(
      r, {.time = 400, .easing = Easing::InQuad, .x = 100.0f, .alpha = 0.0f, .onComplete = [&] { ++done; }});
  advance(200);
  // Half of the time gives 0.5 * 0.5 = 0.25 of the way, so x is 25 and alpha is 1 - 0.25 = 0.75.
  EXPECT_NEAR(r->x, 25.0f, 0.01f);  // inQuad at half time
  EXPECT_NEAR(r->alpha, 0.75f, 0.01f);
  EXPECT_EQ(done, 0);
  advance(200);
  EXPECT_EQ(r->x, 100.0f);
  EXPECT_EQ(r->alpha, 0.0f);
  EXPECT_EQ(done, 1);
  advance(500);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(engine::activeTweenCount(), 0u);
}

TEST_F(Tweens, DelayedTweenStartsFromTheValuesAtTheEndOfTheDelay) {
  auto r = box();
  engine::tweenTo(r, {.time = 100, .delay = 300, .x = 50.0f});
  advance(200);
  EXPECT_EQ(r->x, 0.0f);
  r->x = 40;  // moved by someone else during the delay
  advance(100 + 50);
  // Half way from 40 to 50; a start captured when the tween was created would give 25.
  EXPECT_NEAR(r->x, 45.0f, 0.01f);
  advance(50);
  EXPECT_EQ(r->x, 50.0f);
}

TEST_F(Tweens, TweenFromSetsTheStartAtOnceAndReturnsToTheCurrentValues) {
  auto r = box();
  r->y = 200;
  engine::tweenFrom(r, {.time = 100, .y = -50.0f, .xScale = 3.0f});
  EXPECT_EQ(r->y, -50.0f);
  EXPECT_EQ(r->xScale, 3.0f);
  advance(100);
  EXPECT_EQ(r->y, 200.0f);
  EXPECT_EQ(r->xScale, 1.0f);
}

TEST_F(Tweens, CancelledTweensStopWhereTheyAreWithoutCompletion) {
  auto a = box(), b = box();
  bool aDone = false, bDone = false;
  const auto ida = engine::tweenTo(a, {.time = 100, .x = 100.0f, .onComplete = [&] { aDone = true; }});
  engine::tweenTo(b, {.time = 100, .x = 100.0f, .onComplete = [&] { bDone = true; }});
  engine::tweenTo(b, {.time = 100, .rotation = 90.0f});
  advance(50);
  engine::cancelTween(ida);
  engine::cancelTweens(b.get());
  // Taken after cancelling, half way through, so a tween still running would change these values.
  const float ax = a->x, bx = b->x, br = b->rotation;
  advance(200);
  EXPECT_EQ(a->x, ax);
  EXPECT_EQ(b->x, bx);
  EXPECT_EQ(b->rotation, br);
  EXPECT_FALSE(aDone);
  EXPECT_FALSE(bDone);
}

TEST_F(Tweens, CancellingOneObjectLeavesOthersRunning) {
  auto a = box(), b = box();
  engine::tweenTo(a, {.time = 100, .x = 100.0f});
  engine::tweenTo(b, {.time = 100, .x = 100.0f});
  engine::cancelTweens(a.get());
  advance(100);
  EXPECT_EQ(a->x, 0.0f);
  EXPECT_EQ(b->x, 100.0f);
}

TEST_F(Tweens, TweenOfARemovedObjectEndsSilently) {
  auto group = engine::Group::create();
  stage()->insert(group);
  auto r = engine::Rect::create(10, 10);
  group->insert(r);
  bool done = false;
  engine::tweenTo(r, {.time = 100, .x = 100.0f, .onComplete = [&] { done = true; }});
  advance(50);
  // The tweened object is not removed directly, so the tween has to notice that its parent has
  // gone.
  group->removeSelf();  // the parent goes; the child with it
  const float x = r->x;
  advance(100);
  EXPECT_FALSE(done);
  EXPECT_EQ(r->x, x);
  EXPECT_EQ(engine::activeTweenCount(), 0u);
}

TEST_F(Tweens, TweenOfADestroyedObjectEndsSilently) {
  bool done = false;
  {
    auto r = box();
    engine::tweenTo(r, {.time = 100, .x = 100.0f, .onComplete = [&] { done = true; }});
    // The stage gives up its share here and the closing brace drops the last one, so the tween
    // itself must not keep the object alive.
    r->removeSelf();
  }  // the last owner let go
  advance(200);
  EXPECT_FALSE(done);
}

TEST_F(Tweens, TweenStartedFromACompletionWaitsForTheNextFrame) {
  auto r = box();
  double chainedStart = -1;
  // With a time of 0 this completes in the first pass. A chained tween run in that same pass would
  // already have set x to 20 at the first check.
  engine::tweenTo(r, {.time = 0, .x = 10.0f, .onComplete = [&] {
                        chainedStart = now();
                        engine::tweenTo(r, {.time = 0, .x = 20.0f});
                      }});
  advance(kFrameMs);
  EXPECT_EQ(r->x, 10.0f);  // the chained tween has not run in the same pass
  advance(kFrameMs);
  EXPECT_EQ(r->x, 20.0f);
  EXPECT_GE(chainedStart, 0);
}

}  // namespace
