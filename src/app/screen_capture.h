// Screen capture through the renderer that shows the game: draws the stage and saves it as JPEG.
#pragma once

#include "engine/renderer.h"
#include "platform/services.h"

namespace app {

class RendererCapture : public platform::ScreenCapture {
 public:
  explicit RendererCapture(engine::SdlRenderer* renderer) : renderer_(renderer) {}
  bool captureJpeg(const std::filesystem::path& file) override;
  // The window's renderer comes after the services (nullptr: no screen to capture).
  void setRenderer(engine::SdlRenderer* renderer) { renderer_ = renderer; }

 private:
  engine::SdlRenderer* renderer_;
};

}  // namespace app
