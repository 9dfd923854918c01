#include "platform/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>

namespace platform {
namespace {

// Per-channel completions, guarded by `slotsMutex`. SDL_mixer calls channelFinished from its
// mixing thread with its own lock held, or from Mix_HaltChannel/Mix_PlayChannel on ours; so our
// mutex is never held while calling into SDL_mixer (the lock order would be reversed).
struct Slot {
  std::function<void(bool)> onComplete;
  bool stopped = false;
};
std::array<Slot, SdlAudio::kChannels> slots;
std::mutex slotsMutex;
// Where completions go: the event thread of the open backend (SDL_mixer has one device per process).
std::function<void(std::function<void()>)> postToGame;

void deliver(std::function<void(bool)> fn, bool completed) {
  if (!fn) return;
  std::function<void(std::function<void()>)> post;
  {
    std::lock_guard lock(slotsMutex);
    post = postToGame;
  }
  if (post) post([fn = std::move(fn), completed] { fn(completed); });
}

}  // namespace

SdlAudio::SdlAudio(EventThread thread, std::filesystem::path resources) : resources_(std::move(resources)) {
  {
    std::lock_guard lock(slotsMutex);
    postToGame = std::move(thread.post);
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    spdlog::warn("no audio device: the game runs silent ({})", SDL_GetError());
    return;
  }
  if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) spdlog::warn("audio: no MP3 support: {}", Mix_GetError());
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    spdlog::warn("no audio device: the game runs silent ({})", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
  Mix_ChannelFinished(&SdlAudio::channelFinished);
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  Mix_ChannelFinished(nullptr);
  Mix_HaltChannel(-1);
  {
    std::lock_guard lock(slotsMutex);
    for (auto& s : slots) s = {};
    postToGame = nullptr;
  }
  for (Mix_Chunk* c : chunks_) Mix_FreeChunk(c);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::channelFinished(int mixChannel) {
  if (mixChannel < 0 || mixChannel >= kChannels) return;
  std::function<void(bool)> fn;
  bool completed;
  {
    std::lock_guard lock(slotsMutex);
    Slot& s = slots[static_cast<size_t>(mixChannel)];
    fn = std::move(s.onComplete);
    completed = !s.stopped;
    s = {};
  }
  deliver(std::move(fn), completed);
}

std::optional<SoundId> SdlAudio::load(std::string_view resourcePath) {
  if (auto it = byPath_.find(resourcePath); it != byPath_.end()) return it->second;
  if (!open_) return std::nullopt;
  const auto file = resources_ / std::string(resourcePath);
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (!chunk) {
    spdlog::warn("audio: cannot load {}: {}", file.string(), Mix_GetError());
    return std::nullopt;
  }
  chunks_.push_back(chunk);
  SoundId id = static_cast<SoundId>(chunks_.size());
  byPath_.emplace(std::string(resourcePath), id);
  return id;
}

int SdlAudio::play(SoundId sound, PlayOptions opts) {
  if (!open_ || sound < 1 || sound > static_cast<int>(chunks_.size())) return 0;
  if (opts.channel < 0 || opts.channel > kChannels) {
    spdlog::warn("audio: no channel {}", opts.channel);
    return 0;
  }
  if (opts.channel > 0) {
    // The sound that plays there now is cut off: its completion reports "not completed".
    std::lock_guard lock(slotsMutex);
    slots[static_cast<size_t>(opts.channel - 1)].stopped = true;
  }
  int target = opts.channel - 1;
  if (opts.channel == 0) {
    // The first free channel, never the reserved one.
    for (int i = 0; i < kChannels && target < 0; ++i) {
      if (i + 1 != reserved_ && !Mix_Playing(i)) target = i;
    }
    if (target < 0) {
      spdlog::info("audio: every channel is busy");
      return 0;
    }
  }
  int ch = Mix_PlayChannel(target, chunks_[static_cast<size_t>(sound - 1)], opts.loops);
  if (ch < 0 || ch >= kChannels) {
    spdlog::info("audio: nothing played: {}", Mix_GetError());
    return 0;
  }
  {
    std::lock_guard lock(slotsMutex);
    slots[static_cast<size_t>(ch)] = {std::move(opts.onComplete), false};
  }
  // A very short sound may have ended before its completion was in place; whoever takes the
  // completion out of the slot first delivers it, so it runs once.
  if (!Mix_Playing(ch)) {
    std::function<void(bool)> endedAlready;
    {
      std::lock_guard lock(slotsMutex);
      endedAlready = std::move(slots[static_cast<size_t>(ch)].onComplete);
      slots[static_cast<size_t>(ch)] = {};
    }
    deliver(std::move(endedAlready), true);
  }
  return ch + 1;
}

void SdlAudio::stop(int channel) {
  if (!open_ || channel < 0 || channel > kChannels) return;
  {
    std::lock_guard lock(slotsMutex);
    if (channel == 0)
      for (auto& s : slots) s.stopped = true;
    else
      slots[static_cast<size_t>(channel - 1)].stopped = true;
  }
  Mix_HaltChannel(channel - 1);
}

void SdlAudio::reserveChannel(int channel) {
  reserved_ = channel;
}

void SdlAudio::setAmbientMixing(bool ambient) {
  // The desktop always mixes with other programs' sound; only phones need to be asked.
  spdlog::debug("audio: ambient mixing {}", ambient ? "on" : "off");
}

}  // namespace platform
