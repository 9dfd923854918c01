/*
 * Calls made by the game are stored in vectors or logs, and the test-side methods later look up an
 * entry and complete it. HTTP requests and alerts keep their completion at the same index as their
 * record, while audio keeps it in the channel. Completing an entry marks it answered or frees the
 * channel, moves the completion out and posts it to the event thread, so it runs at most once and
 * not inside the call that triggered it. Device calls only update fields and a log.
 */
#include "platform/recording.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace platform {

// ---------------------------------------------------------------- http

HttpResponse RecordingHttp::okBody(std::string body) {
  return status(200, std::move(body));
}

HttpResponse RecordingHttp::status(long code, std::string body) {
  HttpResponse r;
  // Any 2xx code counts as success: 204 gives ok and no error, 404 gives "HTTP status 404".
  r.ok = code >= 200 && code < 300;
  r.status = code;
  r.body = std::move(body);
  if (!r.ok) r.error = "HTTP status " + std::to_string(code);
  return r;
}

HttpResponse RecordingHttp::failure(std::string error) {
  HttpResponse r;
  r.error = std::move(error);
  return r;
}

RecordingHttp::Request RecordingHttp::makeRequest(std::string method, std::string url) {
  Request r;
  r.method = std::move(method);
  r.url = std::move(url);
  return r;
}

void RecordingHttp::get(std::string url, HttpCallback done) {
  add(makeRequest("GET", std::move(url)), std::move(done));
}

void RecordingHttp::post(std::string url, std::map<std::string, std::string> headers, std::string body,
                         HttpCallback done) {
  Request r = makeRequest("POST", std::move(url));
  r.headers = std::move(headers);
  r.body = std::move(body);
  add(std::move(r), std::move(done));
}

void RecordingHttp::download(std::string url, std::string documentsName, HttpCallback done) {
  Request r = makeRequest("DOWNLOAD", std::move(url));
  r.documentsName = std::move(documentsName);
  add(std::move(r), std::move(done));
}

void RecordingHttp::add(Request r, HttpCallback done) {
  // Both vectors must grow before answer() runs, because it uses one index into both.
  requests_.push_back(std::move(r));
  callbacks_.push_back(std::move(done));
  const size_t i = requests_.size() - 1;
  // Standing answers are checked before the offline flag, so a served URL still succeeds while
  // offline. The stored response is passed as a copy and stays available for the next request.
  if (auto it = served_.find(requests_[i].url); it != served_.end())
    answer(i, it->second);
  else if (offline_)
    answer(i, failure("offline"));
}

size_t RecordingHttp::pendingCount() const {
  size_t n = 0;
  for (const auto& r : requests_) n += r.answered ? 0 : 1;
  return n;
}

bool RecordingHttp::respond(std::string_view url, HttpResponse response) {
  for (size_t i = 0; i < requests_.size(); ++i)
    if (!requests_[i].answered && requests_[i].url == url) {
      answer(i, std::move(response));
      return true;
    }
  return false;
}

bool RecordingHttp::respondNext(HttpResponse response) {
  for (size_t i = 0; i < requests_.size(); ++i)
    if (!requests_[i].answered) {
      answer(i, std::move(response));
      return true;
    }
  return false;
}

void RecordingHttp::serve(std::string url, HttpResponse response) {
  // Each pass answers one waiting request with a copy of the response and marks it answered, so
  // the loop ends when none is left for this URL.
  while (respond(url, response)) {
  }
  // Serving the same URL again replaces its earlier answer; requests already answered keep theirs.
  served_.insert_or_assign(std::move(url), std::move(response));
}

void RecordingHttp::setOffline(bool offline) {
  offline_ = offline;
  // Going back online does not revive requests that failed; only later ones are left waiting
  // again.
  if (!offline) return;
  for (size_t i = 0; i < requests_.size(); ++i)
    if (!requests_[i].answered) answer(i, failure("offline"));
}

void RecordingHttp::answer(size_t index, HttpResponse response) {
  Request& r = requests_[index];
  r.answered = true;
  if (r.method == "DOWNLOAD") {
    if (response.ok) {
      Files* files = files_ ? files_ : services().files;
      // The name is checked before anything is written, and a missing Files object counts as a
      // failed write. The status is left alone, so a response of 200 can arrive with ok false and
      // an error.
      if (!staysInside(r.documentsName) || !files ||
          !files->writeWhole(r.documentsName, response.body, Dir::Documents)) {
        response.ok = false;
        response.error = "cannot write " + r.documentsName;
      }
    }
    response.body.clear();  // a download's content is in its file
  }
  // A request made without a completion is still marked answered, but nothing is posted.
  if (auto done = std::move(callbacks_[index]))
    thread_.post([done = std::move(done), response = std::move(response)] { done(response); });
}

// ---------------------------------------------------------------- alerts

void RecordingAlerts::show(std::string title, std::string message, std::vector<std::string> buttons,
                           std::function<void(int)> done) {
  spdlog::info("alerts: \"{}\"", title);
  alerts_.push_back({std::move(title), std::move(message), std::move(buttons)});
  callbacks_.push_back(std::move(done));
}

const RecordingAlerts::Alert* RecordingAlerts::open() const {
  for (auto it = alerts_.rbegin(); it != alerts_.rend(); ++it)
    if (!it->answered) return &*it;
  return nullptr;
}

bool RecordingAlerts::press(int button) {
  // Zero is refused here because completions receive it to mean that the alert was dismissed.
  return button >= 1 && close(button);
}

bool RecordingAlerts::dismiss() {
  return close(0);
}

bool RecordingAlerts::close(int button) {
  // The search runs from newest to oldest and stops at the first open alert, so older ones wait
  // until it is closed.
  for (size_t i = alerts_.size(); i-- > 0;) {
    Alert& a = alerts_[i];
    if (a.answered) continue;
    // An alert without buttons accepts button 1, as if it had a single one. With two buttons, 3
    // returns false and the alert stays open.
    if (button > static_cast<int>(std::max<size_t>(a.buttons.size(), 1))) return false;
    a.answered = true;
    if (auto done = std::move(callbacks_[i]))
      thread_.post([done = std::move(done), button] { done(button); });
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- capture

bool RecordingCapture::captureJpeg(const std::filesystem::path& file) {
  // The path is recorded before the result is decided, so refused captures are listed too.
  captures.push_back(file);
  if (!result) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 24, SDL_PIXELFORMAT_RGB24);
  if (!s) return false;
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 128, 128, 128));
  bool ok = IMG_SaveJPG(s, file.c_str(), 80) == 0;
  SDL_FreeSurface(s);
  if (!ok) spdlog::warn("capture: cannot write {}: {}", file.string(), IMG_GetError());
  return ok;
}

// ---------------------------------------------------------------- audio

std::optional<SoundId> RecordingAudio::load(std::string_view resourcePath) {
  // Logged before any check, so failed and repeated loads show up as well.
  log.push_back("load " + std::string(resourcePath));
  if (deviceMissing) return std::nullopt;
  // Loading a known path returns its first id without looking at the files again. Ids start at 1
  // because 0 in a channel means idle.
  for (size_t i = 0; i < paths_.size(); ++i)
    if (paths_[i] == resourcePath) return static_cast<SoundId>(i + 1);
  Files* files = files_ ? files_ : services().files;
  if (files && !files->exists(resourcePath, Dir::Resource)) {
    spdlog::warn("audio: cannot load {}: no such file", resourcePath);
    return std::nullopt;
  }
  paths_.emplace_back(resourcePath);
  return static_cast<SoundId>(paths_.size());
}

int RecordingAudio::play(SoundId sound, PlayOptions opts) {
  if (sound < 1 || sound > static_cast<int>(paths_.size()) || opts.channel < 0 || opts.channel > kChannels)
    return 0;
  int ch = opts.channel;
  if (ch == 0) {
    // Channel 0 asks for the lowest idle channel other than the reserved one: with 1 reserved and
    // 2 busy, the sound goes to 3. The reserved channel can still be played by naming it.
    for (int i = 1; i <= kChannels && ch == 0; ++i)
      if (i != reserved_ && channels_[i - 1].sound == 0) ch = i;
    if (ch == 0) return 0;  // every channel busy
  } else if (channels_[ch - 1].sound != 0) {
    // The old sound must end before its slot is overwritten, or its completion would be lost.
    end(ch, false);  // cut off by the new sound
  }
  log.push_back("play " + paths_[static_cast<size_t>(sound - 1)] + " on " + std::to_string(ch) + " loops " +
                std::to_string(opts.loops));
  channels_[ch - 1] = {sound, std::move(opts.onComplete)};
  return ch;
}

void RecordingAudio::stop(int channel) {
  if (channel < 0 || channel > kChannels) return;
  log.push_back(channel == 0 ? "stop all" : "stop " + std::to_string(channel));
  // Stopping all includes the reserved channel. Idle channels are skipped, though the call is
  // logged either way.
  for (int i = 1; i <= kChannels; ++i)
    if ((channel == 0 || channel == i) && channels_[i - 1].sound != 0) end(i, false);
}

void RecordingAudio::setAmbientMixing(bool ambient) {
  log.push_back(ambient ? "ambient on" : "ambient off");
}

bool RecordingAudio::finish(int channel) {
  if (channel < 1 || channel > kChannels || channels_[channel - 1].sound == 0) return false;
  end(channel, true);
  return true;
}

std::optional<std::string> RecordingAudio::playing(int channel) const {
  if (channel < 1 || channel > kChannels || channels_[channel - 1].sound == 0) return std::nullopt;
  return paths_[static_cast<size_t>(channels_[channel - 1].sound - 1)];
}

void RecordingAudio::end(int channel, bool completed) {
  // The completion is taken out before the channel is cleared. By the time it runs the channel is
  // already idle, so it may start a new sound there.
  auto fn = std::move(channels_[channel - 1].onComplete);
  channels_[channel - 1] = {};
  if (fn) thread_.post([fn = std::move(fn), completed] { fn(completed); });
}

// ---------------------------------------------------------------- device

void RecordingDevice::setBadge(int n) {
  badgeNumber = n;
  calls.push_back("badge " + std::to_string(n));
}

void RecordingDevice::setStatusBarHidden(bool hidden) {
  statusBarHidden = hidden;
  calls.push_back(hidden ? "statusBar hidden" : "statusBar shown");
}

void RecordingDevice::setIdleTimer(bool enabled) {
  idleTimerEnabled = enabled;
  calls.push_back(enabled ? "idleTimer on" : "idleTimer off");
}

double RecordingDevice::systemTime() const {
  // The clock counts milliseconds and the result is in seconds: with the default epoch and a clock
  // at 2500, it is 1700000002.5.
  return epoch + thread_.now() / 1000.0;
}

void RecordingDevice::fire(SystemEvent e) {
  deliver(e);
}

}  // namespace platform
