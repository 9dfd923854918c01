// Sound effects under the switch, delayed sounds on the timer pool, music on its channel and
// the sound button.
#include <gtest/gtest.h>

#include <algorithm>

#include "sound/t_sound.h"
#include "ui/sound_button.h"
#include "ui/ui_fixture.h"

namespace {

using glimora::options;

// Runs the sound functions against a fake audio backend and checks the "play", "stop" and "load"
// lines it logs. Nearly every test starts with setupSound(), which takes the switch from the
// stored "sound" preference into options().soundStatus; later requests for effects, music or
// ambience depend on that switch. Delayed sounds and the ambience wait in the engine's timer pool
// and go off only as advance() moves the time. The log grows through a whole test, so an expected
// count includes what earlier steps logged.
class SoundTest : public UiFixture {
 protected:
  // Keeps the order of the log but drops its "load" and "stop" lines, so a test can compare
  // exactly what was started, on which channel and with how many loops.
  std::vector<std::string> plays() const {
    std::vector<std::string> out;
    for (const auto& l : audio.log)
      if (l.starts_with("play ")) out.push_back(l);
    return out;
  }
  // Compares whole lines, so "stop 1" does not also count "stop 13".
  size_t count(std::string_view line) const {
    return static_cast<size_t>(std::count(audio.log.begin(), audio.log.end(), line));
  }
};

TEST_F(SoundTest, SwitchComesFromThePreferenceAtLoad) {
  struct Case {
    const char* stored;  // nullptr: no entry
    bool on;
  };
  // Only a stored "false" switches the sound off; a missing entry or an unreadable one such as
  // "maybe" leaves it on.
  const Case cases[] = {{nullptr, true}, {"false", false}, {"true", true}, {"maybe", true}};
  for (const auto& c : cases) {
    // Passing nullopt clears the entry, so a case does not inherit the value of the one before.
    glimora::propertyBag->setProperty(
        "sound", c.stored ? std::optional<glimora::PropertyValue>(std::string(c.stored)) : std::nullopt);
    glimora::propertyBag = glimora::property::init(files.get());  // as at the next start
    glimora::setupSound();
    EXPECT_EQ(options().soundStatus, c.on) << (c.stored ? c.stored : "none");
  }
}

TEST_F(SoundTest, SwitchedOffAtStartNothingPlaysUntilSwitchedOn) {
  glimora::propertyBag->setProperty("sound", false);
  glimora::setupSound();
  glimora::playFX("tile_pressed");
  glimora::playButtonSound();
  glimora::playMusic({.name = "bg1"});
  EXPECT_TRUE(plays().empty());
  // The switch itself makes no sound: the list compared below holds just the effect asked for
  // afterwards, and none of the three refused requests comes back.
  glimora::toggleSound();
  glimora::playFX("tile_pressed");
  EXPECT_EQ(plays(), std::vector<std::string>{"play sound/tile_pressed.mp3 on 1 loops 0"});
  // The switch is kept for the next start.
  glimora::propertyBag = glimora::property::init(files.get());
  EXPECT_EQ(glimora::propertyBag->getBool("sound"), true);
}

TEST_F(SoundTest, NoNameOrAMissingFilePlaysNothing) {
  glimora::setupSound();
  glimora::playFX("");
  glimora::playFX("no_such_sound");
  EXPECT_TRUE(plays().empty());
}

TEST_F(SoundTest, DelayedSoundWaitsAndIsDroppedWithThePool) {
  glimora::setupSound();
  glimora::playFX("win_screen", {.delay = 1000});
  // 990 falls just short of the delay of 1000; the next 30 bring the total to 1020, just past it.
  advance(990);
  EXPECT_TRUE(plays().empty());
  advance(30);
  EXPECT_EQ(plays(), std::vector<std::string>{"play sound/win_screen.mp3 on 1 loops 0"});

  glimora::playFX("win_screen", {.delay = 1000});
  engine::timerPool().cancelAll();  // opening a category does this
  advance(1100);
  // The one line is still the first sound. The second was waiting in the pool when it was emptied,
  // so passing its delay adds nothing.
  EXPECT_EQ(plays().size(), 1u);
}

TEST_F(SoundTest, SwitchIsTestedWhenTheSoundIsAskedFor) {
  glimora::setupSound();
  glimora::playFX("win_screen", {.delay = 500});
  glimora::toggleSound();  // off after asking: it still plays
  glimora::playFX("correct_word", {.delay = 500});
  advance(520);
  // Both delays have run out at 520, but the second request came while the switch was off and was
  // never queued. The test would fail if the switch were read when the timer fires.
  EXPECT_EQ(plays(), std::vector<std::string>{"play sound/win_screen.mp3 on 1 loops 0"});
}

TEST_F(SoundTest, SecondMusicStopsTheFirstOnChannel13) {
  glimora::setupSound();
  glimora::playMusic({.name = "bg1"});
  EXPECT_EQ(audio.playing(13), "sound/bg1.mp3");
  glimora::playMusic({.name = "bg2"});
  EXPECT_EQ(audio.playing(13), "sound/bg2.mp3");
  // Each playMusic() stops channel 13 before it starts a piece, even when nothing plays there yet,
  // so bg1 and bg2 give two stops.
  EXPECT_EQ(count("stop 13"), 2u);
  EXPECT_EQ(plays().back(), "play sound/bg2.mp3 on 13 loops -1");
  glimora::playMusic();  // a random piece
  ASSERT_TRUE(audio.playing(13));
  EXPECT_TRUE(audio.playing(13)->starts_with("sound/bg"));
  // A piece sent to another channel still ends the music.
  glimora::playMusic({.name = "bg3", .channel = 5});
  EXPECT_FALSE(audio.playing(13));
  EXPECT_EQ(audio.playing(5), "sound/bg3.mp3");
}

TEST_F(SoundTest, CancelSoundsKeepsTheMarkedChannels) {
  glimora::setupSound();
  glimora::playMusic({.name = "bg1"});
  glimora::playFX("tile_pressed", {.loops = -1});
  glimora::playBackgroundHum();
  // The list names the channels to spare; with no list, as in the second call below, the music
  // ends too.
  glimora::cancelSounds({13});
  EXPECT_EQ(audio.playing(13), "sound/bg1.mp3");
  EXPECT_FALSE(audio.playing(1));
  EXPECT_FALSE(audio.playing(2));
  EXPECT_EQ(count("stop 13"), 1u);  // only the one before the music started
  // The sweep goes up to channel 32 and logs a stop there as well.
  EXPECT_EQ(count("stop 32"), 1u);
  glimora::cancelSounds();
  EXPECT_FALSE(audio.playing(13));
}

TEST_F(SoundTest, AmbienceKeepsOneTimerAndPlaysNumberedSounds) {
  glimora::setupSound();
  glimora::playRandomSoundEffect();
  glimora::playRandomSoundEffect();
  // A second call must not leave two timers running, or the ambience would play twice as often.
  EXPECT_EQ(engine::timerPool().size(), 1u);
  // Goes past the longest possible wait, the base plus the whole random factor, with 50 to spare.
  advance(glimora::options().randomBgSound + glimora::options().randomBgSoundRandomFactor + 50);
  ASSERT_EQ(plays().size(), 1u);
  EXPECT_TRUE(plays()[0].starts_with("play sound/random_bg_"));
  EXPECT_EQ(engine::timerPool().size(), 1u);  // and it goes on
}

TEST_F(SoundTest, SoundButtonTogglesStoresAndClicksOnlyWhenSwitchedOn) {
  glimora::setupSound();
  auto button = glimora::createSoundButton({.refPoint = engine::RefPoint::Center});
  button->x = 200;
  button->y = 100;
  engine::runtime().stage()->insert(button);
  // Both pictures exist from the start, child 0 for on and child 1 for off; switching only swaps
  // their alpha between 1 and 0.
  ASSERT_EQ(button->numChildren(), 2u);
  auto& on = *button->child(0);
  auto& off = *button->child(1);
  EXPECT_FLOAT_EQ(on.alpha, 1);
  EXPECT_FLOAT_EQ(off.alpha, 0);
  auto [x, y] = centreOf(on);
  EXPECT_NEAR(x, 200, 0.5);
  EXPECT_NEAR(y, 100, 0.5);

  down(x, y);
  // A held button sits 2 units lower, 102 instead of 100, and returns when the finger is lifted.
  EXPECT_NEAR(centreOf(on).second, 102, 0.5);
  up(x, y);
  EXPECT_NEAR(centreOf(on).second, 100, 0.5);
  EXPECT_FALSE(options().soundStatus);
  EXPECT_FLOAT_EQ(on.alpha, 0);
  EXPECT_FLOAT_EQ(off.alpha, 1);
  EXPECT_TRUE(plays().empty());  // switched off: no click
  // Reads the files afresh instead of asking the live bag, which proves that the tap was saved at
  // once.
  EXPECT_EQ(glimora::property::init(files.get())->getBool("sound"), false);

  tap(x, y);
  EXPECT_TRUE(options().soundStatus);
  // The click goes through the same switch, so it is heard only if the switch is already on when
  // it is asked for.
  EXPECT_EQ(plays(), std::vector<std::string>{"play sound/buttonpress.mp3 on 1 loops 0"});
}

TEST_F(SoundTest, SoundButtonIgnoresAFingerLiftedElsewhere) {
  glimora::setupSound();
  auto button = glimora::createSoundButton({.refPoint = engine::RefPoint::Center});
  button->x = 200;
  button->y = 100;
  engine::runtime().stage()->insert(button);
  auto& on = *button->child(0);
  auto [x, y] = centreOf(on);
  ASSERT_TRUE(options().soundStatus);

  down(x, y);
  EXPECT_NEAR(centreOf(on).second, 102, 0.5);
  up(x + 80, y + 80);  // the finger slid off the button before it was lifted
  EXPECT_NEAR(centreOf(on).second, 100, 0.5) << "back at rest";
  EXPECT_TRUE(options().soundStatus) << "the switch did not flip";
  EXPECT_FLOAT_EQ(on.alpha, 1);
  EXPECT_TRUE(plays().empty());

  // The abandoned press leaves nothing behind: the next full tap flips the switch exactly once.
  tap(x, y);
  EXPECT_FALSE(options().soundStatus) << "a lift over it still switches";
}

TEST_F(SoundTest, SoundButtonIsSmallerOnATablet) {
  // Set before the button is created, since the size is chosen while it is built.
  glimora::isIpad = true;
  auto button = glimora::createSoundButton();
  ASSERT_EQ(button->numChildren(), 2u);
  EXPECT_FLOAT_EQ(button->child(0)->width(), 28);
  EXPECT_FLOAT_EQ(button->child(0)->height(), 28);
  EXPECT_FLOAT_EQ(button->child(0)->worldBounds().xMin, 0);  // top-left by default
}

}  // namespace

namespace {

// Effects 1 to 12 take channels 1 to 12 (index 11 is the twelfth), and the thirteenth skips to 14.
// Without the gap, starting the music would cut off an effect.
TEST_F(SoundTest, EffectsNeverTakeTheMusicChannel) {
  glimora::setupSound();
  for (int i = 0; i < 13; ++i) glimora::playFX("tile_pressed");  // nothing ends: each takes a new channel
  const auto played = plays();
  ASSERT_EQ(played.size(), 13u);
  EXPECT_EQ(played[11], "play sound/tile_pressed.mp3 on 12 loops 0");
  EXPECT_EQ(played[12], "play sound/tile_pressed.mp3 on 14 loops 0") << "13 is kept for the music";
  glimora::playMusic({.name = "bg1"});
  EXPECT_EQ(audio.playing(13), "sound/bg1.mp3");
}

}  // namespace

TEST_F(SoundTest, WithoutASoundDeviceNoSoundIsLoadedOrReported) {
  // The backend says once that the game runs silent; every effect, the music and the ambience
  // then stay quiet without a line of their own.
  audio.deviceMissing = true;
  glimora::setupSound();
  // "tile_pressed" comes twice, so a repeated request for the same file is covered too.
  for (const char* name : {"tile_pressed", "win_screen", "correct_word", "tile_pressed"})
    glimora::playFX(name);
  glimora::playMusic({.name = "bg1"});
  advance(100);
  EXPECT_TRUE(
      std::none_of(audio.log.begin(), audio.log.end(), [](auto& l) { return l.starts_with("load "); }));
  // Sound paths begin with "sound/", so finding none on the console means that no single file was
  // reported.
  EXPECT_EQ(console().find("sound/"), std::string::npos) << console();
}
