// The run's state has one home: after shutDown() nothing of the run is left, neither in the state
// nor on the stage, and a fresh start works as the first one did.
#include "app/run_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sound/t_sound.h"
#include "support/game_fixture.h"
#include "texts/language_change.h"
#include "ui/press_feedback.h"
#include "ui/t_general.h"

namespace glimora {
namespace {

using RunStateTest = testing::GameFixture;

struct Seen {
  std::weak_ptr<engine::DisplayObject> object;
  std::string name;
};

void collect(const engine::ObjectPtr& obj, std::vector<Seen>& out) {
  if (!obj) return;
  out.push_back({obj, obj->name});
  if (obj->kind() == engine::Kind::Group)
    for (const auto& c : static_cast<engine::Group&>(*obj).children()) collect(c, out);
}

TEST_F(RunStateTest, ShutDownLeavesNothingBehind) {
  start();
  play();
  skipTutorial();
  ASSERT_TRUE(question());
  // Touch every kind of run state the game keeps: the toolkit's overlays, a language-change
  // function, a missing sound's report, the press table.
  loader.show();
  glimora::touch.deactivate();
  languageChangeFunctions["test"] = [] {};
  playFX("no_such_sound");
  ASSERT_FALSE(missingSoundsReported().empty());
  ASSERT_FALSE(pressTable().empty());
  ASSERT_FALSE(runState().leftovers().empty());

  std::vector<Seen> objects;
  collect(engine::runtime().stage(), objects);
  ASSERT_GT(objects.size(), 50u);

  shutDown();
  EXPECT_EQ(runState().leftovers(), std::vector<std::string>{});
  for (const Seen& s : objects) EXPECT_TRUE(s.object.expired()) << "\"" << s.name << "\" outlived the run";
  EXPECT_FALSE(db().isUnlocked("first_play"));  // an empty store in memory, not the player's

  // And the next run starts as the first one did.
  start();
  EXPECT_TRUE(menu());
  EXPECT_EQ(options().bombsAmount, 2);
  EXPECT_EQ(options().currentSlideType, "mainmenu");
}

TEST_F(RunStateTest, StartUpBeginsFromAFreshState) {
  languageChangeFunctions["left over"] = [] {};
  glimora::touch.deactivate();
  start();
  EXPECT_FALSE(languageChangeFunctions.contains("left over"));
  EXPECT_FALSE(glimora::touch.plate);
}

}  // namespace
}  // namespace glimora
