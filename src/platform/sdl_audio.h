// Audio on the desktop: SDL_mixer with 32 channels, numbered 1..32 in the game (0 = any free one).
// Sounds are loaded once per path. A channel's completion runs on the game's event thread; it receives
// false when the sound was stopped or replaced rather than played to its end.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/services.h"

struct Mix_Chunk;

namespace platform {

class SdlAudio : public Audio {
 public:
  static constexpr int kChannels = 32;

  // `resources`: the folder that load() paths are relative to. When the audio device cannot be
  // opened, the backend stays silent: load() and play() report nothing.
  // Completions are posted to `thread`.
  SdlAudio(EventThread thread, std::filesystem::path resources);
  ~SdlAudio() override;

  bool isOpen() const { return open_; }
  bool hasDevice() const override { return open_; }
  std::optional<SoundId> load(std::string_view resourcePath) override;
  int play(SoundId sound, PlayOptions opts = {}) override;
  void stop(int channel) override;
  int channels() const override { return kChannels; }
  void setAmbientMixing(bool ambient) override;
  void reserveChannel(int channel) override;

 private:
  static void channelFinished(int mixChannel);

  std::filesystem::path resources_;
  bool open_ = false;
  int reserved_ = 0;  // never picked as a free channel
  std::map<std::string, SoundId, std::less<>> byPath_;
  std::vector<Mix_Chunk*> chunks_;  // index = SoundId - 1
};

}  // namespace platform
