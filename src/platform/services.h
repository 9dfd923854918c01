// Platform services: everything the game needs from the operating system, behind small interfaces.
// The desktop build wires SDL2/libcurl/SQLite implementations; tests wire the recording doubles
// (recording.h) so that a whole game can run headless and be inspected.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sharing.h"

namespace platform {

// ---------------------------------------------------------------- the event thread
// How a service reaches the game's one event thread, handed in by the application when the
// service is made: `post` queues work for the next frame (from any thread), `now` reads the
// game's clock in milliseconds (virtual in headless runs and tests).
struct EventThread {
  std::function<void(std::function<void()>)> post;
  std::function<double()> now;
};

// ---------------------------------------------------------------- files
// Resource: assets/ (images/, sound/, content/, fonts/, ...); Data: data/ (content and text tables).
enum class Dir { Resource, Data, Documents, Temporary };

class Files {
 public:
  virtual ~Files() = default;
  virtual std::filesystem::path dir(Dir d) const = 0;
  // Absolute path of `name` inside directory `d`.
  std::filesystem::path path(std::string_view name, Dir d) const { return dir(d) / std::string(name); }
  virtual std::optional<std::string> readWhole(std::string_view name, Dir d) const = 0;
  virtual std::optional<std::vector<std::string>> readLines(std::string_view name, Dir d) const = 0;
  // Writes to a temporary file beside the target and renames it, so a crash never leaves half a file.
  virtual bool writeWhole(std::string_view name, std::string_view data, Dir d = Dir::Documents) = 0;
  virtual bool append(std::string_view name, std::string_view data, Dir d = Dir::Documents) = 0;
  virtual bool remove(std::string_view name, Dir d = Dir::Documents) = 0;
  virtual bool exists(std::string_view name, Dir d) const = 0;
};

// ---------------------------------------------------------------- key-value box store
// Every change is committed before the call returns.
class Box {
 public:
  virtual ~Box() = default;
  virtual bool store(std::string_view key, std::string_view value) = 0;
  virtual std::optional<std::string> retrieve(std::string_view key) const = 0;
  // A read that tells "nothing stored" from "could not be read" (a busy or broken database).
  struct Read {
    std::optional<std::string> value;
    bool failed = false;
  };
  virtual Read read(std::string_view key) const { return {retrieve(key), false}; }
  // Stores only when the key holds nothing yet; returns true when it stored.
  virtual bool storeIfAbsent(std::string_view key, std::string_view value) = 0;
  virtual bool remove(std::string_view key) = 0;
  virtual bool clear() = 0;
};

class BoxStore {
 public:
  virtual ~BoxStore() = default;
  // Opens (creating when needed) the named box; nullptr when the store cannot be opened.
  virtual std::shared_ptr<Box> open(std::string_view name) = 0;
  // Set once when opening found a database that was damaged or not ours and moved it aside: the
  // name it was moved to. The caller reports it.
  virtual std::optional<std::string> movedAside() const { return std::nullopt; }
};

// ---------------------------------------------------------------- HTTP
struct HttpResponse {
  bool ok = false;  // transport worked and status is 2xx
  long status = 0;  // 0 when no response arrived
  std::string body;
  std::string error;  // transport or status error, for the console
};
using HttpCallback = std::function<void(const HttpResponse&)>;

class Http {
 public:
  virtual ~Http() = default;
  virtual void get(std::string url, HttpCallback done) = 0;
  virtual void post(std::string url, std::map<std::string, std::string> headers, std::string body,
                    HttpCallback done) = 0;
  // Downloads into `documentsName` in the documents directory, through a temporary file that is
  // renamed only when the transfer completed with a 2xx status.
  virtual void download(std::string url, std::string documentsName, HttpCallback done) = 0;
};

// ---------------------------------------------------------------- dialogs, urls, capture
class Alerts {
 public:
  virtual ~Alerts() = default;
  // `done` receives the 1-based index of the pressed button, or 0 when the alert was dismissed
  // without a choice (escape, closing it); callers treat 0 as "none of the buttons".
  virtual void show(std::string title, std::string message, std::vector<std::string> buttons,
                    std::function<void(int)> done) = 0;
};

class Urls {
 public:
  virtual ~Urls() = default;
  virtual bool open(std::string_view url) = 0;
};

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;
  // Captures the whole screen as a JPEG file at `file`; false on failure.
  virtual bool captureJpeg(const std::filesystem::path& file) = 0;
};

// ---------------------------------------------------------------- audio
using SoundId = int;  // > 0 for a loaded sound
struct PlayOptions {
  int channel = 0;                                 // 0 = any free channel
  int loops = 0;                                   // 0 = once, -1 = forever, n = n extra times
  std::function<void(bool completed)> onComplete;  // false when stopped
};

class Audio {
 public:
  virtual ~Audio() = default;
  // False when there is no device to play on: every sound stays silent, and the backend has
  // said so once.
  virtual bool hasDevice() const { return true; }
  virtual std::optional<SoundId> load(std::string_view resourcePath) = 0;
  // Returns the channel used, or 0 when nothing played.
  virtual int play(SoundId sound, PlayOptions opts = {}) = 0;
  virtual void stop(int channel) = 0;  // 0 = all channels
  virtual int channels() const = 0;
  virtual void setAmbientMixing(bool ambient) = 0;
  // The channel is never picked as "a free channel"; it plays only when asked for by number.
  virtual void reserveChannel(int channel) = 0;
};

// ---------------------------------------------------------------- device
enum class SystemEvent { Start, Suspend, Resume, Exit };

class Device {
 public:
  virtual ~Device() = default;
  virtual std::string platformName() const = 0;  // "iPhone OS", "Android", "Desktop"
  virtual std::string model() const = 0;         // e.g. "iPhone", "iPad", "Desktop"
  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;
  // Content units per device pixel (320 / pixel width when the content is stretched to the screen).
  virtual double contentScaleX() const = 0;
  virtual double contentScaleY() const = 0;
  virtual double screenOriginX() const = 0;  // left origin offset of the content, in content units
  virtual bool isSimulator() const = 0;
  virtual std::string preferredLanguage() const = 0;  // two-letter code or ""
  virtual std::string localeLanguage() const = 0;     // two-letter code or ""
  virtual std::vector<std::string> launchArgs() const = 0;
  virtual void setBadge(int n) = 0;
  virtual int badge() const = 0;
  virtual void setStatusBarHidden(bool hidden) = 0;
  virtual void setIdleTimer(bool enabled) = 0;
  // Seconds since the epoch (the system clock; fixed start in headless runs).
  virtual double systemTime() const = 0;
  // Listeners for suspend/resume (start-up and the promotion modules each keep one); called on the
  // event thread in the order they were added. Returns an id for removeSystemListener.
  int onSystemEvent(std::function<void(SystemEvent)> handler);
  void removeSystemListener(int id);
  size_t systemListenerCount() const { return listeners_.size(); }

 protected:
  // Hands `e` to every listener. A listener added while the event is delivered waits for the next
  // one; a listener removed meanwhile is not called any more.
  void deliver(SystemEvent e);

 private:
  std::vector<std::pair<int, std::function<void(SystemEvent)>>> listeners_;
  int nextListener_ = 1;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void start(std::string_view key) = 0;
  virtual void logEvent(std::string_view name) = 0;
};

// ---------------------------------------------------------------- the set in use
// ---------------------------------------------------------------- push notifications
// What the system's notification service delivers: the device token once it registered, and each
// notification the player receives (or opened) with the service's payload as JSON text, e.g.
// {"alert":"Hello","custom":{"url":"https://...","coins":5}}. The payload is outside input.
struct PushEvent {
  enum class Type { Registration, Notification, Other };
  Type type = Type::Other;
  std::string token{};    // Registration
  std::string payload{};  // Notification
};

class PushNotifications {
 public:
  virtual ~PushNotifications() = default;
  // The one listener of the game; a later call replaces it, an empty function removes it. Events
  // arrive on the event thread.
  virtual void setListener(std::function<void(const PushEvent&)> listener) = 0;
  // The identifier the push service knows this device by.
  virtual std::string deviceId() const = 0;
};

struct Services {
  Files* files = nullptr;
  BoxStore* boxes = nullptr;
  Http* http = nullptr;
  Alerts* alerts = nullptr;
  Urls* urls = nullptr;
  ScreenCapture* capture = nullptr;
  Audio* audio = nullptr;
  Device* device = nullptr;
  Analytics* analytics = nullptr;
  Composers* composers = nullptr;     // none: no composer is available
  Facebook* facebook = nullptr;       // none: every login fails
  RatingDialog* rating = nullptr;     // none: the platform has no rating dialog
  PushNotifications* push = nullptr;  // none: no notifications reach the game
};

// The services of this run; set once by the application (or a test) before the game starts.
Services& services();

// True when `name` is a relative path that stays inside the folder it is joined to: not empty,
// not absolute, no ".." part. Names built from feed data (app ids) pass through here before
// anything is written or deleted, so a hostile feed cannot reach files outside the documents.
bool staysInside(std::string_view name);

}  // namespace platform
