/*
 * Sorts SDL's events into the engine runtime's touch and key queues and reports suspension through
 * a callback. Pointer positions go through content and mouseToContent, which scale window
 * coordinates to output pixels and let the viewport turn those into content units. The handler
 * remembers which pointers came down on the content, and moves and releases of others are dropped.
 * Text input is switched separately, by afterFrame, which has to run after each frame to keep up
 * with the game. The functions for window shape, smallest size and OpenGL support stand alone and
 * use none of that state.
 */
#include "app/desktop_input.h"

#include <algorithm>
#include <cmath>

#include "engine/renderer.h"
#include "engine/utf8.h"

namespace app {

// The text stays empty because a letter's press is followed by its own text event; filling both
// would enter it twice.
engine::KeyEvent keyPressOf(SDL_Keycode key) {
  return {SDL_GetKeyName(key), {}};
}

std::vector<engine::KeyEvent> typedTextOf(const std::string& text) {
  std::vector<engine::KeyEvent> out;
  // Splits by whole UTF-8 characters, so "aé" gives two events, not three. The control test looks
  // at single-byte characters only, and its cast keeps a byte above 0x7F from counting as negative
  // where char is signed.
  for (auto& ch : glimora::utf8::characters(text)) {
    // Control characters are keys, not text (SDL does not send them as text either).
    if (ch.size() == 1 && (static_cast<unsigned char>(ch[0]) < 0x20 || ch[0] == 0x7F)) continue;
    out.push_back({{}, std::move(ch)});
  }
  return out;
}

bool isQuitShortcut(SDL_Keycode key, Uint16 modifiers) {
  if (key != SDLK_q && key != SDLK_w) return false;
  const bool command = (modifiers & (KMOD_CTRL | KMOD_GUI)) != 0;
  // Shift or Alt rules the shortcut out. On Windows AltGr arrives as Ctrl with Alt, so a character
  // typed with AltGr+Q must not end the program. Caps Lock and Num Lock are not looked at.
  const bool other = (modifiers & (KMOD_SHIFT | KMOD_ALT)) != 0;
  return command && !other;
}

void TextInputSwitch::update(bool wanted) {
  // Where the system would show its own keyboard (phones), the game's tiles are the keyboard.
  if (wanted && SDL_HasScreenKeyboardSupport()) wanted = false;
  // An empty active_ equals neither true nor false, so the first call always reaches SDL; later
  // ones do so only on a change, which makes calling this every frame cheap.
  if (active_ == wanted) return;
  if (wanted)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
  active_ = wanted;
}

std::optional<engine::ContentPoint> mouseToContent(const engine::Viewport& vp, int windowW, int windowH,
                                                   int outW, int outH, int mx, int my, bool clamped) {
  // Window coordinates to output pixels (a high-density screen has more pixels than points).
  const float kx = static_cast<float>(std::max(1, outW)) / static_cast<float>(std::max(1, windowW));
  // The lower bound of 1 avoids dividing by zero when a window has no size. With a window 480 wide
  // and an output 960 wide the factor is 2, and mouse column 10 becomes pixel 10.5 * 2 = 21.
  const float ky = static_cast<float>(std::max(1, outH)) / static_cast<float>(std::max(1, windowH));
  // The centre of the pixel under the pointer.
  const float px = (static_cast<float>(mx) + 0.5f) * kx, py = (static_cast<float>(my) + 0.5f) * ky;
  if (clamped) return engine::contentPointClamped(vp, px, py);
  return engine::contentPointAt(vp, px, py);
}

engine::ViewportMode windowViewportMode(int devicePixelsW, int devicePixelsH, bool screenIsTheWindow) {
  // Also the way out for an unknown device size, which would give no usable aspect. A device of
  // 1080 x 1920 goes on to the letterbox with 0.5625.
  if (screenIsTheWindow || devicePixelsW <= 0 || devicePixelsH <= 0) return {engine::ScaleMode::Stretch};
  return {engine::ScaleMode::Letterbox, static_cast<double>(devicePixelsW) / devicePixelsH};
}

void minimumWindowSize(int usableW, int usableH, const engine::ViewportMode& mode, int& w, int& h) {
  const double aspect = mode.mode == engine::ScaleMode::Letterbox
                            ? mode.aspect
                            : engine::kContentWidth / engine::kContentHeight;
  h = static_cast<int>(engine::kContentHeight);
  // A usable size of zero or less means no known limit. Height is settled first and width follows
  // from the aspect.
  if (usableH > 0) h = std::min(h, usableH);
  w = static_cast<int>(std::lround(h * aspect));
  // Too wide, so the width now decides and the height is worked out again to keep the shape: 800 x
  // 400 at aspect 2 on a display 600 wide becomes 600 x 300.
  if (usableW > 0 && w > usableW) {
    w = usableW;
    h = static_cast<int>(std::lround(w / aspect));
  }
  w = std::max(w, 1);
  h = std::max(h, 1);
}

bool openGlIsProcessorOnly(const std::filesystem::path& dev) {
  std::error_code ec;
  // A missing dri folder sets the error code, which skips the loop and leaves the answer to the
  // NVIDIA check. A name such as renderD128 settles it at once; card0 alone does not.
  for (std::filesystem::directory_iterator it(dev / "dri", ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind("renderD", 0) == 0) return false;
  return !std::filesystem::exists(dev / "nvidia0", ec);
}

DesktopEvents::DesktopEvents(SDL_Window* window, engine::SdlRenderer* renderer,
                             std::function<void(platform::SystemEvent)> systemEvent)
    : window_(window), renderer_(renderer), systemEvent_(std::move(systemEvent)) {
  // Settles text input before the first event is handled, not just after the first frame.
  afterFrame();
}

void DesktopEvents::afterFrame() {
  textInput_.update(engine::runtime().wantsText());
}

void DesktopEvents::fireIf(std::optional<platform::SystemEvent> e) {
  if (e && systemEvent_) systemEvent_(*e);
}

std::optional<engine::ContentPoint> DesktopEvents::content(float wx, float wy, bool clamped) const {
  int w = 1, h = 1;
  // Asked anew for each event, because the window can be resized between two of them.
  SDL_GetWindowSize(window_, &w, &h);
  return mouseToContent(renderer_->viewport(), w, h, renderer_->pixelWidth(), renderer_->pixelHeight(),
                        static_cast<int>(wx), static_cast<int>(wy), clamped);
}

bool DesktopEvents::handle(const SDL_Event& ev) {
  auto& rt = engine::runtime();
  switch (ev.type) {
    case SDL_QUIT:
      return false;
    case SDL_MOUSEBUTTONDOWN: {
      // SDL also makes mouse events out of touches. They are left out here and in the two cases
      // below, or each finger would count twice.
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      // A click beside the content goes nowhere.
      const auto p = content(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y), false);
      if (!p) break;
      // Press and flag are set only once the point is known to lie on the content, so a click
      // beside it leaves its later motion and release ignored too.
      rt.queueTouch({engine::TouchPhase::Began, p->x, p->y, 1});
      mouseDown_ = true;
      break;
    }
    case SDL_MOUSEMOTION: {
      if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      // Clamping always yields a point, which is why it is used without a check.
      const auto p = content(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y), true);
      rt.queueTouch({engine::TouchPhase::Moved, p->x, p->y, 1});
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      const auto p = content(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y), true);
      rt.queueTouch({engine::TouchPhase::Ended, p->x, p->y, 1});
      mouseDown_ = false;
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const auto phase = ev.type == SDL_FINGERDOWN ? engine::TouchPhase::Began
                         : ev.type == SDL_FINGERUP ? engine::TouchPhase::Ended
                                                   : engine::TouchPhase::Moved;
      const SDL_FingerID finger = ev.tfinger.fingerId;
      // A finger that came down beside the content stays ignored until it is lifted, even if it
      // slides onto it.
      if (phase != engine::TouchPhase::Began && !fingers_.count(finger)) break;
      // Finger positions are fractions of the window.
      int w = 1, h = 1;
      SDL_GetWindowSize(window_, &w, &h);
      const auto p = content(ev.tfinger.x * static_cast<float>(w), ev.tfinger.y * static_cast<float>(h),
                             phase != engine::TouchPhase::Began);
      if (!p) break;
      if (phase == engine::TouchPhase::Began) fingers_.insert(finger);
      if (phase == engine::TouchPhase::Ended) fingers_.erase(finger);
      // Finger ids start above the mouse's id 1.
      const int id = 2 + static_cast<int>(static_cast<uint64_t>(finger) % 1000000);
      rt.queueTouch({phase, p->x, p->y, id});
      break;
    }
    case SDL_KEYDOWN:
      // Tested before queueing, so the game never receives the shortcut as a key.
      if (isQuitShortcut(ev.key.keysym.sym, ev.key.keysym.mod)) return false;
      rt.queueKey(keyPressOf(ev.key.keysym.sym));
      break;
    case SDL_TEXTINPUT:
      for (auto& k : typedTextOf(ev.text.text)) rt.queueKey(std::move(k));
      break;
    case SDL_WINDOWEVENT:
      // The breaks inside leave only this inner switch, so every window event goes on to the full
      // repaint below it.
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:  // also a browser tab in the background
          fireIf(suspension_.toBackground());
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          fireIf(suspension_.toForeground());
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The release may go to another window, so the press is cancelled now; the position 0, 0
          // is only a filler. With the flag cleared, a release that does arrive is dropped.
          if (mouseDown_) rt.queueTouch({engine::TouchPhase::Cancelled, 0, 0, 1});
          mouseDown_ = false;
          break;
        default:
          break;
      }
      // Shown again, resized or uncovered: the window's picture may be gone, so the next frame
      // paints all of it.
      if (renderer_) renderer_->redrawAll();
      rt.invalidate();
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // After either reset the pixels kept from earlier frames may be lost, so painting only what
      // changed would leave holes.
      if (renderer_) renderer_->redrawAll();
      rt.invalidate();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      // Mobile systems announce the background this way; it shares the tracker with the window
      // events above, so both routes work on one state.
      fireIf(suspension_.toBackground());
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      fireIf(suspension_.toForeground());
      break;
    default:
      break;
  }
  return true;
}

}  // namespace app
