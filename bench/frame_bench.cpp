// Drawing one busy frame with the software renderer at 640 x 1136 pixels: 300 objects, 50 of
// them texts (the rest images, rectangles and rounded rectangles in a few groups), the way a
// full game screen looks. Goal: under 4 ms a frame.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/display.h"
#include "engine/renderer.h"
#include "engine/runtime.h"

namespace {

std::string picture() {
  const auto file = std::filesystem::temp_directory_path() / "glimora-bench-photo.jpg";
  if (!std::filesystem::exists(file)) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int i = 0; i < 128 * 128; ++i)
      px[i] = SDL_MapRGBA(s->format, Uint8(i % 251), Uint8(i / 128), 200, 255);
    IMG_SaveJPG(s, file.string().c_str(), 90);  // the game's pictures are photos
    SDL_FreeSurface(s);
  }
  return file.string();
}

void buildScene(bool rotated, bool faded) {
  auto& rt = engine::runtime();
  rt.reset();
  auto stage = rt.stage();
  const std::string pic = picture();
  int made = 0, texts = 0;
  for (int g = 0; g < 5; ++g) {
    auto group = engine::Group::create();
    group->alpha = faded ? 0.9f : 1.0f;  // a fade makes every pixel a blend
    stage->insert(group);
    ++made;
    while (made < 60 * (g + 1)) {
      const float x = static_cast<float>((made * 37) % 300 + 10),
                  y = static_cast<float>((made * 53) % 540 + 14);
      engine::ObjectPtr o;
      switch (made % 6) {
        case 0:
        case 1:
          if (texts < 50) {
            o = engine::Text::create("Word " + std::to_string(made),
                                     made % 2 ? "Helvetica" : "Curse Casual JVE", 18);
            ++texts;
            break;
          }
          [[fallthrough]];
        case 2:
        case 3:
          o = engine::Image::create(pic, 48, 48);
          break;
        case 4:
          o = engine::Rect::create(60, 30);
          break;
        default:
          o = engine::Rect::create(70, 40, 10);
          break;
      }
      o->x = x;
      o->y = y;
      if (rotated && made % 10 == 0) o->rotation = 15;
      group->insert(o);
      ++made;
    }
  }
}

void frameOf300Objects(benchmark::State& state) {
  buildScene(state.range(0) != 0, state.range(1) != 0);
  auto r = engine::SdlRenderer::offscreen(640, 1136);
  auto stage = engine::runtime().stage();
  r->drawStage(*stage);  // warm the texture caches, as every frame after the first is
  for (auto _ : state) {
    r->drawStage(*stage);
    benchmark::DoNotOptimize(r->pixelAt(320, 568));
  }
  state.SetLabel(std::string(state.range(0) ? "some rotated" : "axis-aligned") +
                 (state.range(1) ? ", faded" : ""));
  engine::runtime().reset();
}
// {rotated, faded}: the plain screen is the goal's case; the others show what turns and fades cost.
BENCHMARK(frameOf300Objects)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_Init(SDL_INIT_VIDEO);
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
