// The browser version's start: the page's persistent folder, the browser's services, and a frame
// loop driven by the browser's animation callback. Frames are asked for only while something
// moves, input waits or a timer is due, so an idle page costs next to nothing.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <memory>

#include "app/desktop_input.h"
#include "app/event_thread.h"
#include "app/picture_downloads.h"
#include "app/screen_capture.h"
#include "app/startup.h"
#include "engine/dump.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "platform/console_analytics.h"
#include "platform/persisted.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_device.h"
#include "platform/sdl_files.h"
#include "platform/sqlite_box_store.h"
#include "platform/web_browser.h"
#include "platform/web_http.h"
#include "ui/drawn_alerts.h"
#include "ui/sheet_composers.h"

extern "C" void glimora_audio_support();  // web/library.js

namespace {

constexpr const char* kDocuments = "/documents";

// Console lines go to the browser's console at their own level: the information lines stay in
// its verbose view, so a normal run shows a clean console.
class BrowserConsole : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    const int level = msg.level >= spdlog::level::err ? 3 : msg.level == spdlog::level::warn ? 2 : 0;
    platform::browser::console(level, "glimora: " + std::string(msg.payload.data(), msg.payload.size()));
  }
  void flush_() override {}
};

struct Page {
  SDL_Window* window = nullptr;
  std::unique_ptr<engine::SdlRenderer> renderer;
  std::unique_ptr<platform::Files> files;
  std::unique_ptr<platform::BoxStore> boxes;
  std::unique_ptr<platform::WebHttp> http;
  std::unique_ptr<app::PictureDownloads> pictures;
  std::unique_ptr<glimora::DrawnAlerts> alerts;
  std::unique_ptr<platform::browser::WebUrls> urls;
  std::unique_ptr<platform::browser::WebHandoff> handoff;
  std::unique_ptr<glimora::SheetComposers> composers;
  std::unique_ptr<app::RendererCapture> capture;
  std::unique_ptr<platform::Audio> audio;
  std::unique_ptr<platform::SdlDevice> device;
  std::unique_ptr<platform::Analytics> analytics;
  // The browser's mouse, fingers and keys arrive as SDL events, as on the desktop; a hidden page
  // is a game in the background.
  std::unique_ptr<app::DesktopEvents> events;
  bool framePending = false;
  long timer = 0;
  int frames = 0;  // animation callbacks run
  double start = 0;
};

Page& page() {
  static Page p;
  return p;
}

double nowMs() {
  return emscripten_get_now() - page().start;
}

void runFrame();

EM_BOOL onAnimationFrame(double, void*) {
  page().framePending = false;
  runFrame();
  return EM_FALSE;
}

void requestFrame() {
  Page& p = page();
  if (p.framePending) return;
  p.framePending = true;
  emscripten_request_animation_frame(onAnimationFrame, nullptr);
}

void onTimer(void*) {
  page().timer = 0;
  requestFrame();
}

// After each frame: the next one right away while something moves, else one when the next timer
// is due; input and posted work wake the loop through the watchers below.
void schedule() {
  Page& p = page();
  auto& rt = engine::runtime();
  if (p.timer) {
    emscripten_clear_timeout(p.timer);
    p.timer = 0;
  }
  if (rt.busy()) {
    requestFrame();
    return;
  }
  const double due = rt.msUntilNextTimer();
  if (due >= 0) p.timer = emscripten_set_timeout(onTimer, std::max(0.0, due), nullptr);
}

// The content area's aspect, as large as the page allows.
void fitToPage() {
  Page& p = page();
  double w = 0, h = 0;
  emscripten_get_element_css_size("#stage", &w, &h);
  if (w <= 0 || h <= 0) return;
  const double aspect = engine::kContentWidth / engine::kContentHeight;
  double cw = h * aspect, ch = h;
  if (cw > w) {
    cw = w;
    ch = w / aspect;
  }
  int oldW = 0, oldH = 0;
  SDL_GetWindowSize(p.window, &oldW, &oldH);
  const int nw = std::max(1, static_cast<int>(std::floor(cw))),
            nh = std::max(1, static_cast<int>(std::floor(ch)));
  if (nw == oldW && nh == oldH) return;
  SDL_SetWindowSize(p.window, nw, nh);
  engine::runtime().invalidate();
  requestFrame();
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
  fitToPage();
  return EM_FALSE;
}

void runFrame() {
  Page& p = page();
  ++p.frames;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) p.events->handle(ev);  // a page cannot quit: a quit key is left to the browser
  engine::runtime().frame(nowMs());
  p.events->afterFrame();
  schedule();
}

// SDL calls this as each browser event arrives; its own end-of-poll marker is no news.
int watchEvents(void*, SDL_Event* ev) {
  if (ev->type != SDL_POLLSENTINEL) requestFrame();
  return 0;
}

void persist() {
  platform::browser::persistDocuments();
}

void makeServices() {
  Page& p = page();
  auto& rt = engine::runtime();
  p.http = std::make_unique<platform::WebHttp>(app::engineThread(), kDocuments, persist);

  auto plain =
      std::make_unique<platform::SdlFiles>(std::filesystem::path(kDocuments), std::filesystem::path("/"));
  const auto resources = plain->dir(platform::Dir::Resource);
  engine::setResourceDir(resources);
  const auto list = plain->readWhole("pictures.txt", platform::Dir::Data);
  p.pictures = std::make_unique<app::PictureDownloads>(app::parsePictureList(list.value_or("")), resources,
                                                       "", *p.http, [] { engine::runtime().invalidate(); });
  engine::setResourceFetcher(p.pictures.get());
  p.files = std::make_unique<platform::PersistedFiles>(
      std::move(plain), persist, [](std::string_view name) { return page().pictures->known(name); });
  p.boxes = std::make_unique<platform::PersistedBoxStore>(
      std::make_unique<platform::SqliteBoxStore>(std::filesystem::path(kDocuments) / "boxes.sqlite"),
      persist);
  p.alerts = std::make_unique<glimora::DrawnAlerts>();
  p.urls = std::make_unique<platform::browser::WebUrls>();
  // Shares show the game's own sheet first; its send button hands the message to the page.
  p.handoff = std::make_unique<platform::browser::WebHandoff>();
  p.composers = std::make_unique<glimora::SheetComposers>(*p.handoff);
  p.capture = std::make_unique<app::RendererCapture>(p.renderer.get());
  p.audio = std::make_unique<platform::SdlAudio>(app::engineThread(), resources);
  platform::DeviceOptions d;
  d.locale = platform::browser::language();
  const int w = p.renderer->pixelWidth(), h = p.renderer->pixelHeight();
  d.pixelWidth = w > 0 ? w : 640;
  d.pixelHeight = h > 0 ? h : 1136;
  d.contentWidth = engine::kContentWidth;
  d.contentHeight = engine::kContentHeight;
  p.device = std::make_unique<platform::SdlDevice>(app::engineThread(), d);
  p.analytics = std::make_unique<platform::ConsoleAnalytics>();

  auto& sv = platform::services();
  sv.files = p.files.get();
  sv.boxes = p.boxes.get();
  sv.http = p.http.get();
  sv.alerts = p.alerts.get();
  sv.urls = p.urls.get();
  sv.capture = p.capture.get();
  sv.audio = p.audio.get();
  sv.device = p.device.get();
  sv.analytics = p.analytics.get();
  sv.composers = p.composers.get();
  rt.setRenderer(p.renderer.get());
}

void startGame() {
  Page& p = page();
  makeServices();
  auto& rt = engine::runtime();
  rt.setWakeHandler(requestFrame);
  SDL_AddEventWatch(watchEvents, nullptr);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
  p.events = std::make_unique<app::DesktopEvents>(p.window, p.renderer.get(),
                                                  [](platform::SystemEvent e) { page().device->fire(e); });
  p.start = emscripten_get_now();
  glimora::startGame();
  runFrame();
  // The page takes its loading bar away once the game has drawn.
  EM_ASM({
    if (Module.glimoraStarted) Module.glimoraStarted();
  });
}

}  // namespace

extern "C" {
// For the page's own test: what is on screen, and how many frames the loop has run.
EMSCRIPTEN_KEEPALIVE const char* glimora_dump() {
  static std::string text;
  text = engine::dumpStageLine();
  return text.c_str();
}
EMSCRIPTEN_KEEPALIVE int glimora_frames() {
  return page().frames;
}
EMSCRIPTEN_KEEPALIVE int glimora_frames_drawn() {
  return engine::runtime().framesDrawn();
}
EMSCRIPTEN_KEEPALIVE int glimora_suspended() {
  return page().events && page().events->suspended() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int glimora_document_saves() {
  return platform::browser::documentSaves();
}
}

int main() {
  glimora_audio_support();
  auto logger = std::make_shared<spdlog::logger>("glimora", std::make_shared<BrowserConsole>());
  spdlog::set_default_logger(logger);

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    spdlog::error("SDL_Init failed: {}", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  Page& p = page();
  p.window = SDL_CreateWindow("Glimora", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 320, 568,
                              SDL_WINDOW_ALLOW_HIGHDPI);
  if (!p.window) {
    spdlog::error("cannot open the canvas: {}", SDL_GetError());
    return 1;
  }
  fitToPage();
  p.renderer = engine::SdlRenderer::forWindow(p.window);
  if (!p.renderer) return 1;

  // The game starts once the persistent folder holds what earlier visits saved.
  platform::browser::mountDocuments(kDocuments, [](bool ok) {
    if (!ok)
      spdlog::warn("documents: the browser keeps no storage here; progress lasts until the page closes");
    startGame();
  });
  // The page lives on after main returns; the browser calls back into it.
  emscripten_exit_with_live_runtime();
  return 0;
}
