// The desktop's keyboard and mouse as the game sees them.
//
// Letters come from SDL's text events, not from key presses: only the text events know the
// player's keyboard layout, dead keys (´ then e gives é), compose sequences and input methods.
// Key presses carry the key's name only (Backspace, Escape, Return, ...). Text input is on only
// while something in the game takes typed text, and never where turning it on would raise an
// on-screen keyboard.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/harness.h"
#include "engine/runtime.h"
#include "engine/viewport.h"

namespace engine {
class SdlRenderer;
}

namespace app {

// A key press for the game's key handlers: its name and no text.
engine::KeyEvent keyPressOf(SDL_Keycode key);
// Typed text as the game's key handlers take it: one event per character, with no key name.
std::vector<engine::KeyEvent> typedTextOf(const std::string& text);

// Ctrl+Q and Ctrl+W (Cmd on a Mac) end the program, as in other desktop programs.
bool isQuitShortcut(SDL_Keycode key, Uint16 modifiers);

// Turns SDL's text input on while the game wants text and off otherwise. SDL starts with text
// input on; the first call settles it either way.
class TextInputSwitch {
 public:
  void update(bool wanted);
  bool active() const { return active_.value_or(false); }

 private:
  std::optional<bool> active_;
};

// The content point of a mouse position in window coordinates, with the window's size and the
// renderer's output size (which differ on high-density screens). Nothing for a point beside the
// content; `clamped` moves it to the content's edge instead (a drag in progress).
std::optional<engine::ContentPoint> mouseToContent(const engine::Viewport& vp, int windowW, int windowH,
                                                   int outW, int outH, int mx, int my, bool clamped);

// How the content sits in the window: letterboxed at the device's shape on the desktop, stretched
// where the window is the device's whole screen (phones).
engine::ViewportMode windowViewportMode(int devicePixelsW, int devicePixelsH, bool screenIsTheWindow);

// The smallest window in which the content's texts stay readable: the content at one pixel per
// unit, never larger than the display allows.
void minimumWindowSize(int usableW, int usableH, const engine::ViewportMode& mode, int& w, int& h);

// True when OpenGL can only be drawn by the processor here: a Linux desktop whose device folder
// (/dev) has no GPU render node (dri/renderD*) and no NVIDIA device, where Mesa falls back to
// llvmpipe. The window then gets the software renderer at once, without the OpenGL context the
// renderer would otherwise make (80 ms and 50 MB) only to find that out.
bool openGlIsProcessorOnly(const std::filesystem::path& dev);

// The window's events into the engine's queues: clicks and fingers on the content become
// touches (beside it they go nowhere; a drag that leaves it goes on along its edge), key presses
// and typed text become key events, minimising and restoring become suspend and resume.
class DesktopEvents {
 public:
  DesktopEvents(SDL_Window* window, engine::SdlRenderer* renderer,
                std::function<void(platform::SystemEvent)> systemEvent);
  // False when the program should end (the window closed, Ctrl+Q).
  bool handle(const SDL_Event& ev);
  // Follows the game's wish for typed text; call after each frame.
  void afterFrame();
  bool textInputActive() const { return textInput_.active(); }
  bool suspended() const { return suspension_.suspended(); }

 private:
  std::optional<engine::ContentPoint> content(float wx, float wy, bool clamped) const;
  void fireIf(std::optional<platform::SystemEvent> e);

  SDL_Window* window_;
  engine::SdlRenderer* renderer_;
  std::function<void(platform::SystemEvent)> systemEvent_;
  bool mouseDown_ = false;
  std::set<SDL_FingerID> fingers_;  // the fingers that came down on the content
  SuspendTracker suspension_;
  TextInputSwitch textInput_;
};

}  // namespace app
