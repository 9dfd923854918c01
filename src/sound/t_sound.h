// Sound: named effects under one switch (soundStatus of the options), music on its own channel,
// a random ambience, a background hum and a ready-made sound on/off button.
// Every sound is "sound/" + name + ".mp3" in the resources.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/display.h"

namespace glimora {

inline constexpr int musicChannel = 13;

struct PlayParams {
  double delay = 0;  // ms; a delayed sound waits on the named-timer pool
  int loops = 0;     // 0 once, -1 endless, n extra times
  int channel = 0;   // 0: the first free channel when it starts
  std::function<void(bool completed)> onComplete{};
};

// Plays an effect unless the switch is off at the moment of the call. No name: nothing.
void playFX(std::string_view name, const PlayParams& p = {});
// The common click ("pop_effect").
void playButtonSound(const PlayParams& p = {});

struct MusicParams {
  std::optional<std::string> name{};  // "bg1" .. "bg4" at random when not given
  double delay = 0;
  int loops = -1;
  int channel = musicChannel;
  std::function<void(bool completed)> onComplete{};
};
// Stops what plays on the music channel (13) when the new piece starts, on whatever channel.
void playMusic(const MusicParams& p = {});

// (Re)starts the random ambience; at most one ambience timer is pending.
void playRandomSoundEffect();
// "bgbg1" endlessly on a free channel.
void playBackgroundHum();
// Stops every channel whose number is not in `keep`.
void cancelSounds(const std::set<int>& keep = {});

// The sounds already reported as missing this run (a part of the run state).
std::set<std::string>& missingSoundsReported();

// Module load: the switch from the preference "sound", on when it is missing or neither
// true nor false.
void setupSound();
// Reads the stored switch into soundStatus again (panels and the sound button do on build).
void readSoundSwitch();
// Flips the switch and stores it under "sound" (saved at once).
void toggleSound();

}  // namespace glimora
