// The how-to-play panel: the tutorial texts as one block, its width by language, the squeeze.
#include "screens/how_to_play.h"

#include "game/hint_menu.h"
#include "screens/settings.h"
#include "support/game_fixture.h"

namespace glimora::testing {
namespace {

class HowToPlayTest : public GameFixture {
 protected:
  // Gives null when no panel is open or when the open one is of another kind, so callers can test
  // the result directly.
  std::shared_ptr<HowToPlay> openFromTheBar() {
    tapOn(topBar()->infoIcon);
    advance(250);
    return std::dynamic_pointer_cast<HowToPlay>(options().infoGroup.lock());
  }
  // The widest line of the body, measured as drawn but without the lines' framing spaces.
  static float widestLine(const HowToPlay& p) {
    float widest = 0;
    for (const auto& c : p.body->children()) {
      const auto& t = static_cast<const engine::Text&>(*c);
      std::string s = t.text();
      // Drops two framing characters at either end: a line of 10 keeps its middle 6. The unsigned
      // subtraction relies on lines of at least four characters.
      s = s.substr(2, s.size() - 4);
      while (!s.empty() && s.back() == ' ') s.pop_back();
      widest = std::max(widest, engine::measureText(s, t.font(), t.size()).width);
    }
    return widest;
  }
};

TEST_F(HowToPlayTest, BodyWrapsAtTheWidthOfEachLanguage) {
  struct Case {
    const char* code;
    float wrap;
  };
  const Case cases[] = {{"de", 250}, {"es", 250}, {"fr", 250}, {"en", 220},
                        {"nl", 220}, {"no", 220}, {"da", 220}, {"sv", 220}};
  start();
  for (const auto& c : cases) {
    // The language changes while the game runs, and the panel opened next has to take its width
    // from it.
    lang.set(c.code);
    auto p = openFromTheBar();
    ASSERT_TRUE(p) << c.code;
    EXPECT_FLOAT_EQ(p->wrapWidth, c.wrap) << c.code;
    const float widest = widestLine(*p);
    EXPECT_LE(widest, c.wrap) << c.code;
    // The lower bound catches lines broken too early: German must have a line wider than 190 and
    // none above 250. The framing spaces may add up to 60 more to the drawn body.
    EXPECT_GT(widest, c.wrap - 60) << c.code << ": the lines fill their width";
    EXPECT_LE(p->body->contentWidth(), c.wrap + 60 + 0.5f) << c.code;
    // Needed before the next language, since a new panel is refused while one is open.
    p->close();
  }
}

TEST_F(HowToPlayTest, FiveTutorialTextsRunTogetherUnderTheHeadline) {
  start();
  auto p = openFromTheBar();
  ASSERT_TRUE(p);
  EXPECT_EQ(joinedTexts(p->headline).find(lang.get("info_headline")), 0u);
  std::string expected;
  for (int i = 1; i <= 5; ++i)
    expected += (i > 1 ? " " : "") + lang.get("tutorial_text_" + std::to_string(i));
  // The lines are joined without a separator, so the match depends on each break keeping its space
  // at the end of the line. Just the spaces after the last line are trimmed.
  std::string shown;
  for (const auto& c : p->body->children()) {
    std::string s = static_cast<engine::Text&>(*c).text();
    shown += s.substr(2, s.size() - 4);
  }
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  EXPECT_EQ(shown, expected);
  EXPECT_NEAR(p->headline->worldBounds().yMin, 100, 1);
  EXPECT_NEAR(p->body->worldBounds().yMin, p->headline->worldBounds().yMax, 1);
  EXPECT_EQ(static_cast<engine::Text&>(*p->body->child(0)).size(), 25);
}

TEST_F(HowToPlayTest, LongBodyIsSqueezedTo380AndAShortOneIsNotStretched) {
  start();
  auto p = openFromTheBar();
  // height() is the size before scaling and contentHeight() the size after it. A body 475 high
  // would thus need a yScale of 0.8 to fit 380.
  ASSERT_GT(p->body->height(), 380) << "the English body is longer than its room";
  EXPECT_NEAR(p->body->contentHeight(), 380, 0.5);
  EXPECT_FLOAT_EQ(p->body->xScale, 1) << "its width fits";
  p->close();

  // Five short texts fit easily, so neither scale may leave 1. They are replaced while the panel
  // is closed because the next opening reads them.
  for (int i = 1; i <= 5; ++i) languages.at("en")["tutorial_text_" + std::to_string(i)] = "Tap.";
  p = openFromTheBar();
  EXPECT_FLOAT_EQ(p->body->yScale, 1);
  EXPECT_FLOAT_EQ(p->body->xScale, 1);
}

TEST_F(HowToPlayTest, OnePanelAtATimeAndTheCloseIconClosesIt) {
  start();
  auto p = openFromTheBar();
  ASSERT_TRUE(p);
  // Called directly, past the icon, to show that the refusal lies in the functions themselves. The
  // single click sound counted below shows that refused calls are silent.
  EXPECT_FALSE(createInfoMenu()) << "a second press of the info icon";
  EXPECT_FALSE(createSettingsMenu());
  int panels = 0;
  for (const auto& c : sg->children()) panels += std::dynamic_pointer_cast<InfoPanel>(c) != nullptr;
  EXPECT_EQ(panels, 1);
  EXPECT_EQ(soundCount("pop_effect"), 1) << "the info icon's click only";

  tapOn(topBar()->closeIcon);
  EXPECT_TRUE(p->isRemoved());
  EXPECT_FALSE(options().infoShown);
  EXPECT_TRUE(openFromTheBar()) << "opens again after closing";
  key("Escape");
  EXPECT_FALSE(options().infoShown);
}

TEST_F(HowToPlayTest, TheHintMenuAndThePanelsKeepToOneAtATime) {
  start();
  auto p = openFromTheBar();
  ASSERT_TRUE(p);
  tapOn(topBar()->shopIcon);
  advance(300);
  EXPECT_FALSE(options().coinsAlertShown) << "the hint-menu icon does nothing while the panel is open";
  // The direct call is refused too, so the open panel blocks the menu itself and not merely its
  // icon.
  EXPECT_FALSE(openHintMenu());
  tapOn(topBar()->closeIcon);
  EXPECT_FALSE(options().infoShown);

  // Now the other way round: with the hint menu open first, both panels are refused.
  ASSERT_TRUE(showHintMenu("topbar"));
  EXPECT_FALSE(createInfoMenu());
  EXPECT_FALSE(createSettingsMenu());
  EXPECT_FALSE(options().infoShown);
}

TEST_F(HowToPlayTest, PanelSwallowsTouchesForTheMenuBeneath) {
  start();
  openFromTheBar();
  // The tap lands where the play button lies under the panel; a touch passing through would have
  // started a session.
  tapOn(menu()->buttons.at("play"));
  EXPECT_FALSE(session());
}

}  // namespace
}  // namespace glimora::testing
