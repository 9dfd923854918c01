// Alerts drawn by the game itself, in its own letters and buttons: a panel over a darkened screen.
// Used where the system's dialogs would stop the frame loop (a browser's alert() freezes the page
// until it is answered). One alert at a time; a second waits for the first to be answered.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "platform/services.h"

namespace app {

class DrawnAlerts : public platform::Alerts {
 public:
  void show(std::string title, std::string message, std::vector<std::string> buttons,
            std::function<void(int)> done) override;
  // The alert on show, if any (its group is named "alert").
  engine::GroupPtr onShow() const { return group_; }

 private:
  struct Waiting {
    std::string title, message;
    std::vector<std::string> buttons;
    std::function<void(int)> done;
  };
  void present(Waiting a);
  void answer(int button);
  std::deque<Waiting> waiting_;
  engine::GroupPtr group_;
  std::function<void(int)> done_;
};

}  // namespace app
