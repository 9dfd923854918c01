#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "engine/renderer.h"
#include "support/engine_fixture.h"

using engine::Color;

namespace {

// Draws the stage at 2x (640 x 1136) with the software renderer and reads pixels back.
class Rendering : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    renderer = engine::SdlRenderer::offscreen(640, 1136);
    ASSERT_NE(renderer, nullptr);
  }
  Color at(float cx, float cy) {  // content units
    renderer->drawStage(*stage());
    return renderer->pixelAt(static_cast<int>(cx * 2), static_cast<int>(cy * 2));
  }
  std::shared_ptr<engine::Rect> rect(float x, float y, float w, float h, Color c, float radius = 0) {
    auto r = engine::Rect::create(w, h, radius);
    r->setReferencePoint(engine::RefPoint::TopLeft);
    r->x = x;
    r->y = y;
    r->setFillColor(c);
    stage()->insert(r);
    return r;
  }
  std::unique_ptr<engine::SdlRenderer> renderer;
};

const Color kRed{255, 0, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0};

TEST_F(Rendering, ContentIsStretchedToTheOutputPerAxis) {
  rect(160, 284, 160, 284, kRed);  // the bottom-right quarter
  EXPECT_EQ(at(170, 290), kRed);
  EXPECT_EQ(at(150, 290), kBlack);
  EXPECT_EQ(at(170, 280), kBlack);
  EXPECT_EQ(renderer->pixelAt(639, 1135), kRed);

  // A window of another aspect stretches each axis by its own factor.
  auto wide = engine::SdlRenderer::offscreen(320, 284);
  wide->drawStage(*stage());
  EXPECT_EQ(wide->pixelAt(165, 145), kRed);
  EXPECT_EQ(wide->pixelAt(155, 145), kBlack);
  EXPECT_EQ(wide->pixelAt(165, 139), kBlack);
}

TEST_F(Rendering, LaterObjectsDrawOverEarlierOnesAndAlphaBlends) {
  rect(0, 0, 100, 100, kRed);
  auto top = rect(50, 0, 100, 100, kBlue);
  EXPECT_EQ(at(75, 50), kBlue);
  top->alpha = 0.5f;
  const Color c = at(75, 50);
  EXPECT_NEAR(c.r, 128, 2);
  EXPECT_NEAR(c.b, 128, 2);
  top->isVisible = false;
  EXPECT_EQ(at(75, 50), kRed);
}

TEST_F(Rendering, FillOpacityAndStroke) {
  auto r = rect(100, 100, 100, 100, kRed);
  r->fillAlpha = 0;
  r->strokeWidth = 4;
  r->strokeColor = kBlue;
  EXPECT_EQ(at(150, 150), kBlack);  // no fill
  EXPECT_EQ(at(100, 150), kBlue);   // on the edge
}

TEST_F(Rendering, RoundedCornersStayEmpty) {
  rect(100, 100, 100, 100, kRed, 30);
  EXPECT_EQ(at(102, 102), kBlack);  // inside the square's corner, outside the rounding
  EXPECT_EQ(at(150, 150), kRed);
  EXPECT_EQ(at(150, 101), kRed);  // the straight edge is full
}

TEST_F(Rendering, RotatedRectCoversItsTurnedArea) {
  auto r = rect(160, 284, 200, 20, kRed);
  r->setReferencePoint(engine::RefPoint::Center);
  r->rotation = 90;
  EXPECT_EQ(at(160, 284 + 80), kRed);
  EXPECT_EQ(at(160 + 80, 284), kBlack);
}

TEST_F(Rendering, ClippingGroupsHideWhatLiesOutside) {
  auto g = engine::Group::create();
  g->x = 100;
  g->y = 100;
  g->clips = true;
  g->clipRect = {0, 0, 50, 50};
  stage()->insert(g);
  auto r = engine::Rect::create(200, 200);
  r->setReferencePoint(engine::RefPoint::TopLeft);
  r->setFillColor(kRed);
  g->insert(r);
  EXPECT_EQ(at(120, 120), kRed);
  EXPECT_EQ(at(170, 120), kBlack);
  EXPECT_EQ(at(120, 170), kBlack);
}

TEST_F(Rendering, TextIsDrawnInItsTint) {
  auto t = engine::Text::create("MMMM", "Helvetica", 40);
  t->x = 160;
  t->y = 284;
  t->setFillColor({0, 255, 0});
  stage()->insert(t);
  renderer->drawStage(*stage());
  // Somewhere across the middle of the text there must be solid green pixels.
  int green = 0;
  const auto b = t->worldBounds();
  for (int x = static_cast<int>(b.xMin * 2); x < static_cast<int>(b.xMax * 2); ++x)
    if (renderer->pixelAt(x, 284 * 2) == Color{0, 255, 0}) ++green;
  EXPECT_GT(green, 10);
}

TEST_F(Rendering, PhotosAreScaledToTheirBoxAndStillFade) {
  // A 16 x 8 photo, red on the left half and green on the right, shown at 100 x 50 units.
  const auto file = std::filesystem::temp_directory_path() / "glimora-render-test-photo.jpg";
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(src, nullptr);
  SDL_Rect left{0, 0, 8, 8}, right{8, 0, 8, 8};
  SDL_FillRect(src, &left, SDL_MapRGB(src->format, 255, 0, 0));
  SDL_FillRect(src, &right, SDL_MapRGB(src->format, 0, 255, 0));
  ASSERT_EQ(IMG_SaveJPG(src, file.string().c_str(), 100), 0);
  SDL_FreeSurface(src);

  rect(0, 0, 320, 568, kBlue);
  auto img = engine::Image::create(file.string(), 100, 50);
  ASSERT_NE(img, nullptr);
  img->setReferencePoint(engine::RefPoint::TopLeft);
  img->x = 50;
  img->y = 50;
  stage()->insert(img);
  auto near = [](Color c, Color want) {
    return std::abs(c.r - want.r) < 40 && std::abs(c.g - want.g) < 40 && std::abs(c.b - want.b) < 40;
  };
  EXPECT_TRUE(near(at(60, 75), {255, 0, 0}));
  EXPECT_TRUE(near(at(140, 75), {0, 255, 0}));
  EXPECT_EQ(at(155, 75), kBlue);  // nothing beyond its box
  img->alpha = 0.5f;              // an opaque photo blends once it fades
  EXPECT_TRUE(near(at(60, 75), {128, 0, 128})) << int(at(60, 75).r) << "," << int(at(60, 75).b);
  std::filesystem::remove(file);
}

// A large turned picture falling in from above the screen, as pop-up panels do: every step of
// the way is drawn, and what lies on screen shows.
TEST_F(Rendering, TurnedPicturesReachingPastTheEdgeAreDrawn) {
  const auto file = std::filesystem::temp_directory_path() / "glimora-render-test-panel.png";
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(src, nullptr);
  SDL_FillRect(src, nullptr, SDL_MapRGBA(src->format, 255, 0, 0, 255));
  ASSERT_EQ(IMG_SavePNG(src, file.string().c_str()), 0);
  SDL_FreeSurface(src);

  auto img = engine::Image::create(file.string(), 320, 568);
  ASSERT_NE(img, nullptr);
  img->x = 160;
  stage()->insert(img);
  for (float angle : {-39.0f, -12.0f, 7.0f, 25.0f, 40.0f})
    for (float y = -852; y <= 284; y += 71) {
      img->rotation = angle * (284 - y) / 1136;
      img->y = y;
      renderer->drawStage(*stage());
    }
  img->rotation = 10;
  img->y = -100;  // its lower part on screen
  EXPECT_EQ(at(160, 100), kRed);
  EXPECT_EQ(at(160, 560), kBlack);
  std::filesystem::remove(file);
}

TEST_F(Rendering, ALetterboxedWindowContinuesTheBackdropMirroredAndShowsNothingElseBesideTheContent) {
  // A backdrop red on its left half and blue on its right, the size of the content.
  const auto file = std::filesystem::temp_directory_path() / "glimora-render-test-backdrop.png";
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 32, 56, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(src, nullptr);
  SDL_Rect left{0, 0, 16, 56}, right{16, 0, 16, 56};
  SDL_FillRect(src, &left, SDL_MapRGB(src->format, 255, 0, 0));
  SDL_FillRect(src, &right, SDL_MapRGB(src->format, 0, 0, 255));
  ASSERT_EQ(IMG_SavePNG(src, file.string().c_str()), 0);
  SDL_FreeSurface(src);
  auto backdrop = engine::Image::create(file.string(), 320, 568);
  ASSERT_NE(backdrop, nullptr);
  backdrop->x = 160;
  backdrop->y = 284;
  backdrop->fillsMargins = true;
  stage()->insert(backdrop);
  rect(-100, 100, 100, 100, {0, 255, 0});  // a screen sliding in from the left

  auto window = engine::SdlRenderer::offscreen(1280, 720);
  window->setViewportMode({engine::ScaleMode::Letterbox, 320.0 / 568});
  window->drawStage(*stage());
  const auto v = window->viewport();  // 437 + 406 across
  ASSERT_EQ(v.x, 437);
  struct Case {
    int x;
    Color want;
    const char* where;
  };
  const Case cases[] = {
      {440, kRed, "the content's left edge"},
      {840, kBlue, "the content's right edge"},
      {434, kRed, "the copy beside the left edge, mirrored to meet it"},
      {846, kBlue, "the copy beside the right edge"},
      {40, kBlue, "the far end of the mirrored copy"},
      {20, kBlue, "the second copy out, mirrored back, meets the first one's end"},
      {1250, kRed, "the second copy out on the right"},
  };
  for (const auto& c : cases) EXPECT_EQ(window->pixelAt(c.x, 200), c.want) << c.where;
  EXPECT_EQ(window->pixelAt(400, 200), kRed) << "nothing of the sliding screen in the margin";

  // A dimming plate over the content below its top 100 units dims the margins beside it too,
  // but not above its own top.
  auto dim = rect(0, 100, 320, 468, kBlack);
  dim->fillsMargins = true;
  dim->alpha = 0.5f;
  window->drawStage(*stage());
  EXPECT_NEAR(window->pixelAt(400, 600).r, 128, 2) << "the margin beside the plate is dimmed";
  EXPECT_NEAR(window->pixelAt(1250, 600).r, 128, 2);
  EXPECT_EQ(window->pixelAt(400, 50), kRed) << "above the plate the margin stays as it was";
  dim->removeSelf();

  backdrop->fillsMargins = false;
  window->drawStage(*stage());
  EXPECT_EQ(window->pixelAt(400, 200), kBlack);
  std::filesystem::remove(file);
}

TEST_F(Rendering, ScreenshotIsTheContentAreaAtTwiceItsSize) {
  rect(0, 0, 320, 568, kBlue);
  const auto file = std::filesystem::temp_directory_path() / "glimora-render-test-shot.png";
  ASSERT_TRUE(engine::saveContentPng(file.string()));
  SDL_Surface* s = IMG_Load(file.string().c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 640);
  EXPECT_EQ(s->h, 1136);
  SDL_FreeSurface(s);
  std::filesystem::remove(file);
  EXPECT_FALSE(engine::saveContentPng("/no/such/folder/shot.png"));
}

}  // namespace

namespace {
// Mean and spread of the green channel over a square of pixels.
struct Spread {
  double mean = 0, sd = 0;
};
Spread spreadOf(engine::SdlRenderer& r, int x0, int y0, int side) {
  double sum = 0, sq = 0;
  for (int y = y0; y < y0 + side; ++y) {
    for (int x = x0; x < x0 + side; ++x) {
      const double g = r.pixelAt(x, y).g;
      sum += g;
      sq += g * g;
    }
  }
  const double n = static_cast<double>(side) * side;
  return {sum / n, std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n)))};
}
}  // namespace

// A flat grey photo on blue: with grain its pixels spread around their own colour, without it
// they stay flat; the grain fades with the picture and stays inside its box.
TEST_F(Rendering, FilmGrainSpreadsAPictureAroundItsOwnColourAndFadesWithIt) {
  const auto file = std::filesystem::temp_directory_path() / "glimora-render-test-grey.jpg";
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(src, nullptr);
  SDL_FillRect(src, nullptr, SDL_MapRGB(src->format, 160, 160, 160));
  ASSERT_EQ(IMG_SaveJPG(src, file.string().c_str(), 100), 0);
  SDL_FreeSurface(src);

  rect(0, 0, 320, 568, kBlue);
  auto img = engine::Image::create(file.string(), 110, 110);
  ASSERT_NE(img, nullptr);
  img->setReferencePoint(engine::RefPoint::TopLeft);
  img->x = 50;
  img->y = 50;
  stage()->insert(img);
  auto measure = [&](bool grain, float alpha) {
    img->grain = grain;
    img->alpha = alpha;
    renderer->drawStage(*stage());
    return spreadOf(*renderer, 110, 110, 200);  // inside the picture's 220 x 220 pixels
  };
  const Spread plain = measure(false, 1);
  const Spread grainy = measure(true, 1);
  const Spread faded = measure(true, 0.5f);
  const Spread fadedPlain = measure(false, 0.5f);
  EXPECT_LT(plain.sd, 0.6);
  EXPECT_GT(grainy.sd, 2.0);
  EXPECT_LT(grainy.sd, 10.0);
  EXPECT_NEAR(grainy.mean, plain.mean, 1.5) << "the grain darkens or lightens the picture";
  EXPECT_LT(faded.sd, grainy.sd * 0.6);
  EXPECT_NEAR(faded.mean, fadedPlain.mean, 1.5);
  // Just outside the picture's box the backdrop is untouched.
  img->grain = true;
  img->alpha = 1;
  EXPECT_EQ(at(49, 100), kBlue);
  EXPECT_EQ(at(161, 100), kBlue);
  std::filesystem::remove(file);
}

TEST(FilmGrain, TheTileIsTheSameEveryTimeAndNeutralOnAverage) {
  const auto a = engine::detail::grainTile(engine::detail::kGrainSide, 7);
  EXPECT_EQ(a, engine::detail::grainTile(engine::detail::kGrainSide, 7));
  EXPECT_NE(a, engine::detail::grainTile(engine::detail::kGrainSide, 8));
  double sum = 0;
  for (uint32_t p : a) {
    ASSERT_EQ(p >> 24, 0x80u);
    sum += p & 0xff;
  }
  // Multiplied, a pixel keeps (255 + grey - 128) / 255: an average off 128 would shade every picture.
  EXPECT_NEAR(sum / static_cast<double>(a.size()), 128.0, 0.5);
}
