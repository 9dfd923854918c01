// Drawing frames with the software renderer at 640 x 1136 pixels.
//   frameOf300Objects: one busy frame painted whole, 300 objects, 50 of them texts (the rest
//     images, rectangles and rounded rectangles in a few groups), the way a full game screen looks.
//     Goal: under 4 ms a frame.
//   winOverlay: the frames of the win overlay's entrance over a question screen (the dimming
//     plate fading in, the praise, the word's tiles, the bonus and the button popping in), each
//     painted where it changed. Its time is the median frame; the counters give the median, the
//     90th percentile and the longest frame over all passes. Goal: under 5 ms.
// Runs on its own: build-bench/frame_bench (no display needed).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/animation.h"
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
    r->redrawAll();
    r->drawStage(*stage);
    benchmark::DoNotOptimize(r->pixelAt(320, 568));
  }
  state.SetLabel(std::string(state.range(0) ? "some rotated" : "axis-aligned") +
                 (state.range(1) ? ", faded" : ""));
  engine::runtime().reset();
}
// {rotated, faded}: the plain screen is the goal's case; the others show what turns and fades cost.
BENCHMARK(frameOf300Objects)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- the win overlay

engine::ObjectPtr placed(engine::ObjectPtr o, float x, float y, const engine::GroupPtr& parent) {
  o->x = x;
  o->y = y;
  parent->insert(o);
  return o;
}

// A text over its own dark copy a few units lower, the overlay's way of writing a headline.
engine::GroupPtr shadowed(const std::string& text, float size, float drop, float fitWidth) {
  auto g = engine::Group::create();
  auto shadow = engine::Text::create(text, "Curse Casual JVE", size);
  shadow->setFillColor({0, 0, 0});
  shadow->alpha = 0.5f;
  shadow->y = drop;
  g->insert(shadow);
  auto front = engine::Text::create(text, "Curse Casual JVE", size);
  front->outline = 2;
  g->insert(front);
  if (front->width() > fitWidth) g->xScale = g->yScale = fitWidth / front->width();
  return g;
}

// From transparent at a tenth of its size to opaque at full size, elastic.
void popIn(const engine::ObjectPtr& o, double delay, double time) {
  o->alpha = 0;
  o->xScale = o->yScale = 0.1f;
  engine::tweenTo(o, {.time = time,
                      .delay = delay,
                      .easing = engine::Easing::OutElastic,
                      .xScale = 1.0f,
                      .yScale = 1.0f,
                      .alpha = 1.0f});
}

engine::GroupPtr tile(const std::string& letter) {
  auto g = engine::Group::create();
  auto plate = engine::Rect::create(40, 44, 6);
  plate->setFillColor({250, 250, 250});
  plate->strokeWidth = 1;
  plate->strokeColor = {180, 180, 190};
  g->insert(plate);
  g->insert(engine::Text::create(letter, "Curse Casual JVE", 30));
  return g;
}

// The question screen under the overlay: backdrop, top bar, framed picture, answer slots, hint
// buttons and two rows of keys.
void buildQuestion(const engine::GroupPtr& stage, const std::string& pic) {
  auto backdrop = engine::Image::create(pic, 320, 568);
  placed(backdrop, 160, 284, stage);
  auto bar = engine::Rect::create(320, 60);
  bar->setFillColor({110, 80, 220});
  placed(bar, 160, 30, stage);
  placed(engine::Text::create("Glimora", "Curse Casual JVE", 34), 160, 30, stage);
  auto frame = engine::Rect::create(270, 270, 16);
  frame->strokeWidth = 3;
  frame->strokeColor = {220, 220, 230};
  placed(frame, 160, 200, stage);
  placed(engine::Image::create(pic, 230, 230), 160, 200, stage);
  for (int i = 0; i < 5; ++i) {
    auto slot = engine::Rect::create(32, 36, 4);
    slot->setFillColor({60, 110, 200});
    slot->fillAlpha = 128;
    placed(slot, 90.0f + 35.0f * static_cast<float>(i), 352, stage);
  }
  const char* hints[] = {"Solve", "3", "2"};
  for (int i = 0; i < 3; ++i) {
    auto button = engine::Rect::create(96, 40, 12);
    button->setFillColor({Uint8(60 + 80 * i), 170, 90});
    placed(button, 60.0f + 100.0f * static_cast<float>(i), 400, stage);
    placed(engine::Text::create(hints[i], "Curse Casual JVE", 24), 60.0f + 100.0f * static_cast<float>(i),
           400, stage);
  }
  const std::string keys = "PAAHLTEMPETGOV";
  for (size_t i = 0; i < keys.size(); ++i)
    placed(tile(keys.substr(i, 1)), 24.0f + 45.0f * static_cast<float>(i % 7),
           460.0f + 50.0f * static_cast<float>(i / 7), stage);
}

// The overlay as the game builds it after a solved word, with its entrance tweens.
void buildWinOverlay(const engine::GroupPtr& stage, const std::string& pic) {
  constexpr double kUnit = 400;
  auto win = engine::Group::create();
  stage->insert(win);
  auto plate = engine::Rect::create(320, 568);
  plate->setFillColor({0, 0, 0});
  plate->alpha = 0.8f;
  placed(plate, 160, 284, win);
  win->alpha = 0;
  engine::tweenTo(win, {.time = kUnit, .alpha = 1.0f});
  const auto row = [&](const engine::ObjectPtr& inner, float y, double delay, double time) {
    auto holder = engine::Group::create();
    holder->insert(inner);
    placed(holder, 160, y, win);
    popIn(holder, delay, time);
  };
  row(shadowed("SUPERB!", 80, 6, 256), 118, 200, kUnit);
  row(shadowed("You got it right", 32, 4, 256), 182, 480, kUnit);
  auto tiles = engine::Group::create();
  const std::string word = "APPLE";
  for (size_t i = 0; i < word.size(); ++i) {
    auto t = tile(word.substr(i, 1));
    t->x = -90.0f + 45.0f * static_cast<float>(i);
    t->alpha = 0;
    t->xScale = t->yScale = 0.2f;
    tiles->insert(t);
    engine::tweenTo(t, {.time = 200,
                        .delay = 720 + 50.0 * static_cast<double>(i + 1),
                        .easing = engine::Easing::OutExpo,
                        .xScale = 1.0f,
                        .yScale = 1.0f,
                        .alpha = 1.0f});
  }
  placed(tiles, 160, 252, win);
  auto bonus = engine::Group::create();
  bonus->insert(engine::Text::create("Two more words and", "Curse Casual JVE", 24));
  placed(engine::Text::create("you win a bonus", "Curse Casual JVE", 24), 0, 32, bonus);
  row(bonus, 350, 3 * kUnit, 2 * kUnit);
  auto button = engine::Group::create();
  button->insert(engine::Image::create(pic, 248, 56));
  auto label = shadowed("NEXT WORD", 44, 2, 220);
  label->y = -2;
  button->insert(label);
  row(button, 478, 4 * kUnit, 2 * kUnit);
}

void winOverlay(benchmark::State& state) {
  auto& rt = engine::runtime();
  auto r = engine::SdlRenderer::offscreen(640, 1136);
  const std::string pic = picture();
  std::vector<double> frames;
  for (auto _ : state) {
    state.PauseTiming();
    rt.reset();
    buildQuestion(rt.stage(), pic);
    r->drawStage(*rt.stage());  // the question screen, as it was before the word was solved
    buildWinOverlay(rt.stage(), pic);
    state.ResumeTiming();
    // Every frame of the entrance, 60 a second, until nothing moves any more. The time of an
    // iteration is its median frame.
    std::vector<double> pass;
    for (double t = 0; t <= 2600; t += 1000.0 / 60) {
      rt.frame(t);
      const auto t0 = std::chrono::steady_clock::now();
      r->drawStage(*rt.stage());
      pass.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    frames.insert(frames.end(), pass.begin(), pass.end());
    std::sort(pass.begin(), pass.end());
    state.SetIterationTime(pass[pass.size() / 2] / 1000);
  }
  std::sort(frames.begin(), frames.end());
  if (!frames.empty()) {
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p90_ms"] = frames[frames.size() * 9 / 10];
    state.counters["max_ms"] = frames.back();
  }
  rt.reset();
}
BENCHMARK(winOverlay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
