#include "app/harness.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/desktop_input.h"
#include "app/script.h"
#include "app/services_setup.h"
#include "devtools/t_debug.h"
#include "engine/fonts.h"
#include "engine/picture_prefetch.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "platform/sdl_audio.h"
#include "shell/options.h"

namespace app {

namespace {

LaunchOptions& current() {
  static LaunchOptions o;
  return o;
}

std::function<void()>& gameStart() {
  static std::function<void()> f;
  return f;
}

std::function<void()>& gameStop() {
  static std::function<void()> f;
  return f;
}

AppServices*& activeServices() {
  static AppServices* s = nullptr;
  return s;
}

constexpr int kMaxSide = 16384;

bool parseSize(const std::string& s, int& w, int& h) {
  int a = 0, b = 0;
  char x = 0, extra = 0;
  // A side over 16384 pixels is no screen; a renderer would try to allocate gigabytes for it.
  if (std::sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X') || a <= 0 ||
      b <= 0 || a > kMaxSide || b > kMaxSide)
    return false;
  w = a;
  h = b;
  return true;
}

double realMs() {
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  return duration<double, std::milli>(steady_clock::now() - start).count();
}

Uint32 wakeEvent() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

engine::ViewportMode viewportModeOf(const LaunchOptions& o) {
  // On a phone the window is the whole screen, and the content is stretched to it.
  const std::string platform = SDL_GetPlatform();
  return windowViewportMode(o.devicePixelsW, o.devicePixelsH, platform == "Android" || platform == "iOS");
}

void windowSize(const LaunchOptions& o, int& w, int& h) {
  if (o.windowW > 0 && o.windowH > 0) {
    w = o.windowW;
    h = o.windowH;
    return;
  }
  // The device's aspect (by default the content area's, 640 x 1136), about 85 % of the display's height,
  // so that a --device-pixels tablet looks like one.
  SDL_Rect usable{0, 0, 1280, 800};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  h = std::max(320, static_cast<int>(std::lround(usable.h * 0.85)));
  const double aspect = o.devicePixelsW > 0 && o.devicePixelsH > 0
                            ? static_cast<double>(o.devicePixelsW) / o.devicePixelsH
                            : engine::kContentWidth / engine::kContentHeight;
  w = static_cast<int>(std::lround(h * aspect));
}

// The software renderer from the start where OpenGL would be drawn by the processor anyway (a
// chosen render driver is left to SDL).
bool softwareOnly() {
#if defined(__linux__) && !defined(__ANDROID__)
  const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if ((chosen && *chosen) || !openGlIsProcessorOnly("/dev")) return false;
  spdlog::info("engine: no GPU here (no render node in /dev/dri): drawing with the software renderer");
  return true;
#else
  return false;
#endif
}

SDL_Window* openWindow(const LaunchOptions& o) {
  int w, h;
  windowSize(o, w, h);
  SDL_Window* win = SDL_CreateWindow("Glimora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win) {
    spdlog::error("cannot open a window: {}", SDL_GetError());
    return nullptr;
  }
  int minW, minH;
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
  minimumWindowSize(usable.w, usable.h, viewportModeOf(o), minW, minH);
  SDL_SetWindowMinimumSize(win, minW, minH);
  return win;
}

// Real time, 60 frames per second while something moves; otherwise asleep until an event
// arrives or the next timer is due.
int desktopLoop(SDL_Window* win, engine::SdlRenderer* renderer) {
  auto& rt = engine::runtime();
  constexpr double frameMs = 1000.0 / 60.0;
  DesktopEvents events(win, renderer, [](platform::SystemEvent e) { fireSystemEvent(e); });
  double nextFrame = realMs();
  for (;;) {
    // Never wake for a frame before its time; when nothing moves, sleep until an event comes or
    // the next timer is due.
    const double untilFrame = std::max(0.0, nextFrame - realMs());
    int timeout;
    if (rt.busy()) {
      timeout = static_cast<int>(std::ceil(untilFrame));
    } else {
      const double due = rt.msUntilNextTimer();
      timeout = due < 0 ? -1 : static_cast<int>(std::ceil(std::max(due, untilFrame)));
    }
    SDL_Event ev;
    const bool got = timeout < 0 ? SDL_WaitEvent(&ev) != 0 : SDL_WaitEventTimeout(&ev, timeout) != 0;
    if (got) {
      if (!events.handle(ev)) return 0;
      while (SDL_PollEvent(&ev))
        if (!events.handle(ev)) return 0;
    }
    // Input that arrives between frames waits for the next one: a flood of mouse motion must
    // not run the game faster than 60 frames per second.
    const double t = realMs();
    if (t + 0.5 < nextFrame) continue;
    rt.frame(t);
    events.afterFrame();
    nextFrame += frameMs;
    if (nextFrame < t) nextFrame = t + frameMs;  // were asleep or fell behind: no catching up
  }
}

// A developer command of a test build: its report on standard output; 0 when it found nothing
// wrong, 1 when it did, 2 when it cannot run.
int runDeveloperCommand(const std::vector<std::string>& command) {
  if (glimora::options().releaseBuild) {
    std::cerr << "--dev: the developer tools are part of test builds only (make dev)\n";
    return 2;
  }
  std::string out;
  const int code = glimora::devtools::runDevCommand(command, out);
  (code == 2 ? std::cerr : std::cout) << out << std::flush;
  return code;
}

int runScript(const LaunchOptions& o, AppServices& services, engine::SdlRenderer* renderer) {
  ScriptRunner runner;
  runner.systemEvent = [&](platform::SystemEvent e) { services.fire(e); };
  runner.more = [&](const std::vector<std::string>& w, const std::string& line) {
    return services.scriptCommand(w, line);
  };
  runner.dumpExtras = [&](nlohmann::ordered_json& dump) { services.addToDump(dump); };
  runner.screen = [renderer](const std::string& file) {
    renderer->drawStage(*engine::runtime().stage());
    return renderer->savePng(file);
  };
  // Only meaningful when every frame is drawn (--repaint changed): otherwise nothing was painted.
  if (engine::runtime().renderer() == renderer && renderer)
    runner.checkRepaint = [renderer](const std::string& file) -> std::string {
      const auto d = renderer->checkAgainstWholeRepaint(*engine::runtime().stage(), file);
      if (d.pixels == 0) return {};
      return std::to_string(d.pixels) + " pixels differ from the screen painted whole, the first at " +
             std::to_string(d.x) + "," + std::to_string(d.y);
    };
  if (o.script == "-") return runner.runInteractive(std::cin, std::cout);
  std::ifstream in(o.script);
  if (!in) {
    std::cerr << o.script << ": cannot read the script\n";
    return 2;
  }
  return runner.runFile(in, o.script, std::cerr);
}

}  // namespace

const LaunchOptions& launchOptions() {
  return current();
}

std::optional<LaunchOptions> parseLaunchOptions(int argc, char** argv, int& exitCode) {
  LaunchOptions o;
  for (int i = 0; i < argc; ++i) o.args.emplace_back(argv[i]);
  CLI::App cli{"Glimora, the picture-word puzzle game"};
  std::string devicePixels, window;
  double epoch = 0;
  cli.add_flag("--headless", o.headless,
               "No window: dummy video, software renderer, silent audio, virtual clock");
  cli.add_option("--script", o.script, "Scenario script to play (- = commands from standard input)");
  auto* documentsOpt = cli.add_option("--documents", o.documents, "Documents folder");
  cli.add_option("--platform", o.platform, "Platform to pass for")
      ->check(CLI::IsMember({"ios", "android", "desktop"}));
  cli.add_option("--device-pixels", devicePixels, "Device screen in pixels, WxH");
  cli.add_option("--device-model", o.deviceModel, "Device model name");
  cli.add_option("--locale", o.locale, "Locale, e.g. de or de_DE");
  cli.add_flag("--simulator", o.simulator, "Pass for the desktop simulator");
  auto* epochOpt =
      cli.add_option("--epoch", epoch, "System clock at start (seconds since 1970), headless runs");
  cli.add_option("--window", window, "Window size in pixels, WxH");
  // The game reads it from the raw command line itself, as the notification it was opened from.
  std::string notification;
  cli.add_option("--notification", notification,
                 "Start as if opened from a push notification with this payload (JSON)");
  cli.add_flag("--demo", o.demo, "Show the engine demo scene instead of the game");
  cli.add_flag("--exit-after-first-frame", o.exitAfterFirstFrame,
               "Quit once the first frame is shown (benchmarks)");
  // The game reads these from the raw command line itself (the options of the run).
  std::vector<std::string> settings;
  cli.add_option(
         "--set", settings,
         "Override a build setting for this run, NAME=VALUE (links, ids, server addresses); repeatable")
      ->allow_extra_args(false);
  cli.add_option("--repaint", o.repaint,
                 "Paint every frame, headless too: only what changed, or the whole screen (checks)")
      ->check(CLI::IsMember({"changed", "whole"}));
  cli.add_option(
      "--dev", o.dev,
      "Run a developer command headless and exit (test builds): releaseCheck, checkContent CODE, ...");
  try {
    cli.parse(argc, argv);
    if (!devicePixels.empty() && !parseSize(devicePixels, o.devicePixelsW, o.devicePixelsH))
      throw CLI::ValidationError("--device-pixels", "expected WxH with sides from 1 to 16384, e.g. 640x1136");
    if (!window.empty() && !parseSize(window, o.windowW, o.windowH))
      throw CLI::ValidationError("--window", "expected WxH with sides from 1 to 16384, e.g. 640x1136");
    // Milliseconds since 1970 must fit in 64 bits: about 292 million years either way.
    if (epochOpt->count() > 0 && (!std::isfinite(epoch) || std::fabs(epoch) > 9.2e15))
      throw CLI::ValidationError("--epoch", "expected a number of seconds since 1970");
    if (documentsOpt->count() > 0 && o.documents.empty())
      throw CLI::ValidationError("--documents",
                                 "expected a folder; leave the option out for the default one");
  } catch (const CLI::ParseError& e) {
    exitCode = cli.exit(e);
    return std::nullopt;
  }
  if (epochOpt->count() > 0) o.epoch = epoch;
  if (!o.dev.empty()) o.headless = true;
  exitCode = 0;
  current() = o;
  return o;
}

void setGameStart(std::function<void()> start) {
  gameStart() = std::move(start);
}
void setGameStop(std::function<void()> stop) {
  gameStop() = std::move(stop);
}

void fireSystemEvent(platform::SystemEvent e) {
  if (activeServices()) activeServices()->fire(e);
}

int run(const LaunchOptions& opts) {
  current() = opts;
  // Console lines go to standard error, so standard output stays free for script answers.
  spdlog::set_default_logger(spdlog::stderr_color_mt("glimora"));
  if (opts.headless) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    spdlog::error("SDL_Init failed: {}", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

  SDL_Window* win = nullptr;
  std::unique_ptr<engine::SdlRenderer> renderer;
  const auto setUp = [&opts](engine::SdlRenderer& r) {
    r.setViewportMode(viewportModeOf(opts));
    if (opts.repaint == "whole") r.setRepaintAll(true);
  };
  if (opts.headless) {
    const int w = opts.windowW > 0 ? opts.windowW : 640, h = opts.windowH > 0 ? opts.windowH : 1136;
    renderer = engine::SdlRenderer::offscreen(w, h);
    if (!renderer) {
      SDL_Quit();
      return 1;
    }
    setUp(*renderer);
  }

  int code = 0;
  {
    AppServices services(opts, renderer.get());
    activeServices() = &services;
    auto& rt = engine::runtime();
    // Headless, nobody sees the frames: draw only for screen captures (and shots, which have
    // their own renderer), so that a long `wait` under animation stays quick.
    // With --repaint every frame is drawn as a window would, to compare the two ways of painting.
    rt.setRenderer(opts.headless && !opts.repaint.empty() ? renderer.get() : nullptr);
    rt.setWakeHandler([] {
      SDL_Event e{};
      e.type = wakeEvent();
      SDL_PushEvent(&e);
    });
    if (gameStart() && !opts.demo)
      gameStart()();
    else
      startDemo();

    if (!opts.headless) {
      // The first screen is built before there is a window: its pictures are decoded on a worker
      // while the window and its GL context are made, which takes longer.
      engine::prefetchStagePictures(*rt.stage());
      win = openWindow(opts);
      if (win) renderer = engine::SdlRenderer::forWindow(win, softwareOnly());
      if (renderer) {
        setUp(*renderer);
        services.setRenderer(renderer.get());
        rt.setRenderer(renderer.get());
      }
    }

    if (!renderer) {
      // No window to play in: the game that was started ends as it does at any other exit.
      engine::dropPrefetched();
      code = 1;
    } else if (!opts.dev.empty()) {
      rt.advance(0);
      code = runDeveloperCommand(opts.dev);
    } else if (!opts.script.empty()) {
      rt.advance(0);  // the first frame
      engine::dropPrefetched();
      code = runScript(opts, services, renderer.get());
    } else if (opts.headless) {
      rt.advance(1000);  // nothing to play: show the first second and end
    } else {
      rt.frame(realMs());
      engine::dropPrefetched();  // what the first frame did not draw
      if (opts.exitAfterFirstFrame) {
        // For the start-up benchmark: when the first frame was shown, on the system's monotonic
        // clock (which the benchmark reads too).
        const auto shown = std::chrono::steady_clock::now().time_since_epoch();
        std::printf(
            "first frame shown %lld ns\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(shown).count()));
        std::fflush(stdout);
      } else {
        code = desktopLoop(win, renderer.get());
      }
    }
    rt.setWakeHandler(nullptr);
    if (gameStop() && !opts.demo) gameStop()();
    rt.reset();  // the game's objects go before the services they use
    rt.setRenderer(nullptr);
    activeServices() = nullptr;
  }
  renderer.reset();
  engine::fonts::reset();
  if (win) SDL_DestroyWindow(win);
  if (TTF_WasInit()) TTF_Quit();
  IMG_Quit();
  if (platform::SdlAudio::deviceLeftOpen())
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);  // the audio stays held
  else
    SDL_Quit();
  return code;
}

}  // namespace app
