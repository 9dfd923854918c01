// The engine's event thread as the platform services see it: posted work runs in the runtime's
// next frame, and the clock is the runtime's.
#pragma once

#include "platform/services.h"

namespace app {

platform::EventThread engineThread();

}  // namespace app
