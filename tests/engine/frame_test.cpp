/*
 * Drives the runtime frame by frame and checks the order of its steps, when it draws, and how
 * timers and work from other threads get in. RecordingRenderer writes to the same log as the
 * callbacks of a test, so one vector shows the whole sequence. Idle frames are judged by the draw
 * counter and the log together.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/renderer.h"
#include "support/engine_fixture.h"

namespace {

struct RecordingRenderer : engine::Renderer {
  explicit RecordingRenderer(std::vector<std::string>& log) : log(log) {}
  void draw(const engine::Group&) override { log.push_back("draw"); }
  std::vector<std::string>& log;
};

class Frames : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    rt().setRenderer(&renderer);
  }
  void TearDown() override {
    // The runtime was given a pointer to a member of this fixture, so it is detached before the
    // base class tears down.
    rt().setRenderer(nullptr);
    EngineFixture::TearDown();
  }
  // Declared before the renderer, which holds a reference to it, so it is built first and
  // destroyed last.
  std::vector<std::string> log;
  RecordingRenderer renderer{log};
};

TEST_F(Frames, RunTheirStepsInTheFixedOrder) {
  auto r = engine::Rect::create(100, 100);
  r->x = 50;
  r->y = 50;
  r->addTouchListener([&](const engine::TouchEvent&) {
    log.push_back("input");
    return true;
  });
  stage()->insert(r);
  advance(kFrameMs);
  // Drops what the settling frame logged, so the list compared below holds one frame.
  log.clear();

  // Everything below falls due in the same frame; queued in the reverse of the expected order.
  engine::tweenTo(r, {.time = 0, .alpha = 0.5f, .onComplete = [&] { log.push_back("tween"); }});
  engine::performWithDelay(0, [&] { log.push_back("timer"); });
  rt().post([&] { log.push_back("posted"); });
  rt().queueKey({"A", "a"});
  rt().addKeyHandler([&](const engine::KeyEvent&) {
    log.push_back("key");
    return true;
  });
  rt().queueTouch({engine::TouchPhase::Began, 50, 50, 1});
  rt().frame(now() + kFrameMs);
  EXPECT_EQ(log, (std::vector<std::string>{"key", "input", "posted", "timer", "tween", "draw"}));
}

TEST_F(Frames, IdleScreenIsNotRedrawn) {
  stage()->insert(engine::Rect::create(10, 10));
  advance(100);
  const int drawn = rt().framesDrawn();
  log.clear();
  advance(1000);
  EXPECT_EQ(rt().framesDrawn(), drawn);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(rt().busy());
}

TEST_F(Frames, AnimationDrawsEveryFrameUntilItEnds) {
  auto r = engine::Rect::create(10, 10);
  stage()->insert(r);
  advance(kFrameMs);
  const int before = rt().framesDrawn();
  engine::tweenTo(r, {.time = 500, .x = 100.0f});
  EXPECT_TRUE(rt().busy());
  advance(500);
  // 500 ms at 60 frames a second is 30 draws; the next 500 ms add none, as the tween has ended.
  EXPECT_EQ(rt().framesDrawn() - before, 30);  // 60 per second
  advance(500);
  EXPECT_EQ(rt().framesDrawn() - before, 30);
}

TEST_F(Frames, TimerDueTellsTheLoopHowLongItMaySleep) {
  // A negative value means that no timer is waiting.
  EXPECT_LT(rt().msUntilNextTimer(), 0);
  engine::performWithDelay(250, [] {});
  advance(100);
  EXPECT_NEAR(rt().msUntilNextTimer(), 150, 1e-6);
}

TEST_F(Frames, WorkPostedFromAnotherThreadRunsOnTheNextFrame) {
  std::thread::id ranOn;
  int wakes = 0;
  rt().setWakeHandler([&] { ++wakes; });
  std::thread worker([&] { rt().post([&] { ranOn = std::this_thread::get_id(); }); });
  worker.join();
  // The handler refers to the local wakes, so it is taken out before the test returns.
  rt().setWakeHandler(nullptr);
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(ranOn, std::thread::id());  // not inside the worker
  frame();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(Frames, ResetForgetsEverything) {
  bool fired = false;
  stage()->insert(engine::Rect::create(10, 10));
  engine::performWithDelay(10, [&] { fired = true; });
  engine::timerPool().add("t", 10, [&] { fired = true; });
  // Stops short of the 10 ms both timers need, so they are still pending when reset runs.
  advance(5);
  rt().post([&] { fired = true; });
  rt().queueTouch({engine::TouchPhase::Began, 5, 5, 1});
  rt().reset();
  EXPECT_EQ(now(), 0);
  EXPECT_EQ(stage()->numChildren(), 0u);
  advance(100);
  EXPECT_FALSE(fired);
}

}  // namespace
