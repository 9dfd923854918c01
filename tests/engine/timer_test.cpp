/*
 * Schedules callbacks through one-shot delayed calls and the named timer pool, moves the fixture's
 * clock with advance(), and checks what the callbacks recorded. The two ways of scheduling share
 * one firing order, but cancelling the pool leaves delayed calls alone. Callbacks capture locals
 * by reference, so those locals must outlive the advance() that fires them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace {

class Timers : public EngineFixture {};

TEST_F(Timers, NeverFireBeforeTheirDelay) {
  for (double delay : {0.0, 1.0, 16.0, 17.0, 40.0 * 5 + 800, 1000.0}) {
    // The checks below read firedAt as time since zero, so each delay needs a restarted clock.
    rt().reset();
    double firedAt = -1;
    engine::performWithDelay(delay, [&] { firedAt = now(); });
    advance(delay);
    ASSERT_GE(firedAt, 0) << "delay " << delay;
    EXPECT_GE(firedAt, delay) << "delay " << delay;
    EXPECT_LT(firedAt - delay, kFrameMs + 1e-6) << "delay " << delay;
  }
}

TEST_F(Timers, DelayedCallsSurviveCancellingThePool) {
  bool delayed = false, pooled = false;
  engine::performWithDelay(100, [&] { delayed = true; });
  engine::timerPool().add("pop", 100, [&] { pooled = true; });
  engine::timerPool().cancelAll();
  advance(200);
  EXPECT_TRUE(delayed);
  EXPECT_FALSE(pooled);
}

TEST_F(Timers, NamedPoolCancelsByNameByHandleOrAll) {
  auto& pool = engine::timerPool();
  std::vector<std::string> fired;
  pool.add("hint", 100, [&] { fired.push_back("hint1"); });
  pool.add("hint", 150, [&] { fired.push_back("hint2"); });
  const auto sound = pool.add("sound", 100, [&] { fired.push_back("sound"); });
  pool.add("pop", 100, [&] { fired.push_back("pop"); });
  EXPECT_EQ(pool.size(), 4u);
  EXPECT_TRUE(pool.cancel("hint"));  // every timer of that name
  EXPECT_TRUE(pool.cancel(sound));
  EXPECT_FALSE(pool.cancel(sound));  // already gone
  EXPECT_FALSE(pool.has("hint"));
  EXPECT_TRUE(pool.has("pop"));
  advance(200);
  EXPECT_EQ(fired, std::vector<std::string>{"pop"});
  EXPECT_EQ(pool.size(), 0u);
}

TEST_F(Timers, RepeatingTimerFiresItsIterationsAtItsInterval) {
  std::vector<double> at;
  engine::timerPool().add(
      "tick", 100, [&] { at.push_back(now()); }, 3);
  advance(1000);
  ASSERT_EQ(at.size(), 3u);
  // Due times count from the start, at 100, 200 and 300, so lateness must not add up from one
  // firing to the next.
  for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], 100.0 * static_cast<double>(i + 1), kFrameMs);
  EXPECT_FALSE(engine::timerPool().has("tick"));
}

TEST_F(Timers, ForeverTimerCancelsItselfFromItsOwnCallback) {
  int n = 0;
  // Declared before the lambda so that it can be captured by reference; add() has filled it in
  // before advance() first runs the callback.
  engine::TimerId id = 0;
  id = engine::timerPool().add(
      "blink", 50,
      [&] {
        if (++n == 4) engine::timerPool().cancel(id);
      },
      0);
  advance(2000);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(engine::timerPool().size(), 0u);
}

TEST_F(Timers, CancelAllFromACallbackStopsTimersDueInTheSamePass) {
  std::vector<std::string> fired;
  engine::timerPool().add("first", 100, [&] {
    // Both timers are due at 100, so the cancellation must also reach one that is already due.
    fired.push_back("first");
    engine::timerPool().cancelAll();
  });
  engine::timerPool().add("second", 100, [&] { fired.push_back("second"); });
  advance(200);
  EXPECT_EQ(fired, std::vector<std::string>{"first"});
}

TEST_F(Timers, TimerAddedDuringAPassWaitsForTheNextFrame) {
  double inner = -1;
  engine::performWithDelay(100, [&] { engine::performWithDelay(0, [&] { inner = now(); }); });
  advance(100);
  EXPECT_LT(inner, 0);  // not in the pass that added it
  advance(kFrameMs);
  EXPECT_NEAR(inner, 100 + kFrameMs, 1e-6);
}

TEST_F(Timers, FireInOrderOfTheirDueTime) {
  std::vector<int> order;
  // Added as 30, 10, 20 through both interfaces, so firing in order of insertion would give 3, 1,
  // 2.
  engine::performWithDelay(30, [&] { order.push_back(3); });
  engine::timerPool().add("a", 10, [&] { order.push_back(1); });
  engine::performWithDelay(20, [&] { order.push_back(2); });
  advance(50);  // all due within the first frames; earliest first
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
