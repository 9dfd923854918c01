/*
 * Builds alert panels from display objects and keeps at most one on the stage, with group_ set for
 * as long as it is up. show() presents an alert at once or queues it; a button press reaches
 * answer(), which takes the panel down, runs the callback and then presents the next one waiting.
 */
#include "app/drawn_alerts.h"

#include <algorithm>

#include "engine/runtime.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "ui/buttons.h"
#include "ui/text_fitting.h"

namespace app {

namespace {
constexpr float kPanelWidth = 260, kInner = 228, kGap = 14;
}

void DrawnAlerts::show(std::string title, std::string message, std::vector<std::string> buttons,
                       std::function<void(int)> done) {
  // Without a button nothing would call answer(), and the alerts queued behind this one would stay
  // there.
  if (buttons.empty()) buttons.emplace_back("OK");
  Waiting a{std::move(title), std::move(message), std::move(buttons), std::move(done)};
  if (group_) {
    waiting_.push_back(std::move(a));
    return;
  }
  present(std::move(a));
}

void DrawnAlerts::present(Waiting a) {
  using namespace glimora;
  auto group = engine::Group::create();
  group->name = "alert";
  auto plate = createTouchCancelPlate();
  plate->setFillColor({0, 0, 0});
  plate->alpha = 0.6f;
  group->insert(plate);

  auto panel = engine::Rect::create(kPanelWidth, 100, 12);
  panel->setFillColor({255, 255, 255});
  panel->setReferencePoint(engine::RefPoint::TopLeft);
  group->insert(panel);

  // Laid out from the panel's top; the whole panel is centred on the screen afterwards.
  std::vector<engine::ObjectPtr> parts;
  float y = 18;
  // y is the running top edge, while a block is placed by its centre: a first block 24 high sits
  // at 18 + 12 = 30, and the next one starts at 18 + 24 + 14 = 56. A null block takes no room.
  auto place = [&](const engine::GroupPtr& block) {
    if (!block) return;
    block->x = screenWidth / 2;
    block->y = y + block->height() / 2;
    y += block->height() + kGap;
    parts.push_back(block);
  };
  place(autoWrappedText(a.title,
                        {.font = options().appFont, .size = 20, .color = {40, 40, 40}, .maxWidth = kInner}));
  place(autoWrappedText(a.message,
                        {.font = systemFont, .size = 14, .color = {70, 70, 70}, .maxWidth = kInner}));
  for (size_t i = 0; i < a.buttons.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    auto button = createButton({.txt = a.buttons[i],
                                .color = {255, 255, 255},
                                .bgcolor = {0, 0, 0},
                                .func = [this, index] { answer(index); },
                                .xWholeScaler = 0.35f,
                                .yWholeScaler = 0.35f});
    button->name = "alert button " + std::to_string(index);
    button->x = (screenWidth - button->contentWidth()) / 2;
    button->y = y;
    y += button->contentHeight() + kGap / 2;
    parts.push_back(button);
  }
  const float height = y + kGap;
  // On a screen 480 high, a panel of 200 starts at 140; one of 500 would start at -10 and is held
  // at 10.
  const float top = std::max(10.0f, (screenHeight - height) / 2);
  panel->setDisplayHeight(height);
  panel->x = (screenWidth - kPanelWidth) / 2;
  panel->y = top;
  for (auto& p : parts) {
    p->y += top;
    group->insert(p);
  }
  group_ = group;
  done_ = std::move(a.done);
  engine::runtime().stage()->insert(group);
}

void DrawnAlerts::answer(int button) {
  if (!group_) return;
  group_->removeSelf();
  // Both members are emptied before the callback runs, so a show() from inside it presents at once
  // instead of queueing.
  group_.reset();
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(button);
  // The callback may have opened an alert of its own, which then goes ahead of the queue.
  if (!group_ && !waiting_.empty()) {
    auto next = std::move(waiting_.front());
    waiting_.pop_front();
    present(std::move(next));
  }
}

}  // namespace app
