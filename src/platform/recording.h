// Recording doubles of the platform services, for tests and headless runs. They do nothing
// outside the process: they remember every call, and a test answers requests, presses alert
// buttons or finishes sounds by hand. Completions are posted to the event thread they were made
// with and run in the next frame, just as with the desktop services.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"

namespace platform {

class RecordingHttp : public Http {
 public:
  struct Request {
    std::string method;  // "GET", "POST" or "DOWNLOAD"
    std::string url;
    std::map<std::string, std::string> headers;
    std::string body;
    std::string documentsName;  // downloads only
    bool answered = false;
  };

  // `files`: where downloads are written; nullptr = services().files at the time of the answer.
  explicit RecordingHttp(EventThread thread, Files* files = nullptr)
      : thread_(std::move(thread)), files_(files) {}

  void get(std::string url, HttpCallback done) override;
  void post(std::string url, std::map<std::string, std::string> headers, std::string body,
            HttpCallback done) override;
  void download(std::string url, std::string documentsName, HttpCallback done) override;

  // Every request so far, oldest first.
  const std::vector<Request>& requests() const { return requests_; }
  size_t pendingCount() const;
  // Answers the oldest unanswered request for `url`; false when there is none. A download answered
  // with ok writes the body into its documents file.
  bool respond(std::string_view url, HttpResponse response);
  // Answers the oldest unanswered request, whatever its URL.
  bool respondNext(HttpResponse response);
  // A standing answer: requests for `url`, waiting or future, get `response`.
  void serve(std::string url, HttpResponse response);
  // Offline: every waiting and future request without a standing answer fails at once.
  void setOffline(bool offline);

  // Ready-made answers: 200 with a body; a bare status; a transport failure (status 0).
  static HttpResponse okBody(std::string body);
  static HttpResponse status(long code, std::string body = {});
  static HttpResponse failure(std::string error);

 private:
  static Request makeRequest(std::string method, std::string url);
  void add(Request r, HttpCallback done);
  void answer(size_t index, HttpResponse response);

  EventThread thread_;
  Files* files_;
  std::vector<Request> requests_;
  std::vector<HttpCallback> callbacks_;  // parallel to requests_
  std::map<std::string, HttpResponse, std::less<>> served_;
  bool offline_ = false;
};

class RecordingAlerts : public Alerts {
 public:
  struct Alert {
    std::string title, message;
    std::vector<std::string> buttons;
    bool answered = false;
  };
  explicit RecordingAlerts(EventThread thread) : thread_(std::move(thread)) {}
  void show(std::string title, std::string message, std::vector<std::string> buttons,
            std::function<void(int)> done) override;

  const std::vector<Alert>& alerts() const { return alerts_; }
  // The newest alert still open, or nullptr.
  const Alert* open() const;
  // Presses the 1-based `button` of the newest open alert; false when none is open or the button
  // does not exist.
  bool press(int button);
  // Closes the newest open alert without a choice (its completion gets 0); false when none is open.
  bool dismiss();

 private:
  bool close(int button);
  EventThread thread_;
  std::vector<Alert> alerts_;
  std::vector<std::function<void(int)>> callbacks_;
};

// Notifications come from the test (or a scenario script, or the desktop's `--notification`).
class RecordingPush : public PushNotifications {
 public:
  void setListener(std::function<void(const PushEvent&)> listener) override {
    listener_ = std::move(listener);
  }
  std::string deviceId() const override { return hwid; }
  // Hands the event to the listener at once; false when there is none.
  bool deliver(const PushEvent& e) {
    if (!listener_) return false;
    listener_(e);
    return true;
  }
  bool listening() const { return static_cast<bool>(listener_); }
  std::string hwid = "desktop-0001";

 private:
  std::function<void(const PushEvent&)> listener_;
};

class RecordingUrls : public Urls {
 public:
  bool open(std::string_view url) override {
    opened.emplace_back(url);
    return result;
  }
  std::vector<std::string> opened;
  bool result = true;  // what open() reports
};

class RecordingCapture : public ScreenCapture {
 public:
  // Writes a small grey JPEG to `file` (unless `result` is false) and records the call.
  bool captureJpeg(const std::filesystem::path& file) override;
  std::vector<std::filesystem::path> captures;
  bool result = true;
};

// A silent audio backend: 32 channels (1..32), nothing is heard, every call is logged.
class RecordingAudio : public Audio {
 public:
  static constexpr int kChannels = 32;

  // `files`: load() fails for paths missing from its resource folder; nullptr = services().files,
  // and when that is unset too every load succeeds.
  explicit RecordingAudio(EventThread thread, Files* files = nullptr)
      : thread_(std::move(thread)), files_(files) {}

  bool hasDevice() const override { return !deviceMissing; }
  std::optional<SoundId> load(std::string_view resourcePath) override;
  int play(SoundId sound, PlayOptions opts = {}) override;
  void stop(int channel) override;
  int channels() const override { return kChannels; }
  void setAmbientMixing(bool ambient) override;
  void reserveChannel(int channel) override { reserved_ = channel; }

  // Plays the machine without a sound device: hasDevice() is false, and nothing loads.
  bool deviceMissing = false;

  // Lets the sound on `channel` end by itself (the completion gets true); false when it is idle.
  bool finish(int channel);
  // The path of the sound playing on `channel`, or nothing.
  std::optional<std::string> playing(int channel) const;
  // "load sound/tap.mp3", "play sound/tap.mp3 on 13 loops 0", "stop 13", "stop all", "ambient on", ...
  std::vector<std::string> log;

 private:
  int reserved_ = 0;
  struct Channel {
    SoundId sound = 0;
    std::function<void(bool)> onComplete;
  };
  void end(int channel, bool completed);

  EventThread thread_;
  Files* files_;
  std::vector<std::string> paths_;  // index = SoundId - 1
  Channel channels_[kChannels];
};

class RecordingDevice : public Device {
 public:
  // The clock of `thread` drives systemTime().
  explicit RecordingDevice(EventThread thread) : thread_(std::move(thread)) {}
  std::string platformName() const override { return platform; }
  std::string model() const override { return modelName; }
  int pixelWidth() const override { return pixelW; }
  int pixelHeight() const override { return pixelH; }
  double contentScaleX() const override { return 320.0 / pixelW; }
  double contentScaleY() const override { return 568.0 / pixelH; }
  double screenOriginX() const override { return originX; }
  bool isSimulator() const override { return simulator; }
  std::string preferredLanguage() const override { return preferred; }
  std::string localeLanguage() const override { return locale; }
  std::vector<std::string> launchArgs() const override { return args; }
  void setBadge(int n) override;
  int badge() const override { return badgeNumber; }
  void setStatusBarHidden(bool hidden) override;
  void setIdleTimer(bool enabled) override;
  // `epoch` plus the game's clock, so that time moves with the test's advance().
  double systemTime() const override;

  // Delivers a system event to every listener, as the application does on suspend and resume.
  void fire(SystemEvent e);

  // The device as the game sees it; change freely before start-up.
  std::string platform = "iPhone OS";
  std::string modelName = "iPhone";
  int pixelW = 640, pixelH = 1136;
  double originX = 0;
  bool simulator = false;
  std::string preferred = "en", locale = "en";
  std::vector<std::string> args;
  double epoch = 1'700'000'000;  // 2023-11-14
  // What the game did to it.
  int badgeNumber = 0;
  std::optional<bool> statusBarHidden, idleTimerEnabled;
  std::vector<std::string> calls;  // "badge 0", "statusBar hidden", "idleTimer off", ...

 private:
  EventThread thread_;
};

class RecordingAnalytics : public Analytics {
 public:
  void start(std::string_view key) override { startedWith.emplace_back(key); }
  void logEvent(std::string_view name) override { events.emplace_back(name); }
  std::vector<std::string> startedWith;
  std::vector<std::string> events;
};

}  // namespace platform
