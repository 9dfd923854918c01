#include "sound/t_sound.h"

#include <spdlog/spdlog.h>

#include <map>
#include <set>

#include "engine/animation.h"
#include "platform/services.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "shell/random.h"
#include "store/property.h"

namespace glimora {
namespace {

constexpr const char* kSoundTimer = "sound";
constexpr const char* kAmbienceTimer = "randomBgSound";

// The steps every play operation shares. `before` runs just before the sound starts.
void request(std::string_view name, const PlayParams& p, std::function<void()> before = {}) {
  if (name.empty() || !options().soundStatus) return;  // the switch counts when asked, not when played
  auto* audio = platform::services().audio;
  if (!audio || !audio->hasDevice()) return;  // the backend has said once that it runs silent
  const std::string path = "sound/" + std::string(name) + ".mp3";
  auto id = audio->load(path);  // the audio service keeps loaded sounds
  if (!id) {
    // Once per sound: without an audio device every effect fails the same way, and often.
    if (missingSoundsReported().insert(path).second)
      spdlog::warn("sound: cannot load {} (sounds stay silent)", path);
    return;
  }
  auto start = [audio, sound = *id, p, before = std::move(before)] {
    if (platform::services().audio != audio) return;  // the service went away meanwhile
    if (before) before();
    audio->play(sound, {.channel = p.channel, .loops = p.loops, .onComplete = p.onComplete});
  };
  if (p.delay <= 0)
    start();
  else
    engine::timerPool().add(kSoundTimer, p.delay, std::move(start));
}

}  // namespace

void readSoundSwitch() {
  std::optional<bool> stored;
  if (propertyBag) stored = propertyBag->getBool("sound");
  options().soundStatus = stored.value_or(true);
}

void setupSound() {
  readSoundSwitch();
  // The music's channel is kept for music: effects never land there.
  if (auto* audio = platform::services().audio) audio->reserveChannel(musicChannel);
}

void toggleSound() {
  options().soundStatus = !options().soundStatus;
  if (propertyBag) propertyBag->setProperty("sound", options().soundStatus);
}

void playFX(std::string_view name, const PlayParams& p) {
  request(name, p);
}

void playButtonSound(const PlayParams& p) {
  request("pop_effect", p);
}

void playMusic(const MusicParams& p) {
  const std::string name = p.name ? *p.name : "bg" + std::to_string(randomInt(1, 4));
  // Whatever channel the piece goes to, the music playing on the music channel stops.
  request(name, {.delay = p.delay, .loops = p.loops, .channel = p.channel, .onComplete = p.onComplete}, [] {
    if (auto* audio = platform::services().audio) audio->stop(musicChannel);
  });
}

void playRandomSoundEffect() {
  engine::timerPool().cancel(kAmbienceTimer);
  const double wait = options().randomBgSound + randomInt(1, options().randomBgSoundRandomFactor);
  engine::timerPool().add(kAmbienceTimer, wait, [] {
    playFX("random_bg_" + std::to_string(randomInt(1, 14)));
    playRandomSoundEffect();
  });
}

void playBackgroundHum() {
  playFX("bgbg1", {.loops = -1});
}

void cancelSounds(const std::set<int>& keep) {
  auto* audio = platform::services().audio;
  if (!audio) return;
  int n = audio->channels();
  if (n <= 0) n = 32;
  for (int c = 1; c <= n; ++c)
    if (!keep.contains(c)) audio->stop(c);
}

}  // namespace glimora
