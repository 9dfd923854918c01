/*
 * Shows one login panel at a time, together with a key handler that holds back the keyboard while
 * it is up. showCode() begins with hide(), which takes down both and does nothing when called
 * again.
 */
#include "ui/facebook_login_panel.h"

#include "engine/runtime.h"
#include "texts/t_texts.h"
#include "ui/modal_panel.h"

namespace glimora {

FacebookLoginPanel::~FacebookLoginPanel() {
  hide();
}

void FacebookLoginPanel::showCode(const std::string& code, const std::string& address,
                                  std::function<void()> cancel) {
  hide();
  // Shared by the cancel button and Escape. The panel is hidden first, so isOpen() is already
  // false when `cancel` runs.
  auto giveUp = [this, cancel = std::move(cancel)] {
    hide();
    if (cancel) cancel();
  };
  panel_ = createModalPanel({.name = "fblogin",
                             .title = lang.get("fblogin_headline"),
                             .message = lang.get("fblogin_text"),
                             .details = {address},
                             .highlight = code,
                             .buttons = {{lang.get("composer_cancel"), giveUp}}});
  keyHandler_ = engine::runtime().addKeyHandler(
      [giveUp](const engine::KeyEvent& k) {
        if (k.key == "Escape") giveUp();
        return true;  // modal
      },
      {}, engine::KeyOrder::First);
}

void FacebookLoginPanel::hide() {
  if (auto p = panel_.lock()) p->removeSelf();
  panel_.reset();
  if (keyHandler_) engine::runtime().removeKeyHandler(keyHandler_);
  keyHandler_ = 0;
}

}  // namespace glimora
