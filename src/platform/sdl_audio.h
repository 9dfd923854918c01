// Audio on the desktop: SDL_mixer with 32 channels, numbered 1..32 in the game (0 = any free one).
// Sounds are loaded once per path. A channel's completion runs on the game's event thread; it receives
// false when the sound was stopped or replaced rather than played to its end.
//
// A sound is decoded on a worker thread from the moment it is loaded; playing it waits only for a
// decoding still under way. While no channel plays, the mixing thread is held still, so a quiet
// game costs no processor time.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services.h"

struct Mix_Chunk;

namespace platform {

class SdlAudio : public Audio {
 public:
  static constexpr int kChannels = 32;

  // How the device goes when the backend does.
  enum class Close {
    Wait,   // closed, waiting for SDL to play out what it has buffered (about 60 ms)
    Leave,  // left open with its mixing thread held still: the process is ending, and the
            // system takes the device back at once (SDL_Quit must then leave the audio alone)
  };

  // `resources`: the folder that load() paths are relative to. When the audio device cannot be
  // opened, the backend stays silent: load() and play() report nothing.
  // Completions are posted to `thread`.
  SdlAudio(EventThread thread, std::filesystem::path resources, Close close = Close::Wait);
  ~SdlAudio() override;

  bool isOpen() const { return open_; }
  bool hasDevice() const override { return open_; }
  // A missing file is told at once (nothing); a file that does not decode is told when played.
  std::optional<SoundId> load(std::string_view resourcePath) override;
  int play(SoundId sound, PlayOptions opts = {}) override;
  void stop(int channel) override;
  int channels() const override { return kChannels; }
  void setAmbientMixing(bool ambient) override;
  void reserveChannel(int channel) override;

  // True while the mixing thread is held still (nothing plays).
  bool mixingHeld() const { return held_; }
  // True once a backend has left the device open for the end of the process.
  static bool deviceLeftOpen();

 private:
  struct Sound {
    std::filesystem::path file;
    Mix_Chunk* chunk = nullptr;
    bool decoded = false;  // guarded by decodeMutex_
    bool failed = false;   // decoded, but no sound came out (told once)
  };
  static void channelFinished(int mixChannel);
  Mix_Chunk* chunkOf(SoundId sound);
  // Decodes `s`, taken off the queue, with `lock` (on decodeMutex_) let go meanwhile; records the
  // outcome under it.
  void decode(Sound& s, std::unique_lock<std::mutex>& lock);
  void decodeLoop();
  void holdMixing();
  void releaseMixing();
  void holdWhenQuiet();
  static void postQuietCheck();

  std::filesystem::path resources_;
  Close close_;
  bool open_ = false;
  unsigned device_ = 0;  // SDL's id of the mixer's device
  bool held_ = false;    // the event thread holds the device's lock
  int reserved_ = 0;     // never picked as a free channel
  std::map<std::string, SoundId, std::less<>> byPath_;
  std::vector<std::unique_ptr<Sound>> sounds_;  // index = SoundId - 1
  // The worker that decodes: it takes sounds from `queue_` in order.
  std::mutex decodeMutex_;
  std::condition_variable decodeWake_;
  std::deque<Sound*> queue_;
  int undecoded_ = 0;  // sounds loaded and not decoded yet
  bool stopping_ = false;
  std::thread decoder_;
};

}  // namespace platform
