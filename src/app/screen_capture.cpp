#include "app/screen_capture.h"

#include <spdlog/spdlog.h>

#include "engine/runtime.h"

namespace app {

bool RendererCapture::captureJpeg(const std::filesystem::path& file) {
  if (!renderer_) {
    spdlog::warn("capture: no screen to capture");
    return false;
  }
  // Draw afresh (the last frame may already be presented and gone), read it back, and let the
  // next frame show the screen again.
  renderer_->drawStage(*engine::runtime().stage());
  const bool ok = renderer_->saveJpeg(file.string());
  engine::runtime().invalidate();
  return ok;
}

}  // namespace app
