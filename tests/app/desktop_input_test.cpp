// The desktop's keyboard and mouse: letters from text events in any language, the quit keys, and
// clicks in a letterboxed window.
#include "app/desktop_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/renderer.h"
#include "support/game_fixture.h"

namespace {

using namespace glimora;
using engine::KeyEvent;

TEST(DesktopKeys, TypedTextBecomesOneEventPerCharacterAndKeyPressesCarryNoText) {
  struct Case {
    const char* text;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"a", {"a"}},
      {"ä", {"ä"}},                          // a Swedish key
      {"é", {"é"}},                          // a dead key then e
      {"ÄPPLE", {"Ä", "P", "P", "L", "E"}},  // an input method committing a whole word
      {"e\xCC\x81", {"e", "\xCC\x81"}},      // a combining accent is a character of its own
      {"\x7F", {}},                          // control characters are keys, not text
      {"", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const KeyEvent& k : app::typedTextOf(c.text)) {
      EXPECT_EQ(k.key, "") << c.text;
      got.push_back(k.text);
    }
    EXPECT_EQ(got, c.want) << c.text;
  }
  const KeyEvent press = app::keyPressOf(SDLK_a);
  EXPECT_EQ(press.key, "A");
  EXPECT_EQ(press.text, "") << "the letter comes with the text event";
  EXPECT_EQ(app::keyPressOf(SDLK_BACKSPACE).key, "Backspace");
}

TEST(DesktopKeys, CtrlQAndCtrlWQuit) {
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    bool quits;
  };
  const Case cases[] = {
      {SDLK_q, KMOD_LCTRL, true},
      {SDLK_w, KMOD_RCTRL, true},
      {SDLK_q, KMOD_LGUI, true},
      {SDLK_q, KMOD_NONE, false},
      {SDLK_w, KMOD_NONE, false},
      {SDLK_e, KMOD_LCTRL, false},
      {SDLK_q, KMOD_LCTRL | KMOD_LSHIFT, false},
      {SDLK_q, KMOD_LCTRL | KMOD_RALT, false},  // AltGr+Q types "@"
      {SDLK_q, KMOD_CAPS, false},
  };
  for (const auto& c : cases) EXPECT_EQ(app::isQuitShortcut(c.key, c.mod), c.quits) << c.key << " " << c.mod;
}

TEST(DesktopWindow, MinimumSizeShowsTheContentAtOnePixelPerUnit) {
  struct Case {
    int usableW, usableH;
    engine::ViewportMode mode;
    int w, h;
  };
  const Case cases[] = {
      {1920, 1080, {engine::ScaleMode::Letterbox, 320.0 / 568}, 320, 568},
      {1920, 1080, {engine::ScaleMode::Letterbox, 0.75}, 426, 568},
      {1024, 500, {engine::ScaleMode::Letterbox, 320.0 / 568}, 282, 500},  // a small display
      {0, 0, {engine::ScaleMode::Stretch}, 320, 568},                      // display unknown
  };
  for (const auto& c : cases) {
    int w = 0, h = 0;
    app::minimumWindowSize(c.usableW, c.usableH, c.mode, w, h);
    EXPECT_EQ(w, c.w) << c.usableW << "x" << c.usableH;
    EXPECT_EQ(h, c.h) << c.usableW << "x" << c.usableH;
  }
}

// A device folder laid out as a machine would have it: only a GPU render node or an NVIDIA device
// means OpenGL may be drawn by a GPU; a display-only card (simpledrm) or nothing means llvmpipe.
TEST(DesktopWindow, OpenGlIsProcessorOnlyWithoutARenderNode) {
  struct Case {
    const char* what;
    std::vector<const char*> files;
    bool processorOnly;
  } cases[] = {
      {"no /dev/dri at all (a container, a VM)", {}, true},
      {"a display-only card", {"dri/card0"}, true},
      {"a GPU", {"dri/card0", "dri/renderD128"}, false},
      {"a second GPU's node only", {"dri/renderD129"}, false},
      {"NVIDIA's own driver", {"nvidia0", "nvidiactl"}, false},
      {"something else named like it", {"dri/by-path/renderD128-link"}, true},
  };
  const auto root = std::filesystem::temp_directory_path() / ("glimora-dev-" + std::to_string(::getpid()));
  for (const auto& c : cases) {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    for (const char* f : c.files) {
      std::filesystem::create_directories((root / f).parent_path());
      std::ofstream(root / f).put('\0');
    }
    EXPECT_EQ(app::openGlIsProcessorOnly(root), c.processorOnly) << c.what;
  }
  std::filesystem::remove_all(root);
  EXPECT_TRUE(app::openGlIsProcessorOnly(root)) << "a folder that is not there";
}

TEST(DesktopWindow, PhonesStretchAndEveryDesktopWindowKeepsTheDevicesShape) {
  EXPECT_EQ(app::windowViewportMode(640, 1136, true).mode, engine::ScaleMode::Stretch);
  const auto desk = app::windowViewportMode(640, 1136, false);
  EXPECT_EQ(desk.mode, engine::ScaleMode::Letterbox);
  EXPECT_DOUBLE_EQ(desk.aspect, 640.0 / 1136);
  // A tablet passed with --device-pixels is shown at a tablet's shape, stretched as on one.
  EXPECT_DOUBLE_EQ(app::windowViewportMode(1536, 2048, false).aspect, 0.75);
}

class DesktopPlay : public glimora::testing::GameFixture {
 protected:
  // Text as SDL delivers it from a layout, a dead key or compose: no key name.
  void typeText(const std::string& text) {
    for (auto& k : app::typedTextOf(text)) {
      engine::runtime().queueKey(std::move(k));
      advance(kFrameMs);
    }
  }
  std::string board() {
    std::string s;
    for (const auto& p : question()->wc()->letters) s += p->isEmpty ? "_" : p->tileValue;
    return s;
  }
  void playIn(const std::string& language, int level) {
    useRealCatalogue();  // the shipped Swedish and French words
    start();
    glimora::lang.set(language);
    glimora::db().updateScore("arcade", level, true);
    glimora::main();
    play();
    skipTutorial();
  }
};

TEST_F(DesktopPlay, TypedTextSolvesTheSwedishFirstLevelInAnyCase) {
  for (const char* typed : {"äpple", "ÄPPLE", "Äpple"}) {
    playIn("sv", 1);
    ASSERT_EQ(question()->word(), "äpple");
    typeText(typed);
    EXPECT_TRUE(question()->isSolved()) << typed << ": " << board();
    shutDown();
  }
}

TEST_F(DesktopPlay, ADeadKeyAccentPlacesTheAccentedTile) {
  playIn("fr", 7);
  ASSERT_EQ(question()->word(), "clé");
  typeText("cl");
  // A dead key: its key press carries no text, then the accented letter arrives as text.
  key("E");
  EXPECT_EQ(board(), "cl_") << "a bare key press types nothing";
  typeText("é");
  EXPECT_EQ(board(), "clé");
  EXPECT_TRUE(question()->isSolved());
}

TEST_F(DesktopPlay, TextInputIsWantedOnlyWhileTheBoardTakesLetters) {
  auto wants = [] { return engine::runtime().wantsText(); };
  start();
  EXPECT_FALSE(wants()) << "main menu";
  play();
  ASSERT_TRUE(question()->tut());
  EXPECT_FALSE(wants()) << "under the tutorial";
  skipTutorial();
  EXPECT_TRUE(wants()) << "the board";
  glimora::options().infoShown = true;
  EXPECT_FALSE(wants()) << "a panel is open";
  glimora::options().infoShown = false;
  glimora::options().coinsAlertShown = true;
  EXPECT_FALSE(wants()) << "the hint menu is open";
  glimora::options().coinsAlertShown = false;
  typeWord();
  EXPECT_FALSE(wants()) << "solved";
  key("Escape");
  advance(kSlideMs + 50);
  EXPECT_FALSE(wants()) << "back on the menu";
}

// A real SDL window (the dummy video driver) letterboxed at 1280 x 720: the content is 406 pixels
// wide from x = 437, with the picture mirrored beside it.
class LetterboxedWindow : public glimora::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window) << SDL_GetError();
    renderer = engine::SdlRenderer::forWindow(window, true);
    ASSERT_TRUE(renderer);
    renderer->setViewportMode({engine::ScaleMode::Letterbox, 320.0 / 568});
    events = std::make_unique<app::DesktopEvents>(window, renderer.get(), nullptr);
  }
  void TearDown() override {
    events.reset();
    GameFixture::TearDown();
    renderer.reset();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  void click(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    EXPECT_TRUE(events->handle(e));
    advance(kFrameMs);
    e.type = SDL_MOUSEBUTTONUP;
    EXPECT_TRUE(events->handle(e));
    advance(kFrameMs);
  }
  // The window pixel of a content point.
  std::pair<int, int> pixelOf(float x, float y) {
    const auto v = renderer->viewport();
    return {static_cast<int>(v.x + x * v.w / 320), static_cast<int>(v.y + y * v.h / 568)};
  }

  SDL_Window* window = nullptr;
  std::unique_ptr<engine::SdlRenderer> renderer;
  std::unique_ptr<app::DesktopEvents> events;
};

TEST_F(LetterboxedWindow, AClickInTheMarginGoesNowhereAndTheCornerTileTakesItsClick) {
  start();
  play();
  skipTutorial();
  int beneath = 0;
  auto catcher = touchCatcher(beneath);
  glimora::sg->insert(0, catcher);  // under the screens: it only sees what they let through
  auto q = question();
  // The margins beside the keyboard's row, on both sides, and above and below nothing.
  for (auto [x, y] : {std::pair{100, 690}, std::pair{430, 690}, std::pair{850, 690}, std::pair{1270, 5}})
    click(x, y);
  EXPECT_EQ(beneath, 0);
  EXPECT_EQ(q->wc()->letters.front()->isEmpty, true) << "no tile was typed";
  // The tile in the content's bottom-left corner, clicked a few pixels inside the corner.
  std::shared_ptr<glimora::KeyTile> corner;
  for (const auto& t : q->kb()->tiles)
    if (!corner || t->worldBounds().xMin < corner->worldBounds().xMin ||
        (t->worldBounds().xMin == corner->worldBounds().xMin &&
         t->worldBounds().yMax > corner->worldBounds().yMax))
      corner = t;
  ASSERT_TRUE(corner);
  const auto b = corner->worldBounds();
  auto [px, py] = pixelOf(b.xMin + 2, b.yMax - 2);
  EXPECT_LT(px, 437 + 20);
  EXPECT_GT(py, 720 - 20);
  click(px, py);
  EXPECT_TRUE(corner->isHidden) << "the corner tile went to the board";
  EXPECT_EQ(q->wc()->letters.front()->tileValue, corner->value);
}

TEST_F(LetterboxedWindow, QuitKeysEndTheProgramAndOtherKeysReachTheGame) {
  start();
  std::vector<std::string> keys;
  engine::runtime().addKeyHandler([&](const KeyEvent& k) {
    keys.push_back(k.key + "|" + k.text);
    return true;
  });
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_q;
  EXPECT_TRUE(events->handle(e));
  e.key.keysym.mod = KMOD_LCTRL;
  EXPECT_FALSE(events->handle(e));
  e.key.keysym.sym = SDLK_w;
  EXPECT_FALSE(events->handle(e));
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  SDL_strlcpy(t.text.text, "ö", sizeof t.text.text);
  EXPECT_TRUE(events->handle(t));
  advance(kFrameMs);
  EXPECT_EQ(keys, (std::vector<std::string>{"Q|", "|ö"}));
}

// A window that is hidden (a browser tab in the background sends the same) or minimised is a game
// in the background; coming back resumes it once, however the two notices mix.
TEST(DesktopEventsSuspend, HidingOrMinimisingSuspendsOnceAndShowingResumes) {
  std::vector<platform::SystemEvent> fired;
  app::DesktopEvents events(nullptr, nullptr, [&](platform::SystemEvent e) { fired.push_back(e); });
  auto window = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    EXPECT_TRUE(events.handle(e));
  };
  window(SDL_WINDOWEVENT_SHOWN);  // the first showing resumes nothing
  window(SDL_WINDOWEVENT_HIDDEN);
  EXPECT_TRUE(events.suspended());
  window(SDL_WINDOWEVENT_MINIMIZED);
  window(SDL_WINDOWEVENT_SHOWN);
  EXPECT_FALSE(events.suspended());
  window(SDL_WINDOWEVENT_RESTORED);
  using platform::SystemEvent;
  EXPECT_EQ(fired, (std::vector<SystemEvent>{SystemEvent::Suspend, SystemEvent::Resume}));
  engine::runtime().reset();
}

}  // namespace
