/*
 * Checks the machine-readable dump of the stage: its order, its bounds and alpha in world terms,
 * and the keys its entries carry. A small scene is built, time is advanced by a known amount, and
 * one dump is read entry by entry.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace {

class Dump : public EngineFixture {};

TEST_F(Dump, ListsVisibleObjectsBackToFrontWithWorldBoundsAndEffectiveAlpha) {
  auto panel = engine::Group::create();
  panel->name = "panel";
  panel->x = 100;
  panel->y = 200;
  panel->alpha = 0.5f;
  stage()->insert(panel);
  auto plate = engine::Rect::create(40, 20);
  plate->name = "plate";
  plate->alpha = 0.5f;
  plate->addTouchListener([](const engine::TouchEvent&) { return true; });
  panel->insert(plate);
  auto label = engine::Text::create("Hi", "Helvetica", 12);
  panel->insert(label);
  auto hidden = engine::Group::create();
  hidden->isVisible = false;
  // The child is visible by its own flag, so leaving it out depends on the state of its parent.
  hidden->insert(engine::Rect::create(5, 5));
  stage()->insert(hidden);

  advance(250);
  const auto d = dump();
  EXPECT_NEAR(d["time"].get<double>(), 250, 1e-6);
  const auto& objects = d["objects"];
  ASSERT_EQ(objects.size(), 3u);  // the hidden group and its child are left out
  EXPECT_EQ(objects[0]["kind"], "group");
  EXPECT_EQ(objects[0]["name"], "panel");
  EXPECT_EQ(objects[1]["name"], "plate");
  // The plate is centred on its position: 100 - 40 / 2 = 80 and 200 - 20 / 2 = 190.
  EXPECT_EQ(objects[1]["x"], 80);
  EXPECT_EQ(objects[1]["y"], 190);
  EXPECT_EQ(objects[1]["w"], 40);
  EXPECT_EQ(objects[1]["h"], 20);
  EXPECT_EQ(objects[1]["alpha"], 0.25);
  EXPECT_EQ(objects[1]["touchable"], true);
  EXPECT_EQ(objects[2]["kind"], "text");
  EXPECT_EQ(objects[2]["text"], "Hi");
  EXPECT_FALSE(objects[2].contains("name"));
  EXPECT_EQ(objects[2]["touchable"], false);
  EXPECT_EQ(findText("Hi"), objects[2]);
  EXPECT_FALSE(findNamed("nobody"));
}

}  // namespace
