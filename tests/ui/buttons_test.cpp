// Press feedback, pops, the touch plates, the loading overlay and status messages, played
// through the engine's touch dispatch under the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ui/t_general.h"
#include "ui/ui_fixture.h"

namespace {

class ButtonsTest : public UiFixture {
 protected:
  engine::GroupPtr placeButton(bool rePressable) {
    auto b = glimora::createButton({.txt = "go",
                                    .func = [this] { ++fired; },
                                    .rePressable = rePressable,
                                    .xWholeScaler = 0.4f,
                                    .yWholeScaler = 0.4f});
    b->x = 100;
    b->y = 300;
    engine::runtime().stage()->insert(b);
    return b;
  }
  int fired = 0;
};

TEST_F(ButtonsTest, NonRePressableButtonFiresOnceAndThenStaysPut) {
  auto b = placeButton(false);
  auto [x, y] = centreOf(*b);
  down(x, y);
  EXPECT_FLOAT_EQ(b->y, 302);  // sinks by 2 while pressed
  EXPECT_EQ(fired, 0);
  up(x, y);
  EXPECT_FLOAT_EQ(b->y, 300);
  EXPECT_EQ(fired, 1);
  down(x, y);
  EXPECT_FLOAT_EQ(b->y, 300);  // a fired button does not even move
  up(x, y);
  EXPECT_EQ(fired, 1);
  ASSERT_TRUE(glimora::pressState(b.get()));
  EXPECT_TRUE(glimora::pressState(b.get())->pressed);
}

TEST_F(ButtonsTest, MovedOrCancelledTouchReturnsToRestWithoutFiring) {
  for (auto phase : {engine::TouchPhase::Moved, engine::TouchPhase::Cancelled}) {
    auto b = placeButton(false);
    auto [x, y] = centreOf(*b);
    down(x, y);
    EXPECT_FLOAT_EQ(b->y, 302);
    touch(phase, x, y);
    EXPECT_FLOAT_EQ(b->y, 300);
    if (phase == engine::TouchPhase::Moved) touch(engine::TouchPhase::Cancelled, x, y);
    EXPECT_EQ(fired, 0);
    b->removeSelf();
  }
}

// A control that consumes its touch keeps it to the end, wherever the finger goes.
TEST_F(ButtonsTest, FiresOnlyWhenTheFingerLiftsOverTheControl) {
  auto tile = engine::Rect::create(44, 44);
  tile->x = 100;
  tile->y = 300;
  tile->addTouchListener([this](const engine::TouchEvent& e) {
    return glimora::touchPop(
        e, 2, [this] { ++fired; }, true);
  });
  engine::runtime().stage()->insert(tile);
  down(100, 300);
  touch(engine::TouchPhase::Moved, 100, 450);
  EXPECT_FLOAT_EQ(tile->y, 300);
  up(100, 450);  // slid off: changed its mind
  EXPECT_EQ(fired, 0);
  EXPECT_FLOAT_EQ(tile->y, 300);
  down(100, 300);
  touch(engine::TouchPhase::Moved, 100, 450);
  touch(engine::TouchPhase::Moved, 105, 300);
  up(105, 300);  // slid off and came back
  EXPECT_EQ(fired, 1);
}

TEST_F(ButtonsTest, RePressableButtonFiresOnEveryLift) {
  auto b = placeButton(true);
  auto [x, y] = centreOf(*b);
  for (int i = 0; i < 3; ++i) tap(x, y);
  EXPECT_EQ(fired, 3);
  EXPECT_FLOAT_EQ(b->y, 300);
}

TEST_F(ButtonsTest, ButtonOverATouchSwallowingPlateStillFires) {
  // Pop-up panels put their buttons over a plate that swallows every touch. The button leaves
  // the touch to what lies beneath, yet the lift must still reach the button.
  auto plate = engine::Rect::create(320, 568);
  plate->setReferencePoint(engine::RefPoint::TopLeft);
  plate->alpha = 0;
  plate->isHitTestable = true;
  std::vector<engine::TouchPhase> beneath;
  plate->addTouchListener([&](const engine::TouchEvent& e) {
    beneath.push_back(e.phase);
    return true;
  });
  engine::runtime().stage()->insert(plate);
  auto b = placeButton(false);
  auto [x, y] = centreOf(*b);
  down(x, y);
  EXPECT_FLOAT_EQ(b->y, 302);
  up(x, y);
  EXPECT_FLOAT_EQ(b->y, 300);
  EXPECT_EQ(fired, 1);
  // The plate saw the touch begin: the button did not consume it.
  EXPECT_EQ(beneath, std::vector<engine::TouchPhase>{engine::TouchPhase::Began});

  // Once fired, the button ignores touches and the plate has them whole.
  tap(x, y);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(beneath.size(), 3u);
}

TEST_F(ButtonsTest, PressStateDoesNotLeakToANewObject) {
  // A fired object's memory must not carry over to whatever is built after it.
  for (int round = 0; round < 3; ++round) {
    auto b = placeButton(false);
    auto [x, y] = centreOf(*b);
    tap(x, y);
    EXPECT_EQ(fired, round + 1);
    b->removeSelf();
  }
}

TEST_F(ButtonsTest, TextButtonIsCentredAndHalfFaded) {
  auto b = glimora::createTextButton({.txt = "Later", .func = [this] { ++fired; }});
  b->x = 160;
  b->y = 400;
  engine::runtime().stage()->insert(b);
  auto [x, y] = centreOf(*b);
  EXPECT_NEAR(x, 160, 0.5);
  EXPECT_NEAR(y, 400, 0.5);
  EXPECT_FLOAT_EQ(b->alpha, 0.6f);
  tap(x, y);
  EXPECT_EQ(fired, 1);
}

TEST_F(ButtonsTest, PopEffectOnlyForObjectsThatStillExist) {
  auto stage = engine::runtime().stage();
  auto kept = engine::Rect::create(40, 40);
  auto gone = engine::Rect::create(40, 40);
  stage->insert(kept);
  stage->insert(gone);
  glimora::popEffect(kept, 300);
  glimora::popEffect(gone, 300);
  gone->removeSelf();
  advance(200);
  EXPECT_FLOAT_EQ(kept->xScale, 1);  // still waiting
  advance(120);
  EXPECT_LT(kept->xScale, 0.9f);  // popping from 0.2
  EXPECT_FLOAT_EQ(gone->xScale, 1);
  advance(900);
  EXPECT_FLOAT_EQ(kept->xScale, 1);
  EXPECT_FLOAT_EQ(kept->yScale, 1);
  EXPECT_EQ(engine::activeTweenCount(), 0u);

  // Cancelling the timer pool drops pops still pending.
  glimora::popEffect(kept, 300);
  engine::timerPool().cancelAll();
  advance(400);
  EXPECT_FLOAT_EQ(kept->xScale, 1);
  EXPECT_EQ(engine::activeTweenCount(), 0u);
}

TEST_F(ButtonsTest, PlatesAndTheTouchLockSwallowTouches) {
  auto b = placeButton(true);
  auto [x, y] = centreOf(*b);
  auto plate = glimora::createTouchCancelPlate();
  engine::runtime().stage()->insert(plate);
  tap(x, y);
  EXPECT_EQ(fired, 0);  // invisible, yet it takes the touch
  plate->removeSelf();

  glimora::touch.deactivate();
  glimora::touch.deactivate();  // replaces, never stacks
  tap(x, y);
  EXPECT_EQ(fired, 0);
  glimora::touch.activate();
  tap(x, y);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(engine::runtime().stage()->numChildren(), 1u);
}

TEST_F(ButtonsTest, AnimateAlphaFadesBetweenTheGivenValues) {
  auto r = engine::Rect::create(10, 10);
  engine::runtime().stage()->insert(r);
  glimora::animateAlpha(r, 300, 0.5f, 1.0f);
  EXPECT_FLOAT_EQ(r->alpha, 1.0f);
  advance(320);
  EXPECT_FLOAT_EQ(r->alpha, 0.5f);
}

// ---------------------------------------------------------------- loader and status messages

class OverlaysTest : public UiFixture {
 protected:
  size_t onStage(const engine::GroupPtr& g) {
    size_t n = 0;
    for (const auto& c : engine::runtime().stage()->children()) n += c == g;
    return n;
  }
};

TEST_F(OverlaysTest, LoaderFadesInAndHidesOnTap) {
  int taps = 0;
  glimora::loader.show({.onTap = [&] { ++taps; }, .hideOnTap = true});
  auto group = glimora::loader.group;
  ASSERT_NE(group, nullptr);
  ASSERT_NE(glimora::loader.text, nullptr);
  EXPECT_EQ(glimora::loader.text->text(), " Loading... ");
  advance(120);
  EXPECT_FLOAT_EQ(group->alpha, 1);

  tap(20, 20);  // anywhere on the plate
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(glimora::loader.isHiding);
  advance(150);
  EXPECT_TRUE(group->isRemoved());
  EXPECT_FALSE(glimora::loader.isHiding);
  EXPECT_EQ(glimora::loader.group, nullptr);
}

TEST_F(OverlaysTest, LoaderReplacesItselfAndHideWithNothingOnShowDoesNothing) {
  glimora::loader.hide();
  EXPECT_FALSE(glimora::loader.isHiding);
  glimora::loader.show({.showText = false});
  auto first = glimora::loader.group;
  EXPECT_EQ(glimora::loader.text, nullptr);
  glimora::loader.show();
  EXPECT_TRUE(first->isRemoved());
  EXPECT_EQ(onStage(glimora::loader.group), 1u);
  // Hidden and shown again before the fade ends: the new overlay stays.
  glimora::loader.hide();
  glimora::loader.show();
  auto fresh = glimora::loader.group;
  advance(300);
  EXPECT_FALSE(fresh->isRemoved());
  EXPECT_FALSE(glimora::loader.isHiding);
  glimora::loader.hide();
  advance(150);
  EXPECT_TRUE(fresh->isRemoved());
}

TEST_F(OverlaysTest, SpinnerTurnsFortyTimesAMinute) {
  glimora::loader.show();
  auto spinner = glimora::loader.graphic;
  if (!spinner) GTEST_SKIP() << "no spinner picture in this checkout";
  advance(1500);
  EXPECT_NEAR(spinner->rotation, 360, 2);
}

TEST_F(OverlaysTest, OnlyTheNewestStatusMessageIsOnShow) {
  EXPECT_FALSE(glimora::showStatus(""));
  ASSERT_TRUE(glimora::showStatus("first"));
  auto first = glimora::statusOnShow();
  ASSERT_TRUE(glimora::showStatus("second"));
  auto second = glimora::statusOnShow();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->isRemoved());
  EXPECT_EQ(onStage(second), 1u);

  // 500 ms in, 2500 ms on show, 500 ms out.
  advance(520);
  EXPECT_FLOAT_EQ(second->alpha, 1);
  advance(2500);
  EXPECT_FALSE(second->isRemoved());
  advance(520);
  EXPECT_TRUE(second->isRemoved());
  EXPECT_EQ(glimora::statusOnShow(), nullptr);
}

TEST_F(OverlaysTest, TappingAStatusMessageRemovesItAtOnce) {
  ASSERT_TRUE(glimora::showStatus("tap me", 160.0f, 200.0f));
  auto s = glimora::statusOnShow();
  advance(520);
  auto [x, y] = centreOf(*s);
  EXPECT_NEAR(x, 160, 0.5);
  EXPECT_NEAR(y, 200, 0.5);
  down(x, y);
  EXPECT_TRUE(s->isRemoved());
  EXPECT_EQ(glimora::statusOnShow(), nullptr);
  up(x, y);
}

TEST_F(OverlaysTest, LongStatusWrapsAndIsNoTallerThanItsLines) {
  const std::string text = "Could not reach the server, please check your connection and try again later";
  ASSERT_TRUE(glimora::showStatus(text));
  auto s = glimora::statusOnShow();
  // Fitted at 70 % of the screen width in the app font at size 18.
  auto expected = glimora::wrapLines(" " + text + " ", std::floor(0.7f * 320), [](const std::string& l) {
    return engine::measureText(l, "Curse Casual JVE", 18).width;
  });
  size_t shown = 0;
  float captionHeight = 0;
  for (const auto& c : s->children()) {
    if (!c->isVisible) continue;
    ++shown;
    captionHeight = c->height();
  }
  EXPECT_GE(shown, 2u);
  EXPECT_EQ(shown, static_cast<size_t>(std::count_if(expected.begin(), expected.end(), [](const auto& l) {
              return l.lastOfParagraph || (!l.text.empty() && l.text != " ");
            })));
  EXPECT_LE(s->contentHeight(), 36.0f * static_cast<float>(shown - 1) + captionHeight + 0.5f);
  EXPECT_LE(s->contentWidth(), std::floor(0.9f * 320) + 0.01f);  // the capitals are squeezed in
}

}  // namespace

// makePressable, the feedback every control uses: sinking, the lift over or off the control, a
// control switched off meanwhile, and a look drawn by the control itself instead of moving it.
TEST_F(ButtonsTest, MakePressableAcrossLiftsAndSwitches) {
  struct Case {
    const char* name;
    bool enabledAtDown, enabledAtUp;
    bool liftOver;
    bool movesControl;
    float sunkY;  // while the finger is down
    int fired;
  } cases[] = {
      {"lift over", true, true, true, true, 304, 1},
      {"lift elsewhere", true, true, false, true, 304, 0},
      {"switched off before the press", false, false, true, true, 300, 0},
      {"switched off while pressed", true, false, true, true, 304, 0},
      {"switched on while pressed", false, true, true, true, 300, 1},
      {"drawn by the control", true, true, true, false, 300, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto control = engine::Rect::create(60, 40);
    control->x = 100;
    control->y = 300;
    engine::runtime().stage()->insert(control);
    bool enabled = c.enabledAtDown;
    int fired = 0;
    std::vector<bool> looks;
    glimora::makePressable(control, {.depth = 4,
                                     .action = [&] { ++fired; },
                                     .rePressable = true,
                                     .enabled = [&] { return enabled; },
                                     .onSink = [&](bool down) { looks.push_back(down); },
                                     .movesControl = c.movesControl});
    down(100, 300);
    EXPECT_FLOAT_EQ(control->y, c.sunkY);
    enabled = c.enabledAtUp;
    if (c.liftOver)
      up(100, 300);
    else
      up(250, 500);
    EXPECT_FLOAT_EQ(control->y, 300) << "back at rest";
    EXPECT_EQ(fired, c.fired);
    ASSERT_FALSE(looks.empty());
    EXPECT_FALSE(looks.back()) << "the pressed look is gone";
    EXPECT_EQ(looks.front(), c.enabledAtDown);
    control->removeSelf();
  }
}
