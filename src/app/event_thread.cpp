/*
 * Wraps the engine runtime's post and now, looking the runtime up at each call.
 */
#include "app/event_thread.h"

#include "engine/runtime.h"

namespace app {

platform::EventThread engineThread() {
  return {.post = [](std::function<void()> fn) { engine::runtime().post(std::move(fn)); },
          .now = [] { return engine::runtime().now(); }};
}

}  // namespace app
