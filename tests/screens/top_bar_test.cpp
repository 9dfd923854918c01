// The top bar's left slot always holds exactly one working icon; Escape acts as that icon.
#include "support/game_fixture.h"
#include "texts/language_change.h"

namespace glimora::testing {
namespace {

class TopBarTest : public GameFixture {
 protected:
  // Lists every visible icon of the left slot, each followed by a space. Two icons at once would
  // give "back info " and none an empty string, so comparing with a single name also proves that
  // exactly one is shown.
  std::string leftSlot() {
    auto* b = topBar();
    std::string s;
    if (b->backIcon->isVisible) s += "back ";
    if (b->infoIcon->isVisible) s += "info ";
    if (b->closeIcon->isVisible) s += "close ";
    return s;
  }
};

TEST_F(TopBarTest, IconStatesInEveryMode) {
  start();
  auto* bar = topBar();
  ASSERT_TRUE(bar);
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* slot;
  };
  // The steps run on the same bar, each starting from the state the one before left behind. A mode
  // set while a panel is open is remembered but does not show: after "quiz", the change to
  // "mainmenu" keeps the close icon, and closing the panel then brings up the info icon, not the
  // back icon.
  const Step steps[] = {
      {"start", [] {}, "info "},
      {"quiz", [&] { bar->setMode("quiz"); }, "back "},
      {"panel over quiz", [&] { bar->showCloseButton(); }, "close "},
      {"mode change under a panel", [&] { bar->setMode("mainmenu"); }, "close "},
      {"panel closed in the menu", [&] { bar->hideCloseButton(); }, "info "},
      {"panel over menu", [&] { bar->showCloseButton(true); }, "close "},
      {"closed, back to quiz", [&] { bar->setMode("quiz"), bar->hideCloseButton(); }, "back "},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(leftSlot(), s.slot) << s.what;
    EXPECT_TRUE(bar->shopIcon->isVisible) << s.what;
  }
}

// Runs the same way back twice, by touch and by key, each in a freshly started game.
TEST_F(TopBarTest, BackIconAndEscapeLeaveTheCategoryForANewMenu) {
  for (const bool byKey : {false, true}) {
    start();
    auto oldMenu = menu();
    play();
    EXPECT_EQ(leftSlot(), "back ");
    // The session is held here so that it can still be asked about its removal after the slide has
    // ended.
    auto s = session();
    if (byKey)
      key("Escape");
    else
      tapOn(topBar()->backIcon);
    EXPECT_EQ(options().currentSlideType, "mainmenu");
    EXPECT_EQ(leftSlot(), "info ");
    ASSERT_TRUE(menu());
    EXPECT_NE(menu(), oldMenu);
    EXPECT_LT(menu()->x, 0) << "the menu comes in from the left";
    advance(kSlideMs + 50);
    EXPECT_TRUE(s->isRemoved());
    // The old session is let go once the slide is over, not merely moved out of sight.
    EXPECT_FALSE(mg->cat);
    EXPECT_FLOAT_EQ(menu()->x, 0);
    key("Escape");  // on the main menu Escape has nothing to go back to
    // One child means that Escape has not built a second menu beside the first.
    EXPECT_EQ(mg->numChildren(), 1u);
    shutDown();
  }
}

TEST_F(TopBarTest, IconSinksAndTintsWhilePressed) {
  start();
  play();
  auto icon = topBar()->backIcon;
  const float y = icon->y;
  const auto b = icon->worldBounds();
  touch(engine::TouchPhase::Began, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  EXPECT_FLOAT_EQ(icon->y, y + 2);
  EXPECT_EQ(icon->child(0)->fillColor(), (engine::Color{222, 222, 222}));
  // A cancelled touch carries no useful position. The icon returns to its place and colour, and
  // the player stays in the quiz.
  touch(engine::TouchPhase::Cancelled, 0, 0);
  EXPECT_FLOAT_EQ(icon->y, y);
  EXPECT_EQ(icon->child(0)->fillColor(), (engine::Color{255, 255, 255}));
  EXPECT_EQ(options().currentSlideType, "quiz") << "a cancelled press does nothing";
}

TEST_F(TopBarTest, TouchesOnTheBarNeverReachTheScreenBeneath) {
  start();
  int beneath = 0;
  // A counter that fills in for a screen under the bar. The second tap, below the bar, shows that
  // it does receive touches, which gives the zero from the first tap its meaning.
  sg->insert(touchCatcher(beneath));
  tap(cx, 25);
  EXPECT_EQ(beneath, 0);
  tap(cx, 300);
  EXPECT_EQ(beneath, 1);
}

TEST_F(TopBarTest, LogoFollowsTheLanguage) {
  start();
  // Looks the bar and its logo up on every call, because a language change may replace them.
  auto logoPath = [] { return std::static_pointer_cast<engine::Image>(topBar()->logo)->path(); };
  EXPECT_EQ(logoPath(), "images/bar_logo_en.png");
  // Setting the language alone is not enough; the registered functions redraw the bar.
  lang.set("de");
  runLanguageChangeFunctions();
  EXPECT_EQ(logoPath(), "images/bar_logo_de.png");
  int logos = 0;
  for (const auto& c : topBar()->children()) logos += c->name == "logo";
  // The new logo must replace the old one, not be laid over it.
  EXPECT_EQ(logos, 1);
}

}  // namespace
}  // namespace glimora::testing
