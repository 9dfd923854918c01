#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/renderer.h"
#include "support/engine_fixture.h"

using engine::Color;

namespace {

// Pictures of one colour each, 64 x 64 pixels, drawn side by side at 40 x 40 content units on
// the software renderer at 2x; what the renderer keeps is read back by path.
class PictureCache : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    dir = std::filesystem::temp_directory_path() / ("glimora-picture-cache-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    renderer = engine::SdlRenderer::offscreen(640, 1136);
    ASSERT_NE(renderer, nullptr);
  }
  void TearDown() override {
    renderer.reset();
    EngineFixture::TearDown();
    std::filesystem::remove_all(dir);
  }

  // The file of picture `name`, made on first use in the colour given then.
  std::string file(const std::string& name, Color c = {}) {
    const auto path = dir / (name + ".png");
    if (!std::filesystem::exists(path)) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, 255));
      EXPECT_EQ(IMG_SavePNG(s, path.string().c_str()), 0);
      SDL_FreeSurface(s);
      colors[name] = c;
    }
    return path.string();
  }
  // An image of picture `name` in `parent` at slot `slot` (40 units apart along the top).
  std::shared_ptr<engine::Image> show(const std::string& name, int slot, const engine::GroupPtr& parent) {
    auto img = engine::Image::create(file(name), 40, 40);
    EXPECT_NE(img, nullptr);
    img->setReferencePoint(engine::RefPoint::TopLeft);
    img->x = static_cast<float>(slot) * 40;
    img->y = 0;
    parent->insert(img);
    return img;
  }
  bool holds(const std::string& name) { return renderer->holdsPicture(file(name)); }
  Color drawnAt(int slot) { return renderer->pixelAt(slot * 80 + 40, 40); }
  void draw() { renderer->drawStage(*stage()); }

  std::filesystem::path dir;
  std::map<std::string, Color> colors;
  std::unique_ptr<engine::SdlRenderer> renderer;
};

TEST_F(PictureCache, OverTheBudgetTheLeastRecentlyDrawnPictureGoes) {
  // Made in this order and named so that neither loading order nor name order picks "b".
  file("a", {255, 0, 0});
  file("b", {0, 255, 0});
  file("c", {0, 0, 255});
  auto a = show("a", 0, stage());
  draw();
  const size_t one = renderer->pictureBytes();
  ASSERT_GT(one, 0u);
  renderer->setPictureBudget(one * 5 / 2);  // room for two pictures

  a->isVisible = false;
  auto b = show("b", 1, stage());
  draw();  // b
  b->isVisible = false;
  a->isVisible = true;
  draw();  // a again: b is now the one drawn longest ago
  a->isVisible = false;
  show("c", 2, stage());
  draw();  // c: three pictures, one too many
  EXPECT_TRUE(holds("a"));
  EXPECT_FALSE(holds("b"));
  EXPECT_TRUE(holds("c"));
  EXPECT_LE(renderer->pictureBytes(), renderer->pictureBudget());

  // An evicted picture comes back when it is drawn again.
  b->isVisible = true;
  draw();
  EXPECT_EQ(drawnAt(1), colors["b"]);
  EXPECT_TRUE(holds("b"));
}

TEST_F(PictureCache, WhatTheCurrentFrameDrawsIsKeptEvenBeyondTheBudget) {
  const Color palette[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  const char* names[] = {"p", "q", "r", "s"};
  for (int i = 0; i < 4; ++i) file(names[i], palette[i]);
  renderer->setPictureBudget(1);  // smaller than any picture
  for (int i = 0; i < 4; ++i) show(names[i], i, stage());
  for (int round = 0; round < 2; ++round) {  // loaded, then drawn from what was kept
    draw();
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(holds(names[i])) << names[i];
      EXPECT_EQ(drawnAt(i), palette[i]) << names[i] << " in round " << round;
    }
  }
  // Once they are off the screen they go, down to the budget.
  for (const auto& c : stage()->children()) c->isVisible = false;
  draw();
  EXPECT_EQ(renderer->cachedPictures(), 0u);
  EXPECT_EQ(renderer->pictureBytes(), 0u);
}

TEST_F(PictureCache, ARemovedScreenTakesItsPicturesAlongButNotOnesStillShown) {
  file("photo1", {200, 0, 0});
  file("photo2", {0, 200, 0});
  file("backdrop", {0, 0, 200});
  auto menu = engine::Group::create();
  stage()->insert(menu);
  show("backdrop", 3, menu);
  auto screen = engine::Group::create();
  stage()->insert(screen);
  show("photo1", 0, screen);
  auto nested = engine::Group::create();
  screen->insert(nested);
  show("photo2", 1, nested);
  show("backdrop", 2, nested);  // the same picture as the menu's
  draw();
  ASSERT_EQ(renderer->cachedPictures(), 3u);

  screen->removeSelf();
  draw();
  EXPECT_FALSE(holds("photo1"));
  EXPECT_FALSE(holds("photo2"));
  EXPECT_TRUE(holds("backdrop"));  // the menu still draws it
  EXPECT_EQ(drawnAt(3), colors["backdrop"]);
  EXPECT_EQ(drawnAt(0), (Color{0, 0, 0}));

  // A screen that fades out and removes itself when done, as the launch picture does.
  auto launch = engine::Group::create();
  stage()->insert(launch);
  show("photo1", 0, launch);
  draw();
  EXPECT_TRUE(holds("photo1"));
  engine::tweenTo(launch, {.time = 500, .alpha = 0.0f, .onComplete = [w = std::weak_ptr(launch)] {
                             if (auto l = w.lock()) l->removeSelf();
                           }});
  rt().setRenderer(renderer.get());
  advance(700);
  rt().setRenderer(nullptr);
  EXPECT_FALSE(holds("photo1"));
  EXPECT_TRUE(holds("backdrop"));
}

TEST_F(PictureCache, APictureShownAgainInTheFrameItsOldImageLeftIsKept) {
  file("word", {10, 120, 30});
  auto old = show("word", 0, stage());
  draw();
  old->removeSelf();
  show("word", 1, stage());  // the next screen shows the same picture
  draw();
  EXPECT_TRUE(holds("word"));
  EXPECT_EQ(drawnAt(1), colors["word"]);
}

TEST_F(PictureCache, APictureWrittenAgainUnderItsNameShowsAsItIsNow) {
  // A promotion picture downloaded over the one still on screen: the new image shows the new
  // picture (and so does the old one, drawn from the same file).
  file("p", {200, 0, 0});
  auto shown = show("p", 0, stage());
  draw();
  ASSERT_EQ(drawnAt(0), colors["p"]);
  std::filesystem::remove(dir / "p.png");
  file("p", {0, 0, 200});
  show("p", 1, stage());
  draw();
  EXPECT_EQ(drawnAt(1), colors["p"]);
  EXPECT_EQ(drawnAt(0), colors["p"]);
  // A new image of an unchanged file keeps what is held.
  const size_t bytes = renderer->pictureBytes();
  show("p", 2, stage());
  draw();
  EXPECT_EQ(renderer->pictureBytes(), bytes);
  EXPECT_EQ(drawnAt(2), colors["p"]);
}

// The software renderer holds one copy of a picture's pixels and pre-scales from it: what a
// picture costs is its own size once, and what it draws at its own size and scaled is the file's
// pixels, the scaled one as stretching the file would give.
TEST_F(PictureCache, ASoftwarePictureIsHeldOnceAndDrawnFromThatCopy) {
  constexpr int kSide = 64;
  const auto path = (dir / "gradient.png").string();
  {
    // Opaque, so it is copied without blending and every pixel can be compared exactly.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 24, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 3;
        p[0] = static_cast<uint8_t>(x * 4);
        p[1] = static_cast<uint8_t>(y * 4);
        p[2] = static_cast<uint8_t>((x * y) % 251);
      }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
  }
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* file = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(file, nullptr);

  const struct {
    const char* name;
    float units;  // drawn at 2 pixels a unit
  } cases[] = {{"at its own size", kSide / 2.0f}, {"pre-scaled", 40}, {"pre-scaled down", 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int px = static_cast<int>(c.units * 2);
    auto img = engine::Image::create(path, c.units, c.units);
    ASSERT_NE(img, nullptr);
    img->setReferencePoint(engine::RefPoint::TopLeft);
    stage()->insert(img);
    draw();
    EXPECT_EQ(renderer->pictureBytes(), size_t{kSide} * kSide * 4);

    SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, px, px, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(SDL_SoftStretchLinear(file, nullptr, want, nullptr), 0);
    const std::vector<uint32_t> out = renderer->outputPixels();
    ASSERT_EQ(out.size(), size_t{640} * 1136);
    int wrong = 0;
    for (int y = 0; y < px; ++y)
      for (int x = 0; x < px; ++x) {
        const uint32_t w = *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(want->pixels) +
                                                              y * want->pitch + x * 4);
        if ((out[static_cast<size_t>(y) * 640 + x] | 0xff000000u) != (w | 0xff000000u)) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "of " << px * px << " pixels";
    SDL_FreeSurface(want);
    img->removeSelf();
    draw();
  }
  SDL_FreeSurface(file);
}

// Every level brings texts of its own (its word, its credit, its number): once their screen is
// gone they are let go, so what the renderer holds after many levels is about one screen's worth,
// while what is on screen stays however long it is shown.
TEST_F(PictureCache, TextsOfScreensThatAreGoneAreLetGo) {
  auto standing = engine::Text::create("on every screen", "Helvetica", 20);
  stage()->insert(standing);
  for (int level = 1; level <= 300; ++level) {
    auto screen = engine::Group::create();
    stage()->insert(screen);
    for (const std::string& t : {"word " + std::to_string(level), "credit " + std::to_string(level)})
      screen->insert(engine::Text::create(t, "Helvetica", 24));
    for (int frame = 0; frame < 30; ++frame) draw();
    screen->removeSelf();
  }
  for (int frame = 0; frame < 130; ++frame) draw();
  EXPECT_LE(renderer->cachedTextures(), 130u) << "texts of 300 levels, most long gone";
  EXPECT_GE(renderer->cachedTextures(), 1u) << "the text on screen";
}

}  // namespace
