/*
 * Keeps the open alerts in open_, newest last, and ends them through close(), whether a button, a
 * key or a caller asks for it. Entries hold their panels weakly, so a panel lives only as long as
 * the stage keeps it. One key handler serves all alerts together: show() adds it when there is
 * none, and close() takes it away with the last alert.
 */
#include "ui/drawn_alerts.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/runtime.h"
#include "ui/modal_panel.h"

namespace glimora {

// Alerts still open vanish without their completions being called.
DrawnAlerts::~DrawnAlerts() {
  // The panels' buttons point here.
  for (auto& e : open_)
    if (auto panel = e.panel.lock()) panel->removeSelf();
  if (keyHandler_) engine::runtime().removeKeyHandler(keyHandler_);
}

void DrawnAlerts::show(std::string title, std::string message, std::vector<std::string> buttons,
                       std::function<void(int)> done) {
  if (buttons.empty()) buttons.push_back("OK");
  // Panels dropped with the whole stage (a fresh runtime) are not open any more.
  std::erase_if(open_, [](const Entry& e) { return e.panel.expired(); });
  if (open_.empty() && keyHandler_) {
    engine::runtime().removeKeyHandler(keyHandler_);  // ids are never reused: safe after a reset too
    keyHandler_ = 0;
  }
  // Buttons remember this id and not a position in open_, since positions shift when another alert
  // closes.
  const int id = nextId_++;
  ModalPanelParams p{.name = "alert", .title = title, .message = message};
  for (size_t i = 0; i < buttons.size(); ++i)
    p.buttons.push_back({buttons[i], [this, id, b = static_cast<int>(i + 1)] { close(id, b); }});
  auto panel = createModalPanel(p);
  spdlog::info("alerts: \"{}\"", title);
  open_.push_back({{std::move(title), std::move(message), std::move(buttons)}, std::move(done), panel, id});
  if (!keyHandler_) {
    keyHandler_ = engine::runtime().addKeyHandler(
        [this](const engine::KeyEvent& k) {
          if (open_.empty()) return false;
          if (k.key == "Escape") dismiss();
          if (k.key == "Return") press(1);
          return true;  // modal: no key reaches the screen beneath
        },
        {}, engine::KeyOrder::First);
  }
}

std::optional<DrawnAlerts::Shown> DrawnAlerts::open() const {
  if (open_.empty()) return std::nullopt;
  return open_.back().shown;
}

bool DrawnAlerts::press(int button) {
  if (open_.empty() || button < 1 || button > static_cast<int>(open_.back().shown.buttons.size()))
    return false;
  close(open_.back().id, button);
  return true;
}

bool DrawnAlerts::dismiss() {
  if (open_.empty()) return false;
  close(open_.back().id, 0);
  return true;
}

void DrawnAlerts::close(int id, int button) {
  auto it = std::find_if(open_.begin(), open_.end(), [id](const Entry& e) { return e.id == id; });
  if (it == open_.end()) return;  // already closed (a second tap in the same frame)
  // Moved out before the erase, so the panel, the title and the completion can still be used
  // below.
  Entry entry = std::move(*it);
  open_.erase(it);
  if (auto panel = entry.panel.lock()) panel->removeSelf();
  if (open_.empty() && keyHandler_) {
    engine::runtime().removeKeyHandler(keyHandler_);
    keyHandler_ = 0;
  }
  spdlog::info("alerts: \"{}\" closed with {}", entry.shown.title,
               button ? "button " + std::to_string(button) : std::string("no choice"));
  // The completion is posted, not called from inside the button's listener or the key handler. It
  // carries its own function and the button number, so it needs neither the entry nor this object.
  if (entry.done) engine::runtime().post([done = std::move(entry.done), button] { done(button); });
}

}  // namespace glimora
