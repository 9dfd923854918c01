// Alerts drawn by the game: shown while the frame loop runs, answered by a button, Return or
// Escape, modal for touches and keys.
#include "ui/drawn_alerts.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace glimora::testing {
namespace {

// Runs DrawnAlerts inside a started game: each test shows an alert, answers it by tap, key or
// direct call, and checks the number its callback receives and what is left on the display. Time
// moves only through advance(), so a frame is stepped before a panel is looked up and again before
// the outcome is read. Buttons count from 1 and 0 means closed without a choice, which is why the
// tests start their result at -1: it shows a callback that never ran.
class DrawnAlertsTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    start();
  }
  DrawnAlerts drawn;
};

TEST_F(DrawnAlertsTest, ShowsTitleWrappedMessageAndButtonsInOrder) {
  const std::string message = "A long explanation that cannot possibly fit on one line of this panel at all.";
  drawn.show("Zoom", message, {"Show me", "Later", "Never"}, [](int) {});
  advance(kFrameMs);
  auto panel = find("alert");
  ASSERT_TRUE(panel);
  std::vector<std::string> lines;
  texts(panel, lines);
  // One title, at least two message lines and three buttons make six. Stopping here on fewer also
  // keeps the end() - 3 below within the vector.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines.front(), "Zoom");
  EXPECT_GT(lines.size(), 5u) << "the message is wrapped over more than one line";
  EXPECT_EQ((std::vector<std::string>(lines.end() - 3, lines.end())),
            (std::vector<std::string>{"Show me", "Later", "Never"}));
  const auto b = find("alert_panel")->worldBounds();
  EXPECT_GE(b.xMin, 0);
  EXPECT_LE(b.xMax, sw);
}

TEST_F(DrawnAlertsTest, EachWayOfClosingGivesItsButtonOrNone) {
  struct Case {
    const char* name;
    std::function<void()> close;
    int expected;
  };
  const Case cases[] = {
      {"tap the second button", [&] { tapOn(find("alert_button2")); }, 2},
      {"press 1", [&] { drawn.press(1); }, 1},
      {"Return", [&] { key("Return"); }, 1},
      {"Escape", [&] { key("Escape"); }, 0},
      {"dismiss", [&] { drawn.dismiss(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int got = -1;
    drawn.show("Rate", "Do you like it?", {"Yes", "No"}, [&](int b) { got = b; });
    advance(kFrameMs);
    c.close();
    advance(kFrameMs);
    EXPECT_EQ(got, c.expected);
    EXPECT_FALSE(drawn.open());
    EXPECT_FALSE(find("alert"));
  }
}

TEST_F(DrawnAlertsTest, IsModalForTouchesAndKeys) {
  int got = -1;
  drawn.show("Debug", "hello", {}, [&](int b) { got = b; });
  advance(kFrameMs);
  ASSERT_TRUE(drawn.open());
  // An alert shown with an empty button list gets a single OK button.
  EXPECT_EQ(drawn.open()->buttons, std::vector<std::string>{"OK"});
  tapOn(menu()->buttons.at("play"));
  advance(600);
  EXPECT_FALSE(session()) << "the menu beneath never saw the tap";
  key("Escape");
  advance(kFrameMs);
  EXPECT_EQ(got, 0);
  EXPECT_FALSE(drawn.press(1)) << "nothing is open any more";
  // The same tap and the same wait now start a session, so the earlier failure to start came from
  // the alert and not from too short a wait.
  tapOn(menu()->buttons.at("play"));
  advance(600);
  EXPECT_TRUE(session());
}

TEST_F(DrawnAlertsTest, TheNewestAlertIsAnsweredFirst) {
  std::vector<int> order;
  drawn.show("First", "", {"A"}, [&](int) { order.push_back(1); });
  drawn.show("Second", "", {"B"}, [&](int) { order.push_back(2); });
  EXPECT_EQ(drawn.open()->title, "Second");
  // The alert on top has one button, so 2 is out of range: it is refused and the alert stays open
  // for the Escape that follows.
  EXPECT_FALSE(drawn.press(2));
  key("Escape");
  // The older alert is expected on top at once, with no frame between the key and this check.
  EXPECT_EQ(drawn.open()->title, "First");
  key("Escape");
  advance(kFrameMs);
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

}  // namespace
}  // namespace glimora::testing
