// The UI toolkit every screen uses: text fitting and layout, buttons and overlays, and the small
// shared helpers (events, files, JSON, share texts).
#pragma once

#include "ui/buttons.h"
#include "ui/messages.h"
#include "ui/overlays.h"
#include "ui/text_fitting.h"
