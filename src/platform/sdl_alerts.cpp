#include "platform/sdl_alerts.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

namespace platform {

void SdlAlerts::show(std::string title, std::string message, std::vector<std::string> buttons,
                     std::function<void(int)> done) {
  if (buttons.empty()) buttons.push_back("OK");
  std::vector<SDL_MessageBoxButtonData> data;
  data.reserve(buttons.size());
  for (size_t i = 0; i < buttons.size(); ++i) {
    Uint32 flags = 0;
    if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i + 1 == buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({flags, static_cast<int>(i + 1), buttons[i].c_str()});
  }
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_INFORMATION;
  box.window = SDL_GetKeyboardFocus();  // the game window when it has focus, else none
  box.title = title.c_str();
  box.message = message.c_str();
  box.numbuttons = static_cast<int>(data.size());
  box.buttons = data.data();
  int pressed = 0;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    // The caller must not wait forever for a box nobody saw: treat it as closed, like escape.
    spdlog::warn("alerts: cannot show \"{}\": {}", title, SDL_GetError());
    pressed = 0;
  }
  // Closing the box without a button counts as the escape button, the last one.
  if (pressed < 1) pressed = static_cast<int>(buttons.size());
  spdlog::info("alerts: \"{}\" closed with button {}", title, pressed);
  if (done) thread_.post([done = std::move(done), pressed] { done(pressed); });
}

}  // namespace platform
