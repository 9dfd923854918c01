// The settings panel as a player meets it: the sound switch, the restart of the levels and the
// language choice that rebuilds everything behind the panel.
#include "screens/settings.h"

#include <fstream>
#include <sstream>

#include "store/property.h"
#include "support/game_fixture.h"
#include "texts/language_change.h"

namespace glimora::testing {
namespace {

// Fixture for the settings panel opened from the main menu. Tests usually keep the panel they
// opened in a shared pointer, so that they can still ask the old one whether it was removed after
// a rebuild has put a new one in its place.
class SettingsTest : public GameFixture {
 protected:
  // Needs the main menu on show. The wait of 250 ms outlasts the panel's 200 ms fade. The result
  // is null if no panel came up.
  std::shared_ptr<SettingsMenu> openSettings() {
    tapOn(menu()->buttons.at("settings"));
    advance(250);
    return panel();
  }
  // Goes through the weak pointer in the options, so the result is null once the panel is gone or
  // when another kind of group is registered there.
  static std::shared_ptr<SettingsMenu> panel() {
    return std::dynamic_pointer_cast<SettingsMenu>(options().infoGroup.lock());
  }
  // Reads the settings file from disk, so a match shows that the value was written out and not
  // just held in memory. If the file cannot be opened the result is empty.
  std::string preferences() {
    std::ifstream in(documents / "s.cfg");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Gives the path of the group's first child, or an empty string if that is not an image. A wrong
  // structure then fails as a readable mismatch instead of through a bad cast.
  static std::string imageOf(const engine::GroupPtr& g) {
    if (!g || g->numChildren() == 0 || g->child(0)->kind() != engine::Kind::Image) return "";
    return static_cast<engine::Image&>(*g->child(0)).path();
  }
  static std::string textOf(const engine::ObjectPtr& o) {
    return o && o->kind() == engine::Kind::Text ? static_cast<engine::Text&>(*o).text() : "";
  }
};

TEST_F(SettingsTest, OpensOverTheMenuWithTheCloseIcon) {
  start();
  auto p = openSettings();
  ASSERT_TRUE(p);
  EXPECT_TRUE(options().infoShown);
  EXPECT_EQ(sgInfo, p);
  // The last child is drawn on top, so this is what puts the panel over the menu.
  EXPECT_EQ(sg->children().back(), p) << "above the main menu";
  EXPECT_TRUE(topBar()->closeIcon->isVisible);
  EXPECT_FALSE(topBar()->infoIcon->isVisible);
  EXPECT_FLOAT_EQ(p->alpha, 1) << "faded in after 200 ms";
  EXPECT_EQ(joinedTexts(p->headline).find(lang.get("settings_headline")), 0u);
  EXPECT_LE(p->headline->contentWidth(), 224.5f);
  // While a panel is open the function returns null and leaves the open one in place.
  EXPECT_FALSE(createSettingsMenu()) << "a second opening is ignored";

  // Closing has no fade: the panel, the shared state and the bar's icons are checked straight
  // after the tap.
  tapOn(topBar()->closeIcon);
  EXPECT_TRUE(p->isRemoved());
  EXPECT_FALSE(options().infoShown);
  EXPECT_FALSE(sgInfo);
  EXPECT_FALSE(topBar()->closeIcon->isVisible);
  EXPECT_TRUE(topBar()->infoIcon->isVisible);
}

// The switch changes the status before it plays its click. Switching off is therefore silent, and
// switching on again adds exactly one pop.
TEST_F(SettingsTest, SoundOffIsSilentAndStoredAndOnAgainPlays) {
  start();
  auto p = openSettings();
  ASSERT_TRUE(p);
  auto sw = p->soundSwitch;
  EXPECT_EQ(imageOf(sw->picture), "images/settings_sound_on.png");
  EXPECT_EQ(textOf(sw->caption), lang.get("settings_on_sound"));

  // Taken after the panel has opened, so sounds from before the switch was touched do not count.
  const int popsBefore = soundCount("pop_effect");
  tapOn(sw->picture);
  EXPECT_FALSE(options().soundStatus);
  EXPECT_EQ(imageOf(sw->picture), "images/settings_sound_off.png");
  EXPECT_EQ(textOf(sw->caption), lang.get("settings_off_sound"));
  EXPECT_NE(preferences().find("sound=false"), std::string::npos) << preferences();
  EXPECT_EQ(soundCount("pop_effect"), popsBefore) << "no click once the sound is off";

  tapOn(sw->picture);
  EXPECT_TRUE(options().soundStatus);
  EXPECT_EQ(imageOf(sw->picture), "images/settings_sound_on.png");
  EXPECT_NE(preferences().find("sound=true"), std::string::npos) << preferences();
  EXPECT_EQ(soundCount("pop_effect"), popsBefore + 1);
}

TEST_F(SettingsTest, SwitchSinksWhilePressedAndIgnoresAFingerLiftedElsewhere) {
  start();
  auto p = openSettings();
  auto pic = p->soundSwitch->picture;
  const float y = pic->y;
  const auto b = pic->worldBounds();
  touch(engine::TouchPhase::Began, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  EXPECT_FLOAT_EQ(pic->y, y + 4);
  // The finger lifts elsewhere without a move in between, so the lift itself has to raise the
  // picture again and leave the setting alone.
  touch(engine::TouchPhase::Ended, 20, 540);
  EXPECT_FLOAT_EQ(pic->y, y);
  EXPECT_TRUE(options().soundStatus);
}

// The stored switch is read again on every opening; only "false" means off.
TEST_F(SettingsTest, StoredSwitchIsReadOnEveryOpening) {
  struct Case {
    std::optional<PropertyValue> stored;
    bool on;
  };
  // An unknown text, the text "0" and no stored value at all count as on.
  const Case cases[] = {{false, false},
                        {true, true},
                        {std::string("maybe"), true},
                        {std::string("0"), true},
                        {std::nullopt, true}};
  start();
  for (const auto& c : cases) {
    propertyBag->setProperty("sound", c.stored);
    // The opposite of the expected value is set first, so the check passes only if opening the
    // panel really reads the store.
    options().soundStatus = !c.on;  // whatever the run believed before
    auto p = openSettings();
    ASSERT_TRUE(p);
    EXPECT_EQ(options().soundStatus, c.on) << (c.stored ? propertyText(*c.stored) : "none");
    EXPECT_EQ(imageOf(p->soundSwitch->picture),
              c.on ? "images/settings_sound_on.png" : "images/settings_sound_off.png");
    // Without this the next opening would be ignored, since one panel is already up.
    p->close();
  }
}

// Restarting resets the score but not the completed score. Two solved words bring both to 3; after
// the restart the score is 1 and the completed score still 3, which is why solving word one again
// leads to the text for a word already completed.
TEST_F(SettingsTest, ConfirmedRestartGoesBackToWordOneAndKeepsTheCompletedScore) {
  // The shipped first words: the fixture's long second word keeps every sound channel busy when
  // the restart's sound wants one.
  useRealCatalogue();
  start();
  play();
  skipTutorial();
  solve();
  pressNext();
  solve();
  pressNext();
  key("Escape");
  advance(kSlideMs + 50);
  ASSERT_EQ(db().getScore("arcade"), 3);
  ASSERT_EQ(menu()->shownLevel, 3);

  auto p = openSettings();
  tapOn(p->restartButton);
  const auto* alert = alerts.open();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title, lang.get("restart_warning_headline"));
  EXPECT_EQ(alert->message, lang.get("restart_warning_text"));
  // Buttons are answered by position counted from 1, so press(1) confirms and press(2) cancels.
  EXPECT_EQ(alert->buttons,
            (std::vector<std::string>{lang.get("restart_warning_ok"), lang.get("restart_warning_cancel")}));
  const int flicks = soundCount("photo_flick");
  ASSERT_TRUE(alerts.press(1));
  // The outcome is looked at one frame after the answer.
  advance(kFrameMs);

  EXPECT_EQ(soundCount("photo_flick"), flicks + 1);
  EXPECT_EQ(db().getScore("arcade"), 1);
  EXPECT_EQ(db().getCompletedScore("arcade"), 3);
  EXPECT_EQ(menu()->shownLevel, 1) << "the menu behind the panel was rebuilt";
  auto reopened = panel();
  ASSERT_TRUE(reopened);
  // The rebuild replaces the panel too: the old one is removed and a new one stands there fully
  // visible, with the close icon still in the bar.
  EXPECT_NE(reopened, p);
  EXPECT_TRUE(p->isRemoved());
  EXPECT_FLOAT_EQ(reopened->alpha, 1) << "reopened without its fade";
  EXPECT_TRUE(topBar()->closeIcon->isVisible);

  tapOn(topBar()->closeIcon);
  // Playing after the restart must lead to the first word, not to the third, where the player had
  // been.
  play();
  ASSERT_TRUE(question());
  EXPECT_EQ(question()->level(), 1);
  solve();
  auto w = winOverlay();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->bonusTextKey, "win_coinbonus_alreadycomplete");
  EXPECT_EQ(db().getCompletedScore("arcade"), 3);
}

TEST_F(SettingsTest, RestartCancelledChangesNothing) {
  start();
  db().updateScore("arcade", 5);
  // A menu on show does not follow the score, so it is rebuilt here to show 5 before the panel
  // opens.
  main();
  auto p = openSettings();
  tapOn(p->restartButton);
  ASSERT_TRUE(alerts.press(2));
  advance(kFrameMs);
  EXPECT_EQ(db().getScore("arcade"), 5);
  EXPECT_EQ(menu()->shownLevel, 5);
  EXPECT_EQ(panel(), p) << "the same panel stays";
  EXPECT_EQ(soundCount("photo_flick"), 0);
  // A cancelled question must not leave the button blocked, so asking again has to bring up a new
  // alert.
  tapOn(p->restartButton);
  EXPECT_TRUE(alerts.open()) << "the restart button stays usable";
}

// One tap on a flag has to reach everything: the stored setting, the event, the logo, the menu
// texts and the panel, which is replaced by a new one in the new language.
TEST_F(SettingsTest, ChoosingGermanRebuildsEverythingInGerman) {
  start();
  auto p = openSettings();
  tapOn(p->languageButton);
  ASSERT_TRUE(p->languageButton->menu);
  tapOn(p->languageButton->flagInMenu("de"));
  advance(250);

  EXPECT_EQ(language, "de");
  EXPECT_NE(preferences().find("language=de"), std::string::npos) << preferences();
  EXPECT_EQ(eventCount("language_language changed"), 1);
  EXPECT_EQ(eventCount("language_language changed to de"), 1);
  EXPECT_EQ(static_cast<engine::Image&>(*topBar()->logo).path(), "images/bar_logo_de.png");
  EXPECT_NE(joinedTexts(menu()).find(makeUppercase(lang.get("main_btn_play"))), std::string::npos);
  // Guards the check before it: if both languages had the same caption, an untranslated menu would
  // pass as well.
  EXPECT_NE(lang.get("main_btn_play"), languages.at("en").at("main_btn_play"));

  auto reopened = panel();
  ASSERT_TRUE(reopened);
  EXPECT_TRUE(p->isRemoved());
  EXPECT_FLOAT_EQ(reopened->alpha, 1);
  EXPECT_EQ(static_cast<engine::Image&>(*reopened->languageButton->flag).path(), "t_language/de.png");
  EXPECT_NE(joinedTexts(reopened).find(lang.get("settings_headline")), std::string::npos);
  EXPECT_TRUE(topBar()->closeIcon->isVisible) << "the new bar knows the panel is open";
}

// Choosing the language already in use takes no short cut. The event is sent, and the menu and the
// panel are replaced just as for a real change.
TEST_F(SettingsTest, ChoosingTheCurrentLanguageStillRebuilds) {
  start();
  auto oldMenu = menu();
  auto p = openSettings();
  tapOn(p->languageButton);
  tapOn(p->languageButton->flagInMenu("en"));
  EXPECT_EQ(language, "en");
  EXPECT_EQ(eventCount("language_language changed to en"), 1);
  EXPECT_NE(menu(), oldMenu);
  EXPECT_TRUE(p->isRemoved());
  EXPECT_TRUE(panel());
}

TEST_F(SettingsTest, EscapeClosesThePanelAsTheCloseIconDoes) {
  start();
  auto p = openSettings();
  key("Escape");
  EXPECT_TRUE(p->isRemoved());
  EXPECT_FALSE(options().infoShown);
  EXPECT_TRUE(topBar()->infoIcon->isVisible);
  EXPECT_TRUE(menu()) << "the main menu stays";
}

// Escape closes one layer at a time: the first press is used up by the flag menu, and the second
// reaches the panel.
TEST_F(SettingsTest, EscapeWithTheFlagsOpenClosesOnlyTheFlags) {
  start();
  auto p = openSettings();
  tapOn(p->languageButton);
  ASSERT_TRUE(p->languageButton->menu);
  key("Escape");
  EXPECT_FALSE(p->languageButton->menu);
  EXPECT_FALSE(p->isRemoved());
  key("Escape");
  EXPECT_TRUE(p->isRemoved());
}

}  // namespace
}  // namespace glimora::testing
