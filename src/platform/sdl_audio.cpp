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
// The open backend (guarded by `slotsMutex`), for the quiet checks its completions post.
SdlAudio* openBackend = nullptr;
// Set once a backend has left the device open for the end of the process.
bool leftOpen = false;

// SDL's id of the device SDL_mixer has just opened: the one output device of the process that
// plays (SDL_mixer keeps the id to itself). 0 when there is none.
SDL_AudioDeviceID mixerDevice() {
  SDL_AudioDeviceID found = 0;
  for (SDL_AudioDeviceID id = 1; id <= 16 && found == 0; ++id)
    if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) found = id;
  SDL_ClearError();  // the ids tried that are no device have each left an error
  return found;
}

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

SdlAudio::SdlAudio(EventThread thread, std::filesystem::path resources, Close close)
    : resources_(std::move(resources)), close_(close) {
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
  device_ = mixerDevice();
  Mix_AllocateChannels(kChannels);
  Mix_ChannelFinished(&SdlAudio::channelFinished);
  {
    std::lock_guard lock(slotsMutex);
    openBackend = this;
  }
#ifndef __EMSCRIPTEN__
  // (The browser's build has no threads: there a sound is decoded when it is first played.)
  decoder_ = std::thread([this] { decodeLoop(); });
#endif
  holdMixing();  // nothing plays yet
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  {
    std::lock_guard lock(decodeMutex_);
    stopping_ = true;
  }
  decodeWake_.notify_all();
  releaseMixing();  // decoding takes the device's lock too: a sound under way must be able to end
  if (decoder_.joinable()) decoder_.join();
  Mix_ChannelFinished(nullptr);
  Mix_HaltChannel(-1);
  {
    std::lock_guard lock(slotsMutex);
    for (auto& s : slots) s = {};
    postToGame = nullptr;
    openBackend = nullptr;
  }
  if (close_ == Close::Leave && device_ != 0) {
    // The mixing thread stays held, so nothing touches the sounds freed here again; SDL would
    // otherwise wait out two buffers of silence before it lets the device go.
    holdMixing();
    for (auto& s : sounds_)
      if (s->chunk) Mix_FreeChunk(s->chunk);
    leftOpen = true;
    return;
  }
  releaseMixing();  // closing waits for the mixing thread, which must be able to run
  for (auto& s : sounds_)
    if (s->chunk) Mix_FreeChunk(s->chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::deviceLeftOpen() {
  return leftOpen;
}

void SdlAudio::holdMixing() {
  if (held_ || device_ == 0) return;
  SDL_LockAudioDevice(device_);
  held_ = true;
}

void SdlAudio::releaseMixing() {
  if (!held_) return;
  held_ = false;
  SDL_UnlockAudioDevice(device_);
}

void SdlAudio::holdWhenQuiet() {
  if (!open_ || held_) return;
  {
    // SDL_mixer decodes with the device's lock taken: held, it would stop the worker.
    std::lock_guard lock(decodeMutex_);
    if (undecoded_ > 0) return;
  }
  if (Mix_Playing(-1) == 0) holdMixing();
}

void SdlAudio::decode(Sound& s, std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  Mix_Chunk* chunk = Mix_LoadWAV(s.file.c_str());
  const std::string error = chunk ? std::string() : Mix_GetError();
  lock.lock();
  s.chunk = chunk;
  s.decoded = true;
  s.failed = !chunk;
  if (!chunk) s.file = s.file.string() + ": " + error;  // what play() tells
  --undecoded_;
}

void SdlAudio::decodeLoop() {
  std::unique_lock lock(decodeMutex_);
  for (;;) {
    decodeWake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    Sound* s = queue_.front();
    queue_.pop_front();
    decode(*s, lock);
    decodeWake_.notify_all();
    lock.unlock();
    postQuietCheck();
    lock.lock();
  }
}

Mix_Chunk* SdlAudio::chunkOf(SoundId sound) {
  Sound& s = *sounds_[static_cast<size_t>(sound - 1)];
  std::unique_lock lock(decodeMutex_);
  if (!s.decoded) {
    lock.unlock();
    releaseMixing();  // the decoding needs the device's lock
    lock.lock();
  }
  if (!s.decoded) {
    if (auto queued = std::find(queue_.begin(), queue_.end(), &s); queued != queue_.end()) {
      // Not begun yet: decoded here rather than behind the others.
      queue_.erase(queued);
      decode(s, lock);
    } else {
      decodeWake_.wait(lock, [&s] { return s.decoded; });
    }
  }
  if (s.failed) {
    // Once per sound; afterwards it stays silent.
    spdlog::warn("audio: cannot decode {}", s.file.string());
    s.failed = false;
  }
  return s.chunk;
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
  // When that was the last sound playing, the mixing thread is held still again.
  postQuietCheck();
}

void SdlAudio::postQuietCheck() {
  // The check runs on the event thread, which holds the device's lock while the game is quiet.
  std::function<void(std::function<void()>)> post;
  SdlAudio* backend;
  {
    std::lock_guard lock(slotsMutex);
    post = postToGame;
    backend = openBackend;
  }
  if (post && backend)
    post([backend] {
      // The backend comes and goes on this thread, so it is still there when it is still the
      // open one; SDL_mixer is never called with our mutex held.
      SdlAudio* open;
      {
        std::lock_guard lock(slotsMutex);
        open = openBackend;
      }
      if (open == backend) backend->holdWhenQuiet();
    });
}

std::optional<SoundId> SdlAudio::load(std::string_view resourcePath) {
  if (auto it = byPath_.find(resourcePath); it != byPath_.end()) return it->second;
  if (!open_) return std::nullopt;
  auto file = resources_ / std::string(resourcePath);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    spdlog::warn("audio: cannot load {}: no such file", file.string());
    return std::nullopt;
  }
  auto sound = std::make_unique<Sound>();
  sound->file = std::move(file);
  releaseMixing();  // the decoding needs the device's lock; a quiet check takes it back after
  {
    std::lock_guard lock(decodeMutex_);
    queue_.push_back(sound.get());
    ++undecoded_;
  }
  decodeWake_.notify_one();
  sounds_.push_back(std::move(sound));
  SoundId id = static_cast<SoundId>(sounds_.size());
  byPath_.emplace(std::string(resourcePath), id);
  return id;
}

int SdlAudio::play(SoundId sound, PlayOptions opts) {
  if (!open_ || sound < 1 || sound > static_cast<int>(sounds_.size())) return 0;
  if (opts.channel < 0 || opts.channel > kChannels) {
    spdlog::warn("audio: no channel {}", opts.channel);
    return 0;
  }
  if (opts.channel > 0) {
    // The sound that plays there now is cut off: its completion reports "not completed".
    std::lock_guard lock(slotsMutex);
    slots[static_cast<size_t>(opts.channel - 1)].stopped = true;
  }
  Mix_Chunk* chunk = chunkOf(sound);
  if (!chunk) return 0;
  releaseMixing();
  int target = opts.channel - 1;
  if (opts.channel == 0) {
    // The first free channel, never the reserved one.
    for (int i = 0; i < kChannels && target < 0; ++i) {
      if (i + 1 != reserved_ && !Mix_Playing(i)) target = i;
    }
    if (target < 0) {
      spdlog::info("audio: every channel is busy");
      holdWhenQuiet();
      return 0;
    }
  }
  int ch = Mix_PlayChannel(target, chunk, opts.loops);
  if (ch < 0 || ch >= kChannels) {
    spdlog::info("audio: nothing played: {}", Mix_GetError());
    holdWhenQuiet();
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
