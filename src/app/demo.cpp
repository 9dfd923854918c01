// The engine demo scene, shown until the game's start-up registers itself: a few images, texts,
// rounded rectangles, a scroll list and tweens. Its pictures are drawn here and written to the
// temporary folder, so the demo needs no assets beyond the fonts.
#include <SDL.h>
#include <SDL_image.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/harness.h"
#include "engine/animation.h"
#include "engine/display.h"
#include "engine/runtime.h"
#include "engine/scroll_view.h"

namespace app {

namespace {

// A soft disc (the "sun") or a checker tile, as a small PNG; returns its path or "".
std::string makePicture(const std::filesystem::path& dir, const std::string& name, bool disc) {
  // The file doubles as a cache: once a picture exists it is returned as it is, so a change to the
  // drawing below shows only after the old file is gone. The error code keeps a file system
  // failure from throwing; the picture is then simply drawn.
  const auto file = dir / name;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) return file.string();
  // A failure here is not checked, because saving into a folder that does not exist fails too and
  // gives the empty path.
  std::filesystem::create_directories(dir, ec);
  constexpr int n = 64;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return {};
  auto* px = static_cast<Uint32*>(s->pixels);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      Uint8 r, g, b, a = 255;
      if (disc) {
        // Distance from the disc's centre in radii. The added 0.5 measures from pixel centres, so
        // columns 31 and 32 lie at -0.5 and +0.5 and the disc is symmetric.
        const double d = std::hypot(x - n / 2.0 + 0.5, y - n / 2.0 + 0.5) / (n / 2.0);
        r = 255;
        g = static_cast<Uint8>(200 - 80 * std::min(1.0, d));
        b = 40;
        // Opaque up to 0.9 of the radius, then fading to nothing at 1.0, which smooths the rim: at
        // d = 0.95 the factor is 0.5. The clamp matters because a negative or too large value does
        // not convert to Uint8 in a defined way.
        a = static_cast<Uint8>(255 * std::clamp(1.0 - (d - 0.9) * 10, 0.0, 1.0));
      } else {
        // Squares of 16 pixels, four to a side; the sum of column and row picks the shade, so
        // neighbours always differ.
        const bool dark = ((x / 16) + (y / 16)) % 2 == 0;
        r = dark ? 40 : 90;
        g = dark ? 110 : 170;
        b = dark ? 160 : 220;
      }
      // The pitch is a row's length in bytes and may include padding, so the step to the next row
      // comes from it and not from n.
      px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, r, g, b, a);
    }
  }
  const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
  SDL_FreeSurface(s);
  return ok ? file.string() : std::string();
}

engine::ObjectPtr button(const std::string& label, float x, float y, std::function<void()> onPress) {
  auto g = engine::Group::create();
  g->name = "button " + label;
  auto plate = engine::Rect::create(180, 44, 12);
  plate->setFillColor({230, 90, 60});
  plate->strokeWidth = 2;
  plate->strokeColor = {255, 255, 255};
  plate->setReferencePoint(engine::RefPoint::Center);
  g->insert(plate);
  auto t = engine::Text::create(label, "Curse Casual JVE", 22);
  g->insert(t);
  g->x = x;
  g->y = y;
  // The group holds this listener, so the lambda takes a raw pointer; a shared one would make the
  // group keep itself alive. The pressed flag pairs each shift down by 3 with one shift up, so
  // repeated phases cannot make the button drift.
  g->addTouchListener(
      [g = g.get(), onPress = std::move(onPress), pressed = false](const engine::TouchEvent& e) mutable {
        // Sinks while pressed, comes back on any other phase, acts on release.
        if (e.phase == engine::TouchPhase::Began && !pressed) g->y += 3, pressed = true;
        if (e.phase != engine::TouchPhase::Began && pressed) g->y -= 3, pressed = false;
        // A press that moved before its release still acts, though the plate has already come back
        // up; a cancelled one does not.
        if (e.phase == engine::TouchPhase::Ended && onPress) onPress();
        return true;
      });
  return g;
}

}  // namespace

void startDemo() {
  auto stage = engine::runtime().stage();
  const auto dir = std::filesystem::temp_directory_path() / "glimora-demo";

  auto bg = engine::Rect::create(engine::kContentWidth, engine::kContentHeight);
  bg->setReferencePoint(engine::RefPoint::TopLeft);
  bg->setFillColor({24, 32, 56});
  bg->name = "background";
  stage->insert(bg);

  // A picture that could not be written arrives as an empty path, and the scene goes on without
  // the floor if no image comes back.
  if (auto tile = engine::Image::create(makePicture(dir, "tile.png", false), 320, 120)) {
    tile->setReferencePoint(engine::RefPoint::TopLeft);
    tile->y = 448;
    tile->alpha = 0.5f;
    tile->name = "floor";
    stage->insert(tile);
  }
  auto title = engine::Text::create("Glimora", "Curse Casual JVE", 44);
  title->x = 160;
  title->y = 60;
  title->name = "title";
  stage->insert(title);
  auto sub = engine::Text::create("engine demo", "Helvetica", 16);
  sub->x = 160;
  sub->y = 96;
  sub->setFillColor({180, 200, 255});
  stage->insert(sub);

  auto sun = engine::Image::create(makePicture(dir, "sun.png", true), 72, 72);
  if (sun) {
    sun->x = 260;
    sun->y = 150;
    sun->name = "sun";
    stage->insert(sun);
    // Runs after y is set, since 150 is where the fall from -40 ends.
    engine::tweenFrom(sun, {.time = 900, .easing = engine::Easing::OutBounce, .y = -40.0f});
  }

  auto counter = engine::Text::create("taps: 0", "Curse Casual JVE", 20);
  counter->x = 160;
  counter->y = 200;
  counter->name = "counter";
  stage->insert(counter);

  // Shared, so the count outlives this function and stays one count even if the callback is
  // copied.
  auto taps = std::make_shared<int>(0);
  // The callback lives in a button on the stage, so it holds its targets weakly and skips
  // whichever is gone. A sun that was never created gives an empty pointer, which is skipped the
  // same way.
  std::weak_ptr<engine::Text> weakCounter = counter;
  std::weak_ptr<engine::Image> weakSun = sun;
  stage->insert(button("Tap me", 160, 260, [taps, weakCounter, weakSun] {
    if (auto c = weakCounter.lock()) c->setText("taps: " + std::to_string(++*taps));
    if (auto s = weakSun.lock()) {
      // A second tap may come within the 600 ms of the first turn. The running tween is stopped so
      // that two do not drive the rotation at once, and the angle goes back to 0, as a turn from
      // 180 to 180 would show nothing.
      engine::cancelTweens(s.get());
      s->rotation = 0;
      engine::tweenTo(s, {.time = 600, .easing = engine::Easing::OutBack, .rotation = 180.0f});
    }
  }));

  // A short list that scrolls; its rows hand a vertical drag over to the list.
  auto list = engine::ScrollView::create(240, 150);
  list->x = 40;
  list->y = 300;
  list->name = "list";
  auto listBg = engine::Rect::create(240, 150, 8);
  listBg->setReferencePoint(engine::RefPoint::TopLeft);
  listBg->setFillColor({255, 255, 255});
  listBg->fillAlpha = 40;
  // Goes into the list itself, at the bottom, and not into its content like the rows, so it stays
  // put while they scroll.
  list->insert(0, listBg);
  std::weak_ptr<engine::ScrollView> weakList = list;
  for (int i = 0; i < 8; ++i) {
    auto row = engine::Group::create();
    row->name = "row " + std::to_string(i + 1);
    auto plate = engine::Rect::create(224, 40, 6);
    plate->setReferencePoint(engine::RefPoint::TopLeft);
    plate->setFillColor(i % 2 ? engine::Color{70, 90, 140} : engine::Color{90, 110, 170});
    row->insert(plate);
    auto label = engine::Text::create("Row " + std::to_string(i + 1), "Helvetica", 16);
    label->setReferencePoint(engine::RefPoint::CenterLeft);
    label->x = 12;
    label->y = 20;
    row->insert(label);
    row->x = 8;
    // A plate of 40 plus a gap of 6. The last row starts at 8 + 46 * 7 = 330 and ends at 370, well
    // past the list's height of 150, so there is something to scroll.
    row->y = 8 + 46.0f * static_cast<float>(i);
    // The list is held weakly because it owns the rows and, through them, this listener. The plate
    // belongs to the same row, so a plain pointer lasts as long as it is needed.
    row->addTouchListener([weakList, plate = plate.get()](const engine::TouchEvent& e) {
      auto l = weakList.lock();
      if (e.phase == engine::TouchPhase::Began) plate->alpha = 0.6f;
      // Only vertical travel from the starting point counts; a sideways or small movement leaves
      // the row pressed.
      if (e.phase == engine::TouchPhase::Moved && l && std::fabs(e.y - e.yStart) > l->dragThreshold) {
        plate->alpha = 1;
        // The plate is brightened before the handover, since from here on the gesture is the
        // list's and the row cannot count on seeing its end.
        l->takeOver(e);
        return true;
      }
      if (e.phase == engine::TouchPhase::Ended || e.phase == engine::TouchPhase::Cancelled) plate->alpha = 1;
      return true;
    });
    list->content()->insert(row);
  }
  stage->insert(list);
}

}  // namespace app
