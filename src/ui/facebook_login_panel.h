// The panel of the desktop's Facebook login: the address to open and the code to enter there,
// with a cancel button (Escape cancels too). It stays until the login ends.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/display.h"
#include "platform/graph_facebook.h"

namespace glimora {

class FacebookLoginPanel : public platform::LoginPresenter {
 public:
  ~FacebookLoginPanel() override;
  void showCode(const std::string& code, const std::string& address, std::function<void()> cancel) override;
  void hide() override;
  bool isOpen() const { return !panel_.expired(); }

 private:
  std::weak_ptr<engine::Group> panel_;
  int keyHandler_ = 0;
};

}  // namespace glimora
