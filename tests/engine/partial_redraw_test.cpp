#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <vector>

#include "engine/renderer.h"
#include "support/engine_fixture.h"

using engine::Color;
using engine::PixelRect;

namespace {

// A screen of the usual kinds of things: a backdrop picture, a dimming strip, a rounded and
// stroked card, outlined and plain texts, a text fitted to its box by scaling, a turned
// picture, a small picture under film grain with a rectangle half over it, a group with a picture
// and a caption, and a clipped list. Each case
// changes one thing after a first frame; the next frame must paint only around that thing, and what it shows
// must equal the whole stage painted afresh, pixel for pixel.
struct Scene {
  std::shared_ptr<engine::Image> backdrop, photo, icon;
  std::shared_ptr<engine::Image> badge;  // drawn turned
  std::shared_ptr<engine::Rect> strip, card, cover, dot;
  std::shared_ptr<engine::Text> word, label, title;  // the title drawn scaled
  engine::GroupPtr credit;                           // drawn turned (made by its case)
  std::shared_ptr<engine::Rect> sheet;               // made by its case
  engine::GroupPtr panel, list, rows;
};

struct Output {
  const char* name;
  int w, h;
  bool letterboxed;
  bool window;          // a hidden window, drawn through its kept canvas
  bool opengl = false;  // the window drawn by OpenGL (else by the software renderer)
};

struct Case {
  const char* what;
  std::function<void(Scene&)> change;
  // The objects whose place before and after the change the frame may paint over.
  std::function<std::vector<engine::ObjectPtr>(Scene&)> moving;
  std::function<void(Scene&)> before = nullptr;  // set up before the first frame
};

class PartialRedraw : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    dir = std::filesystem::temp_directory_path() / ("glimora-partial-redraw-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    renderer.reset();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    EngineFixture::TearDown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::filesystem::remove_all(dir);
  }

  // The OpenGL driver keeps some memory for the life of the process. Unloaded with the video
  // subsystem, its leaks would name no library and could not be told from ours: its libraries stay
  // loaded instead.
  static void keepOpenGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
          const std::string name = info->dlpi_name ? info->dlpi_name : "";
          for (const char* part : {"gallium", "_dri", "EGL", "GLX", "libGL", "glapi", "LLVM"})
            if (name.find(part) != std::string::npos)
              dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
          return 0;
        },
        nullptr);
  }

  void open(const Output& out) {
    renderer.reset();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (out.opengl) {
      // The offscreen video driver has OpenGL (through EGL) where the dummy one has none; the
      // renderer is asked for OpenGL by name, as it otherwise gives way to the software one on a
      // processor-drawn OpenGL.
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
      const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
      SDL_ResetHint(SDL_HINT_VIDEODRIVER);
      if (up) window = SDL_CreateWindow("test", 0, 0, out.w, out.h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
      if (window) {
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "opengl", SDL_HINT_OVERRIDE);
        renderer = engine::SdlRenderer::forWindow(window);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        keepOpenGlDriverLoaded();
      }
      if (!renderer || std::string(SDL_GetCurrentVideoDriver()) != "offscreen") {
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
      }
      return;
    }
    if (std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") == "offscreen") {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    if (out.window) {
      window = SDL_CreateWindow("test", 0, 0, out.w, out.h, SDL_WINDOW_HIDDEN);
      ASSERT_TRUE(window) << SDL_GetError();
      renderer = engine::SdlRenderer::forWindow(window, true);
    } else {
      renderer = engine::SdlRenderer::offscreen(out.w, out.h);
    }
    ASSERT_TRUE(renderer);
    if (out.letterboxed) renderer->setViewportMode({engine::ScaleMode::Letterbox, 320.0 / 568});
  }

  // A picture with a different colour in every pixel, so that a picture sampled from a place
  // one pixel off shows.
  std::string picture(const std::string& name, bool withAlpha) {
    const auto path = dir / (name + ".png");
    if (std::filesystem::exists(path)) return path.string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 61, 67, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        px[y * s->w + x] = SDL_MapRGBA(s->format, Uint8(x * 4), Uint8(y * 3), Uint8((x * y) % 256),
                                       withAlpha ? Uint8(128 + (x + y) % 128) : 255);
    EXPECT_EQ(IMG_SavePNG(s, path.string().c_str()), 0);
    SDL_FreeSurface(s);
    return path.string();
  }

  Scene build(bool letterboxed) {
    Scene s;
    auto put = [](const engine::ObjectPtr& o, float x, float y, const engine::GroupPtr& parent) {
      o->setReferencePoint(engine::RefPoint::TopLeft);
      o->x = x;
      o->y = y;
      parent->insert(o);
    };
    s.backdrop = engine::Image::create(picture("backdrop", false), 320, 568);
    s.backdrop->fillsMargins = letterboxed;
    put(s.backdrop, 0, 0, stage());
    s.strip = engine::Rect::create(320, 60);
    s.strip->setFillColor({0, 0, 0});
    s.strip->alpha = 0.5f;
    s.strip->fillsMargins = true;
    put(s.strip, 0, 500, stage());
    s.card = engine::Rect::create(120, 70, 14);
    s.card->setFillColor({240, 200, 60});
    s.card->strokeWidth = 3;
    s.card->strokeColor = {20, 40, 200};
    put(s.card, 20, 40, stage());
    s.word = engine::Text::create("Glimora", "Helvetica", 30);
    s.word->outline = 2;
    put(s.word, 170, 60, stage());
    s.label = engine::Text::create("Level 7", "Helvetica", 17);
    s.label->setFillColor({250, 250, 250});
    put(s.label, 40, 130, stage());
    s.photo = engine::Image::create(picture("photo", true), 90, 80);
    s.photo->grain = true;
    put(s.photo, 40, 200, stage());
    s.cover = engine::Rect::create(60, 50);
    s.cover->setFillColor({30, 160, 90});
    s.cover->alpha = 0.7f;
    put(s.cover, 100, 230, stage());
    s.panel = engine::Group::create();
    s.panel->x = 180;
    s.panel->y = 200;
    stage()->insert(s.panel);
    s.icon = engine::Image::create(picture("icon", true), 40, 40);
    put(s.icon, 0, 0, s.panel);
    put(engine::Text::create("x 3", "Helvetica", 20), 46, 8, s.panel);
    s.list = engine::Group::create();
    s.list->clips = true;
    s.list->clipRect = {20, 330, 300, 430};
    stage()->insert(s.list);
    s.rows = engine::Group::create();
    s.list->insert(s.rows);
    for (int i = 0; i < 6; ++i) {
      auto row = engine::Rect::create(280, 24, 6);
      row->setFillColor({Uint8(60 + 30 * i), 90, 200});
      put(row, 20, 320.0f + 20.0f * static_cast<float>(i), s.rows);
    }
    s.title = engine::Text::create("Well done", "Helvetica", 24);
    s.title->scale(1.37f, 1.21f);
    put(s.title, 150, 290, stage());
    s.badge = engine::Image::create(picture("icon", true), 50, 50);
    s.badge->rotation = 12;
    s.badge->x = 260;
    s.badge->y = 160;
    stage()->insert(s.badge);
    s.dot = engine::Rect::create(12, 12);
    s.dot->setFillColor({250, 30, 200});
    put(s.dot, 150, 150, stage());
    return s;
  }

  std::vector<Uint32> pixels() {
    const int w = renderer->pixelWidth(), h = renderer->pixelHeight();
    std::vector<Uint32> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    EXPECT_EQ(SDL_RenderReadPixels(renderer->sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0);
    return px;
  }

  // Content bounds in output pixels, grown by a few pixels for anti-aliased edges and outlines.
  PixelRect toPixels(const engine::Bounds& b) {
    const auto v = renderer->viewport();
    const float kx = v.w / 320, ky = v.h / 568;
    const int x0 = static_cast<int>(std::floor(v.x + b.xMin * kx)) - 12,
              y0 = static_cast<int>(std::floor(v.y + b.yMin * ky)) - 12;
    const int x1 = static_cast<int>(std::ceil(v.x + b.xMax * kx)) + 12,
              y1 = static_cast<int>(std::ceil(v.y + b.yMax * ky)) + 12;
    return {x0, y0, x1 - x0, y1 - y0};
  }

  std::filesystem::path dir;
  SDL_Window* window = nullptr;
  std::unique_ptr<engine::SdlRenderer> renderer;
};

bool inside(const PixelRect& r, const std::vector<PixelRect>& allowed) {
  for (const PixelRect& a : allowed)
    if (r.x >= a.x && r.y >= a.y && r.x + r.w <= a.x + a.w && r.y + r.h <= a.y + a.h) return true;
  return false;
}

// Every allowed rectangle together: the merged repaint may span two that lie close.
PixelRect hull(const std::vector<PixelRect>& rs) {
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  for (const PixelRect& r : rs) {
    x0 = std::min(x0, r.x);
    y0 = std::min(y0, r.y);
    x1 = std::max(x1, r.x + r.w);
    y1 = std::max(y1, r.y + r.h);
  }
  return rs.empty() ? PixelRect{} : PixelRect{x0, y0, x1 - x0, y1 - y0};
}

TEST_F(PartialRedraw, AFramePaintsOnlyAroundWhatChangedAndMatchesAWholeRedraw) {
  const Output outputs[] = {
      {"offscreen 640 x 1136", 640, 1136, false, false},
      {"letterboxed offscreen 900 x 700", 900, 700, true, false},
      {"window 480 x 852", 480, 852, false, true},
      {"OpenGL window 490 x 870", 490, 870, false, true, true},
  };
  const Case cases[] = {
      {"a rectangle moves a little", [](Scene& s) { s.cover->x += 7; },
       [](Scene& s) { return std::vector<engine::ObjectPtr>{s.cover}; }},
      {"a text fades", [](Scene& s) { s.label->alpha = 0.4f; },
       [](Scene& s) { return std::vector<engine::ObjectPtr>{s.label}; }},
      {"a picture is removed", [](Scene& s) { s.photo->removeSelf(); },
       [](Scene& s) { return std::vector<engine::ObjectPtr>{s.photo}; }},
      {"a rounded card is hidden", [](Scene& s) { s.card->isVisible = false; },
       [](Scene& s) { return std::vector<engine::ObjectPtr>{s.card}; }},
      {"a hidden text is shown", [](Scene& s) { s.word->isVisible = true; },
       [](Scene& s) { return std::vector<engine::ObjectPtr>{s.word}; },
       [](Scene& s) { s.word->isVisible = false; }},
      {"a group moves with its children", [](Scene& s) { s.panel->translate(12, -5); },
       [](Scene& s) { return std::vector<engine::ObjectPtr>{s.panel}; }},
      {"a rectangle slides over a picture", [](Scene& s) { s.cover->x = 50; },
       [](Scene& s) { return std::vector<engine::ObjectPtr>{s.cover}; }},
      {"a picture moves under a rectangle", [](Scene& s) { s.photo->y += 9; },
       [](Scene& s) { return std::vector<engine::ObjectPtr>{s.photo}; }},
      {"a picture comes to the top", [](Scene& s) { engine::runtime().stage()->insert(s.photo); },
       [](Scene& s) { return std::vector<engine::ObjectPtr>{s.photo}; }},
      {"a text pops, drawn scaled", [](Scene& s) { s.word->scale(1.23f, 1.23f); },
       [](Scene& s) { return std::vector<engine::ObjectPtr>{s.word}; }},
      {"a picture turns", [](Scene& s) { s.photo->rotation = 17; },
       [](Scene& s) { return std::vector<engine::ObjectPtr>{s.photo}; }},
      {"a text changes its letters", [](Scene& s) { s.label->setText("Level 8!"); },
       [](Scene& s) { return std::vector<engine::ObjectPtr>{s.label}; }},
      {"a card changes colour",
       [](Scene& s) {
         s.card->setFillColor({200, 30, 30});
       },
       [](Scene& s) { return std::vector<engine::ObjectPtr>{s.card}; }},
      // The software renderer samples a scaled or turned picture from where its clip begins:
      // these are painted whole when something beside them changes part of them.
      {"a rectangle passes over part of a scaled text",
       [](Scene& s) {
         s.dot->x = 200;
         s.dot->y = 294;
       },
       [](Scene& s) {
         return std::vector<engine::ObjectPtr>{s.dot, s.title};
       }},
      {"a rectangle passes over part of a turned picture",
       [](Scene& s) {
         s.dot->x = 250;
         s.dot->y = 150;
       },
       [](Scene& s) {
         return std::vector<engine::ObjectPtr>{s.dot, s.badge};
       }},
      // A graphics card cuts a turned quad to the clip itself: cut to the repainted rectangle
      // first, the quad got other texture coordinates at its new corners and came out a shade
      // off the same quad drawn whole.
      {"a see-through sheet slides over part of a turned photo credit",
       [](Scene& s) {
         s.sheet->x = 48.46f;
         s.sheet->y = 125.4f;
       },
       [](Scene& s) {
         return std::vector<engine::ObjectPtr>{s.sheet, s.credit};
       },
       [](Scene& s) {
         s.credit = engine::Group::create();
         auto byline = engine::Text::create("\xC2\xA9 Microsoft / Fluent Emoji", "Helvetica", 8);
         byline->alpha = 0.75f;
         auto plate = engine::Rect::create(byline->width() + 8, 14);
         plate->setFillColor({0, 0, 0});
         plate->alpha = 0.55f;
         s.credit->insert(plate);
         s.credit->insert(byline);
         s.credit->rotation = 90;
         s.credit->x = 57;
         s.credit->y = 152;
         engine::runtime().stage()->insert(s.credit);
         s.sheet = engine::Rect::create(90, 70);
         s.sheet->setReferencePoint(engine::RefPoint::TopLeft);
         s.sheet->setFillColor({200, 30, 30});
         s.sheet->alpha = 0.8f;
         s.sheet->x = 200;
         s.sheet->y = 400;
         engine::runtime().stage()->insert(s.sheet);
       }},
      {"a list scrolls inside its clip", [](Scene& s) { s.rows->y -= 9; },
       [](Scene& s) { return std::vector<engine::ObjectPtr>{s.list}; }},
      {"two things change far apart",
       [](Scene& s) {
         s.label->alpha = 0.6f;
         s.list->alpha = 0.5f;
       },
       [](Scene& s) {
         return std::vector<engine::ObjectPtr>{s.label, s.list};
       }},
  };
  for (const Output& out : outputs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(out.name) + ": " + c.what);
      rt().reset();
      open(out);
      if (!renderer) {
        std::cout << "no OpenGL here: " << out.name << " left out\n";
        break;
      }
      Scene s = build(out.letterboxed);
      if (c.before) c.before(s);
      renderer->drawStage(*stage());
      ASSERT_FALSE(renderer->lastRepaint().empty());

      std::vector<PixelRect> allowed;
      for (const auto& o : c.moving(s)) allowed.push_back(toPixels(o->worldBounds()));
      c.change(s);
      for (const auto& o : c.moving(s))
        if (!o->isRemoved()) allowed.push_back(toPixels(o->worldBounds()));
      allowed.push_back(hull(allowed));
      renderer->drawStage(*stage());

      const auto& painted = renderer->lastRepaint();
      ASSERT_FALSE(painted.empty());
      long area = 0;
      for (const PixelRect& r : painted) {
        EXPECT_TRUE(inside(r, allowed)) << "painted " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        area += static_cast<long>(r.w) * r.h;
      }
      EXPECT_LT(area, static_cast<long>(out.w) * out.h / 4);

      const auto partial = pixels();
      renderer->redrawAll();
      renderer->drawStage(*stage());
      const auto whole = pixels();
      ASSERT_EQ(partial.size(), whole.size());
      size_t differ = 0, first = 0;
      for (size_t i = 0; i < whole.size(); ++i)
        if (partial[i] != whole[i] && differ++ == 0) first = i;
      EXPECT_EQ(differ, 0u) << "first at " << first % static_cast<size_t>(out.w) << ","
                            << first / static_cast<size_t>(out.w);
    }
  }
}

TEST_F(PartialRedraw, APlateFadingInOverAStillScreenRepaintsFromTheKeptBottom) {
  // Like the win overlay: a dimming plate over the whole screen fades in while a headline grows
  // on it; halfway something under the plate changes too. Every frame equals the same stage
  // painted afresh by a renderer of its own.
  open({"offscreen", 640, 1136, false, false});
  Scene s = build(false);
  auto overlay = engine::Group::create();
  stage()->insert(overlay);
  auto plate = engine::Rect::create(320, 568);
  plate->setReferencePoint(engine::RefPoint::TopLeft);
  plate->setFillColor({0, 0, 0});
  plate->alpha = 0.8f;
  overlay->insert(plate);
  auto headline = engine::Text::create("SUPERB!", "Helvetica", 60);
  headline->outline = 2;
  headline->x = 160;
  headline->y = 120;
  overlay->insert(headline);
  overlay->alpha = 0;
  renderer->drawStage(*stage());
  const size_t everything = renderer->lastObjectsDrawn();

  for (int frame = 1; frame <= 8; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    overlay->alpha = static_cast<float>(frame) / 8;
    headline->xScale = headline->yScale = 0.3f + 0.1f * static_cast<float>(frame);
    if (frame == 5) s.cover->x += 20;  // under the plate: the kept bottom no longer holds
    renderer->drawStage(*stage());
    // The first frame keeps the bottom; the change paints it all, and the next keeps it again.
    if (frame != 1 && frame != 5 && frame != 6) {
      EXPECT_LT(renderer->lastObjectsDrawn(), everything / 2);
    }
    const auto partial = pixels();
    auto fresh = engine::SdlRenderer::offscreen(640, 1136);
    fresh->drawStage(*stage());
    std::vector<Uint32> whole(partial.size());
    ASSERT_EQ(SDL_RenderReadPixels(fresh->sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, whole.data(), 640 * 4),
              0);
    size_t differ = 0;
    for (size_t i = 0; i < whole.size(); ++i) differ += partial[i] != whole[i];
    EXPECT_EQ(differ, 0u);
  }
}

TEST_F(PartialRedraw, AFrameWhereNothingChangedPaintsAndShowsNothing) {
  open({"offscreen", 640, 1136, false, false});
  Scene s = build(false);
  rt().setRenderer(renderer.get());
  rt().advance(0);
  const size_t shown = renderer->framesPresented();
  ASSERT_GT(shown, 0u);

  // A timer that runs but changes nothing visible, and a change that is put back at once.
  int ran = 0;
  engine::performWithDelay(50, [&] { ++ran; });
  engine::performWithDelay(100, [&] {
    s.card->x += 5;
    s.card->x -= 5;
  });
  rt().advance(200);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(renderer->lastRepaint().empty());
  EXPECT_EQ(renderer->framesPresented(), shown);

  // A small tween paints and shows a small area each frame it moves.
  engine::tweenTo(s.label, {.time = 100, .xScale = 1.3f, .yScale = 1.3f});
  rt().advance(50);
  EXPECT_GT(renderer->framesPresented(), shown);
  ASSERT_EQ(renderer->lastRepaint().size(), 1u);
  const PixelRect r = renderer->lastRepaint()[0];
  EXPECT_LT(r.w * r.h, 640 * 1136 / 50);
  rt().setRenderer(nullptr);
}

}  // namespace
