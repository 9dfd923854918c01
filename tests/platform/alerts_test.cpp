// The desktop alert on a machine where no message box can be shown (the dummy video driver).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "app/event_thread.h"
#include "engine/runtime.h"
#include "platform/sdl_alerts.h"

namespace {

TEST(SdlAlertsTest, ABoxThatCannotBeShownCompletesAsClosed) {
  engine::runtime().reset();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  platform::SdlAlerts alerts{app::engineThread()};
  int pressed = 0;
  alerts.show("Zoom", "Shows a wider picture.", {"OK", "Later"}, [&](int b) { pressed = b; });
  EXPECT_EQ(pressed, 0) << "completions arrive on the event thread, in the next frame";
  engine::runtime().advance(20);
  EXPECT_EQ(pressed, 2) << "closed without a button counts as the last one";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  engine::runtime().reset();
}

}  // namespace
