#include "engine/picture_prefetch.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/renderer.h"
#include "support/engine_fixture.h"

using engine::Color;

namespace {

// A stage of pictures decoded ahead on the worker, then drawn by the software renderer: what
// it draws must not depend on who decoded.
class PicturePrefetch : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    dir = std::filesystem::temp_directory_path() / ("glimora-prefetch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    renderer = engine::SdlRenderer::offscreen(640, 1136);
    ASSERT_NE(renderer, nullptr);
  }
  void TearDown() override {
    engine::dropPrefetched();
    renderer.reset();
    EngineFixture::TearDown();
    std::filesystem::remove_all(dir);
  }
  // A 64 x 64 picture of one colour (a JPEG has no alpha channel: drawn as an opaque photo).
  std::string picture(const std::string& name, Color c) {
    const auto path = dir / name;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, 255));
    if (path.extension() == ".jpg")
      EXPECT_EQ(IMG_SaveJPG(s, path.string().c_str(), 95), 0);
    else
      EXPECT_EQ(IMG_SavePNG(s, path.string().c_str()), 0);
    SDL_FreeSurface(s);
    return path.string();
  }
  std::shared_ptr<engine::Image> show(const std::string& file, int slot, bool visible = true) {
    auto img = engine::Image::create(file, 40, 40);
    EXPECT_NE(img, nullptr);
    img->setReferencePoint(engine::RefPoint::TopLeft);
    img->x = static_cast<float>(slot) * 40;
    img->isVisible = visible;
    stage()->insert(img);
    return img;
  }
  Color drawnAt(int slot) { return renderer->pixelAt(slot * 80 + 40, 40); }

  std::filesystem::path dir;
  std::unique_ptr<engine::SdlRenderer> renderer;
};

bool near(Color a, Color b) {
  return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6;
}

TEST_F(PicturePrefetch, TheFirstFrameDrawsWhatTheWorkerDecodedAsItWouldHaveItself) {
  const std::string red = picture("red.png", {220, 30, 30}), photo = picture("photo.jpg", {20, 120, 200});
  const std::string hidden = picture("hidden.png", {0, 200, 0});
  // A file that is there but is no picture, and one drawn twice.
  const auto broken = dir / "broken.png";
  std::ofstream(broken) << "not a picture";
  show(red, 0);
  show(photo, 1);
  show(broken.string(), 2);
  show(red, 3);
  auto later = show(hidden, 4, /*visible=*/false);

  std::ostringstream console;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(console);
  spdlog::default_logger()->sinks().push_back(sink);
  engine::prefetchStagePictures(*stage());
  // Each visible picture once, none that the frame would not draw.
  auto asked = engine::prefetchedPictures();
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{broken.string(), photo, red}));

  renderer->drawStage(*stage());
  EXPECT_TRUE(engine::prefetchedPictures().empty());  // all taken
  EXPECT_TRUE(near(drawnAt(0), {220, 30, 30}));
  EXPECT_TRUE(near(drawnAt(1), {20, 120, 200}));
  EXPECT_EQ(drawnAt(2), (Color{0, 0, 0}));  // nothing, as without the worker
  EXPECT_TRUE(near(drawnAt(3), {220, 30, 30}));
  // Shown later, a picture nobody asked for is decoded by the renderer as before.
  later->isVisible = true;
  renderer->drawStage(*stage());
  EXPECT_TRUE(near(drawnAt(4), {0, 200, 0}));
  renderer->drawStage(*stage());
  std::erase(spdlog::default_logger()->sinks(), sink);

  // The broken file is told once, with the decoder's reason, as when the renderer decodes it.
  const std::string text = console.str();
  const auto first = text.find("cannot load image " + broken.string());
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_EQ(text.find("cannot load image", first + 1), std::string::npos) << text;
  EXPECT_NE(text.find(broken.string() + ": "), std::string::npos) << text;
}

TEST_F(PicturePrefetch, WhatNobodyTakesIsDroppedAndAskingAgainStartsAfresh) {
  const std::string red = picture("red.png", {220, 30, 30}), blue = picture("blue.png", {0, 0, 255});
  auto a = show(red, 0);
  engine::prefetchStagePictures(*stage());
  a->removeSelf();
  show(blue, 1);
  engine::prefetchStagePictures(*stage());  // drops the red one
  EXPECT_EQ(engine::prefetchedPictures(), (std::vector<std::string>{blue}));
  auto taken = engine::takePrefetched(blue);
  ASSERT_TRUE(taken && taken->surface);
  EXPECT_EQ(taken->surface->w, 64);
  EXPECT_FALSE(taken->opaque);  // a PNG with alpha
  SDL_FreeSurface(taken->surface);
  EXPECT_FALSE(engine::takePrefetched(blue));  // once
  EXPECT_FALSE(engine::takePrefetched(red));
  show(red, 2);
  engine::prefetchStagePictures(*stage());
  engine::dropPrefetched();
  EXPECT_TRUE(engine::prefetchedPictures().empty());
}

}  // namespace
