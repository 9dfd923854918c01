// The language picker on its own: its button, the flag menu and the change flow's order.
#include "screens/language_button.h"

#include <fstream>

#include "support/game_fixture.h"
#include "texts/language_change.h"

namespace glimora::testing {
namespace {

// Fixture for a picker that is put straight on the stage, without the settings panel around it.
// The tests open the menu with tapOn(b) and look flags up by language code through flagInMenu(),
// and layout is measured in world units with boundsOfRow().
class LanguageButtonTest : public GameFixture {
 protected:
  void TearDown() override {
    // The change-flow test registers a function under this key that captures its local log by
    // reference, so the entry must go before a later language change could call it. In tests that
    // registered nothing the erase has no effect.
    languageChangeFunctions.erase("test");
    GameFixture::TearDown();
  }
  // A picker placed in the middle of the screen.
  std::shared_ptr<LanguageButton> place(LanguageButtonParams p) {
    // 28 is half the default 56-unit picture width. The button hangs from its top-right corner, so
    // this offset centres it on cx. A position set by the caller is overwritten here.
    p.xPos = cx + 28;
    p.yPos = cy;
    auto b = createLanguageButton(std::move(p));
    engine::runtime().stage()->insert(b);
    return b;
  }
  // Returns the smallest box around the named flags. Each flag is dereferenced unchecked, so the
  // menu must be open and hold every code passed in.
  static engine::Bounds boundsOfRow(const LanguageButton& b, const std::vector<std::string>& codes) {
    // The box starts inside out, so the first flag replaces all four sides. An empty list of codes
    // would return this inverted box.
    engine::Bounds all{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& code : codes) {
      const auto f = b.flagInMenu(code)->worldBounds();
      all = {std::min(all.xMin, f.xMin), std::min(all.yMin, f.yMin), std::max(all.xMax, f.xMax),
             std::max(all.yMax, f.yMax)};
    }
    return all;
  }
};

// Two sizes are involved: the button's own picture is 56 units wide, while the flags in the menu
// default to 50.
TEST_F(LanguageButtonTest, DefaultsOfTheParameterRecord) {
  start();
  auto b = createLanguageButton();
  EXPECT_EQ(b->languages, languageList);
  const auto& f = *b->flag;
  EXPECT_FLOAT_EQ(f.contentWidth(), 56);
  EXPECT_FLOAT_EQ(f.contentHeight(), 56);
  // World bounds are read after the insert, because the position on screen depends on the parent.
  engine::runtime().stage()->insert(b);
  const auto w = f.worldBounds();
  EXPECT_FLOAT_EQ(w.xMax, sw) << "top-right at the screen's right edge";
  EXPECT_FLOAT_EQ(w.yMin, -2) << "2 units above its position";
  EXPECT_FLOAT_EQ(b->params.flagWidth, 50);
  EXPECT_EQ(b->params.flagsonrow, 4);
}

// Sizes are halved and rounded down on a tablet. The odd inputs make the rounding visible: 75
// gives 37.5 and then 37, 61 gives 30, and 51 gives 25.
TEST_F(LanguageButtonTest, TabletSizesAreScaledAndRoundedDown) {
  // The device is described before start(), and isIpad is asserted right after it, so that a
  // failed detection is not mistaken for a scaling error.
  device.modelName = "iPad";
  device.pixelW = 768;
  device.pixelH = 1024;
  start();
  ASSERT_TRUE(isIpad);
  auto b = createLanguageButton({.xWidth = 75, .yHeight = 61, .flagWidth = 51, .flagHeight = 50});
  EXPECT_FLOAT_EQ(b->params.xWidth, 37);
  EXPECT_FLOAT_EQ(b->params.yHeight, 30);
  EXPECT_FLOAT_EQ(b->params.flagWidth, 25);
  EXPECT_FLOAT_EQ(b->flag->contentWidth(), 37);
}

TEST_F(LanguageButtonTest, FourToARowWithTheHighlightBehindTheCurrentLanguage) {
  start();
  // The language is set before the picker is opened, so French is the current one when the menu
  // places its highlight.
  lang.set("fr");
  auto b = place({});
  tapOn(b);
  ASSERT_TRUE(b->menu);
  EXPECT_EQ(soundCount("buttonpress"), 1);
  EXPECT_FLOAT_EQ(b->menu->alpha, 0) << "fades in";
  advance(210);
  EXPECT_FLOAT_EQ(b->menu->alpha, 1);
  EXPECT_FLOAT_EQ(b->dark->alpha, 0.6f);

  // Eight languages at the default four to a row make two full rows, in the order of the language
  // list.
  const auto top = boundsOfRow(*b, {"en", "de", "es", "fr"});
  const auto bottom = boundsOfRow(*b, {"nl", "no", "da", "sv"});
  EXPECT_NEAR((top.xMin + top.xMax) / 2, cx, 1) << "the grid is centred";
  EXPECT_NEAR((top.yMin + bottom.yMax) / 2, cy, 1);
  EXPECT_FLOAT_EQ(bottom.yMin - top.yMax, 6);
  // Four flags of 50 units and three gaps of 6: 4 * 50 + 3 * 6 = 218.
  EXPECT_FLOAT_EQ(top.width(), 218);
  const auto plate = b->gridPlate->worldBounds();
  EXPECT_LT(plate.xMin, top.xMin);
  EXPECT_GT(plate.yMax, bottom.yMax);

  for (const auto& code : languageList) {
    auto f = b->flagInMenu(code);
    ASSERT_TRUE(f) << code;
    // The current language's group holds the highlight and the flag, while the others hold the
    // flag alone.
    EXPECT_EQ(f->numChildren(), code == "fr" ? 2u : 1u) << code;
  }
  auto fr = b->flagInMenu("fr");
  // Children are drawn in order, so the highlight must be child 0 to lie behind the flag; swapped,
  // it would cover it.
  EXPECT_EQ(static_cast<engine::Image&>(*fr->child(0)).path(), "t_language/highlight.png");
  EXPECT_EQ(static_cast<engine::Image&>(*fr->child(1)).path(), "t_language/fr.png");
}

// A short last row is centred under the full one. The full row is 5 * 50 + 4 * 6 = 274 units and
// the last is 3 * 50 + 2 * 6 = 162, so the last starts (274 - 162) / 2 = 56 units further right.
TEST_F(LanguageButtonTest, FiveToARowCentresTheLastThree) {
  start();
  auto b = place({.flagsonrow = 5});
  tapOn(b);
  const auto top = boundsOfRow(*b, {"en", "de", "es", "fr", "nl"});
  const auto last = boundsOfRow(*b, {"no", "da", "sv"});
  EXPECT_FLOAT_EQ(top.width(), 274);
  EXPECT_FLOAT_EQ(last.width(), 162);
  EXPECT_FLOAT_EQ(last.xMin - top.xMin, 56);
  EXPECT_NEAR((last.xMin + last.xMax) / 2, (top.xMin + top.xMax) / 2, 1);
}

TEST_F(LanguageButtonTest, TapsOnTheDarkAreaOrThePlateCloseWithoutAChange) {
  start();
  auto b = place({});
  // The second point's y of 0 is a marker, because the plate has no bounds until the menu is open.
  // The second pass also shows that the button opens again after a close.
  for (auto where : {std::pair{20.0f, 540.0f}, std::pair{cx, 0.0f}}) {
    tapOn(b);
    ASSERT_TRUE(b->menu);
    if (where.second == 0) where.second = b->gridPlate->worldBounds().yMin + 3;  // the plate's rim
    tap(where.first, where.second);
    EXPECT_FALSE(b->menu) << where.first << "," << where.second;
  }
  EXPECT_EQ(language, "en");
  EXPECT_EQ(eventCount("language_language changed"), 0);
}

// The order matters to whoever hooks in: the new language is set first, then come the
// ma_changeLang hook, the registered functions, and finally the button's own action, by which time
// the menu is gone and the event is reported.
TEST_F(LanguageButtonTest, ChangeFlowRunsInItsOrder) {
  start();
  std::vector<std::string> log;
  // The language is read when the hook runs, so the entry "more apps in sv" shows that the change
  // has already been made.
  options().ma_changeLang = [&] { log.push_back("more apps in " + language); };
  languageChangeFunctions["test"] = [&] { log.push_back("re-layout"); };
  // Declared before the button is made, since the action below captures this variable by reference
  // and reads b->menu when it runs.
  std::shared_ptr<LanguageButton> b;
  b = place({.func = [&] {
    log.push_back("action, menu " + std::string(b->menu ? "open" : "closed") + ", events " +
                  std::to_string(eventCount("language_language changed to sv")));
  }});
  tapOn(b);
  tapOn(b->flagInMenu("sv"));
  EXPECT_EQ(log, (std::vector<std::string>{"more apps in sv", "re-layout", "action, menu closed, events 1"}));
  EXPECT_EQ(static_cast<engine::Image&>(*b->flag).path(), "t_language/sv.png") << "redrawn last";
  EXPECT_EQ(static_cast<engine::Image&>(*topBar()->logo).path(), "images/bar_logo_sv.png")
      << "the top bar's re-layout ran too";
}

TEST_F(LanguageButtonTest, FlagGrowsWhilePressedAndChoosesOnlyWhenLiftedOverIt) {
  start();
  auto b = place({});
  tapOn(b);
  auto de = b->flagInMenu("de");
  const auto at = de->worldBounds();
  // The flag is pressed at its centre, so growing to 1.1 happens around the finger.
  touch(engine::TouchPhase::Began, (at.xMin + at.xMax) / 2, (at.yMin + at.yMax) / 2);
  EXPECT_FLOAT_EQ(de->xScale, 1.1f);
  EXPECT_FLOAT_EQ(de->yScale, 1.1f);
  // Sliding off shrinks the flag again while the finger is still down. The same point closes the
  // menu when a whole tap lands there, but this press began on a flag, so the menu must stay open.
  touch(engine::TouchPhase::Moved, 20, 540);
  EXPECT_FLOAT_EQ(de->xScale, 1);
  touch(engine::TouchPhase::Ended, 20, 540);
  EXPECT_EQ(language, "en");
  EXPECT_TRUE(b->menu) << "a finger lifted elsewhere chooses nothing";
}

// With fewer than two languages there is nothing to choose, so the button is transparent and a tap
// on it opens no menu.
TEST_F(LanguageButtonTest, ButtonIsHiddenWithoutAChoice) {
  struct Case {
    std::vector<std::string> codes;
    bool usable;
  };
  start();
  for (const auto& c : {Case{{}, false}, Case{{"en"}, false}, Case{{"en", "de"}, true}}) {
    auto b = place({.languages = c.codes});
    EXPECT_FLOAT_EQ(b->alpha, c.usable ? 1 : 0) << c.codes.size();
    tapOn(b->flag);
    EXPECT_EQ(b->menu != nullptr, c.usable) << c.codes.size();
    // Also called in the cases where no menu was opened, so closeMenu() has to cope with that.
    b->closeMenu();
    // Each case places its button at the same spot; one left behind would share that spot with the
    // next.
    b->removeSelf();
  }
}

// A code without a picture gets a transparent rectangle of full flag width in its place, so the
// flags after it keep their positions and stay usable.
TEST_F(LanguageButtonTest, MissingFlagPictureLeavesABlankPlace) {
  start();
  auto b = place({.languages = std::vector<std::string>{"en", "xx", "de"}});
  tapOn(b);
  auto xx = b->flagInMenu("xx");
  ASSERT_TRUE(xx);
  ASSERT_EQ(xx->numChildren(), 1u);
  EXPECT_EQ(xx->child(0)->kind(), engine::Kind::Rect);
  EXPECT_FLOAT_EQ(xx->child(0)->alpha, 0);
  EXPECT_FLOAT_EQ(xx->contentWidth(), 50);
  tapOn(b->flagInMenu("de"));
  EXPECT_EQ(language, "de") << "the other flags still work";
}

}  // namespace
}  // namespace glimora::testing
