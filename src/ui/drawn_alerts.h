// Alerts drawn by the game: a modal panel with the title, the wrapped message and the buttons in
// their order, over a dimmed screen. The frame loop keeps running while one is open. Escape
// dismisses the newest one without a choice (its completion gets 0), Return presses its first
// button; while an alert is open no other key reaches the game.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "platform/services.h"

namespace glimora {

class DrawnAlerts : public platform::Alerts {
 public:
  ~DrawnAlerts() override;
  void show(std::string title, std::string message, std::vector<std::string> buttons,
            std::function<void(int)> done) override;

  struct Shown {
    std::string title, message;
    std::vector<std::string> buttons;
  };
  // The newest alert still open (it is the one in front).
  std::optional<Shown> open() const;
  // Presses the 1-based button of the newest open alert; false when there is none or no such button.
  bool press(int button);
  // Closes the newest open alert without a choice; false when none is open.
  bool dismiss();

 private:
  struct Entry {
    Shown shown;
    std::function<void(int)> done;
    std::weak_ptr<engine::Group> panel;
    int id = 0;
  };
  void close(int id, int button);
  std::vector<Entry> open_;
  int nextId_ = 1;
  int keyHandler_ = 0;
};

}  // namespace glimora
