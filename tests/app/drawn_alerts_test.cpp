#include "app/drawn_alerts.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace {

// On the started game's main menu: the drawn alert covers it, takes its own button presses and
// lets nothing through to the menu until it is answered.
class DrawnAlertsTest : public glimora::testing::GameFixture {
 protected:
  engine::ObjectPtr named(const std::string& name) {
    engine::ObjectPtr found;
    std::function<void(const engine::GroupPtr&)> walk = [&](const engine::GroupPtr& g) {
      for (const auto& c : g->children()) {
        if (found) return;
        if (c->name == name && c->worldVisible()) found = c;
        if (auto sub = std::dynamic_pointer_cast<engine::Group>(c)) walk(sub);
      }
    };
    walk(engine::runtime().stage());
    return found;
  }
  app::DrawnAlerts alerts;
};

TEST_F(DrawnAlertsTest, ButtonsAnswerInOrderAndASecondAlertWaitsForTheFirst) {
  start();
  std::vector<std::string> answers;
  alerts.show("First", "One of two", {"Yes", "No"},
              [&](int b) { answers.push_back("first " + std::to_string(b)); });
  alerts.show("Second", "", {}, [&](int b) { answers.push_back("second " + std::to_string(b)); });
  advance(100);
  ASSERT_TRUE(named("alert button 2"));
  EXPECT_FALSE(named("alert button 3"));

  // The menu's play button lies under the plate: a tap there reaches nothing.
  auto play = named("main_btn_play");
  ASSERT_TRUE(play);
  tapOn(play);
  advance(600);
  EXPECT_FALSE(session()) << "the menu took a tap through the alert";

  tapOn(named("alert button 2"));
  advance(100);
  EXPECT_EQ(answers, (std::vector<std::string>{"first 2"}));
  // The second shows now, with the one button it gets when none is given.
  ASSERT_TRUE(named("alert button 1"));
  EXPECT_FALSE(named("alert button 2"));
  tapOn(named("alert button 1"));
  advance(100);
  EXPECT_EQ(answers, (std::vector<std::string>{"first 2", "second 1"}));
  EXPECT_FALSE(named("alert"));
  EXPECT_EQ(alerts.onShow(), nullptr);

  tapOn(named("main_btn_play"));
  advance(600);
  EXPECT_TRUE(session()) << "the menu works again";
}

}  // namespace
