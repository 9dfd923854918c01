/*
 * Logs the player in to Facebook with a device code and posts to the Graph API, each login or post
 * on a worker thread of its own. login starts runLogin, which fetches a code, has the presenter
 * show it and polls until a token arrives or the attempt ends; post needs that token and hands a
 * copy to runPost. Results travel through deliver and onEventThread to listener_, so workers do
 * not call the listener or the presenter directly. Shared holds the token and the login's state
 * under its mutex, plus atomic flags that running transfers poll.
 */
#include "platform/graph_facebook.h"

#include <curl/curl.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/share_links.h"

namespace platform {

// What the worker threads and the event thread share; the mutex guards everything in it.
struct GraphFacebook::Shared {
  std::mutex m;
  // Ends the pause between two login polls early, on cancel or shutdown.
  std::condition_variable wake;
  bool alive = true;  // false once the client is going away
  // Allows one login at a time: login sets it, and runLogin clears it on every way out.
  bool loginRunning = false;
  bool cancelled = false;              // the running login was cancelled
  std::string token;                   // in memory only
  std::atomic<bool> stopLogin{false};  // aborts the login's transfer at once
  std::atomic<bool> quitting{false};   // aborts every transfer at once
};

namespace {

using Clock = std::chrono::steady_clock;

struct Answer {
  long status = 0;  // 0: no answer (transport failure, time-out, cancelled)
  std::string body;
  std::string error;
};

// Returning 0 for a non-empty chunk makes curl fail the transfer, so postTo reports an oversized
// answer as no answer at all. A body of exactly 1048576 bytes still passes.
size_t collect(char* data, size_t size, size_t n, void* out) {
  auto* body = static_cast<std::string*>(out);
  if (body->size() + size * n > size_t{1024} * 1024) return 0;  // an answer this big is no Graph answer
  body->append(data, size * n);
  return size * n;
}

// Aborts a transfer as soon as the flag goes up.
int progress(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

// One POST: a form body (`form`) or a multipart one (`fields`). Runs on a worker thread.
Answer postTo(const std::string& url, const std::string* form, const std::vector<GraphField>* fields,
              long timeoutMs, const std::atomic<bool>& abort) {
  Answer a;
  CURL* curl = curl_easy_init();
  if (!curl) {
    a.error = "no curl handle";
    return a;
  }
  curl_mime* mime = nullptr;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // This limit covers the whole transfer, connecting included.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &a.body);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&abort));
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  if (form) {
    // Also turns the request into a POST. curl keeps only the pointer, so `form` must outlive the
    // transfer, and its values must already be percent-encoded.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form->c_str());
  } else {
    mime = curl_mime_init(curl);
    for (const auto& f : *fields) {
      curl_mimepart* part = curl_mime_addpart(mime);
      curl_mime_name(part, f.name.c_str());
      if (f.imageFile) {
        // The file is read while the transfer runs, whereas curl_mime_data below copies its value
        // at once.
        curl_mime_filedata(part, f.imageFile->c_str());
        curl_mime_type(part, f.imageFile->extension() == ".png" ? "image/png" : "image/jpeg");
      } else {
        curl_mime_data(part, f.value.data(), f.value.size());
      }
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
  }
  const CURLcode rc = curl_easy_perform(curl);
  // An HTTP error also counts as CURLE_OK here. Its body is kept, because runLogin reads the error
  // subcode from it.
  if (rc == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &a.status);
  } else {
    a.error = curl_easy_strerror(rc);
    // Drops a partial body, so callers cannot parse half an answer.
    a.body.clear();
  }
  if (mime) curl_mime_free(mime);
  curl_easy_cleanup(curl);
  return a;
}

std::optional<nlohmann::json> objectOf(const std::string& body) {
  // With exceptions switched off, malformed or empty text gives a discarded value; an exception
  // leaving a worker thread would end the program.
  auto j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// A missing key and a value of another type both give an empty string, which runLogin treats as
// absent.
std::string text(const nlohmann::json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double number(const nlohmann::json& j, const char* key, double fallback) {
  const auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

// The Graph error subcode of an answer, or 0.
long errorSubcode(const nlohmann::json& j) {
  const auto e = j.find("error");
  if (e == j.end() || !e->is_object()) return 0;
  const auto s = e->find("error_subcode");
  return s != e->end() && s->is_number_integer() ? s->get<long>() : 0;
}

// Refuses blanks, control characters and DEL anywhere in the address. The cast matters where char
// is signed: byte 0xC3 would be -61 and count as a control character, but as unsigned it is 195
// and passes.
bool isWebAddress(const std::string& s) {
  return (s.rfind("https://", 0) == 0 || s.rfind("http://", 0) == 0) &&
         std::none_of(s.begin(), s.end(),
                      [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 127; });
}

// Device-login answers of the login_status request (Graph error subcodes).
constexpr long kPending = 1349174, kSlowDown = 1349172, kExpired = 1349152;

}  // namespace

GraphFacebook::GraphFacebook(EventThread thread, std::function<GraphSettings()> settings,
                             LoginPresenter& presenter, Urls* browser)
    : thread_(std::move(thread)),
      settings_(std::move(settings)),
      presenter_(presenter),
      browser_(browser),
      shared_(std::make_shared<Shared>()) {}

GraphFacebook::~GraphFacebook() {
  {
    // The flags go up before the wake-up and the joins: a sleeping login sees `cancelled`, a
    // running transfer sees its abort flag. The joins must finish before the members go, since
    // workers use `this`.
    std::lock_guard lock(shared_->m);
    shared_->alive = false;
    shared_->cancelled = true;
  }
  shared_->stopLogin = true;
  shared_->quitting = true;
  shared_->wake.notify_all();
  for (auto& w : workers_) w.join();
}

bool GraphFacebook::loggedIn() const {
  std::lock_guard lock(shared_->m);
  return !shared_->token.empty();
}

void GraphFacebook::onEventThread(std::function<void()> fn) {
  // Work posted by a worker must not reach a client that is gone.
  thread_.post([weak = std::weak_ptr<Shared>(shared_), fn = std::move(fn)] {
    auto s = weak.lock();
    if (!s) return;
    {
      // `alive` covers the time in which the destructor runs and Shared still exists. The lock is
      // released before fn(), because fn may call cancelLogin, which takes the same mutex.
      std::lock_guard lock(s->m);
      if (!s->alive) return;
    }
    fn();
  });
}

void GraphFacebook::deliver(FacebookEvent e) {
  onEventThread([this, e = std::move(e)] {
    // Looked up when the event runs, not when it was posted, so a listener set in between receives
    // it.
    if (listener_) listener_(e);
  });
}

void GraphFacebook::login(std::string appId, std::string permission, FacebookListener listener) {
  listener_ = std::move(listener);
  {
    std::lock_guard lock(shared_->m);
    if (!shared_->token.empty()) {
      // Already logged in: the stored token is reused and no request is made.
      deliver({.type = FacebookEvent::Type::Session, .phase = "login"});
      return;
    }
    if (shared_->loginRunning) return;  // the running login answers the new listener
    shared_->loginRunning = true;
    // Left over from a cancelled login, these two flags would stop the new one at once.
    shared_->cancelled = false;
    shared_->stopLogin = false;
  }
  // The settings are fetched on the calling thread, and the worker gets its own copy.
  workers_.emplace_back(&GraphFacebook::runLogin, this, std::move(appId), std::move(permission), settings_());
}

// Only signals: `cancelled` ends the pause between polls and stopLogin aborts a running transfer.
// runLogin then reports the end.
void GraphFacebook::cancelLogin() {
  {
    std::lock_guard lock(shared_->m);
    if (!shared_->loginRunning) return;
    shared_->cancelled = true;
  }
  shared_->stopLogin = true;
  shared_->wake.notify_all();
}

void GraphFacebook::post(std::string path, std::vector<GraphField> fields) {
  std::string token;
  {
    std::lock_guard lock(shared_->m);
    // Copied under the lock, so a token cleared later does not disturb this post.
    token = shared_->token;
  }
  if (token.empty()) {
    spdlog::warn("facebook: a post without a login");
    deliver({.type = FacebookEvent::Type::Request, .isError = true});
    return;
  }
  workers_.emplace_back(&GraphFacebook::runPost, this, std::move(path), std::move(fields), settings_(),
                        std::move(token));
}

void GraphFacebook::runLogin(const std::string& appId, const std::string& permission,
                             const GraphSettings& s) {
  const std::atomic<bool>& abort = shared_->stopLogin;
  // Every end except success goes through here. The login is marked as over before the listener
  // hears of it, so the listener may start another.
  auto ended = [&](std::string phase, bool isError) {
    {
      std::lock_guard lock(shared_->m);
      shared_->loginRunning = false;
    }
    onEventThread([this] { presenter_.hide(); });
    if (isError) spdlog::warn("facebook: login failed ({})", phase);
    deliver({.type = FacebookEvent::Type::Session, .phase = std::move(phase), .isError = isError});
  };
  if (s.clientToken.empty() || appId.empty()) {
    ended("loginFailed", true);
    return;
  }
  const std::string base = s.host + "/" + s.version + "/device/";
  // The separator needs encoding as well: "42|ab" travels as "42%7Cab".
  const std::string appToken = percentEncode(appId + "|" + s.clientToken);

  // 1. A code for the player.
  const std::string ask = "access_token=" + appToken + "&scope=" + percentEncode(permission);
  const Answer codeAnswer = postTo(base + "login", &ask, nullptr, s.timeoutMs, abort);
  const auto codeJson = objectOf(codeAnswer.body);
  const std::string code = codeJson ? text(*codeJson, "code") : "";
  const std::string userCode = codeJson ? text(*codeJson, "user_code") : "";
  const std::string address = codeJson ? text(*codeJson, "verification_uri") : "";
  // All three are needed: `code` for polling, `userCode` to show, and the address to open, which
  // is checked because it comes from the answer.
  if (codeAnswer.status != 200 || code.empty() || userCode.empty() || !isWebAddress(address)) {
    spdlog::warn("facebook: no login code (status {}{}{})", codeAnswer.status,
                 codeAnswer.error.empty() ? "" : ", ", codeAnswer.error);
    ended("loginFailed", true);
    return;
  }
  const double expiresIn = std::clamp(number(*codeJson, "expires_in", 420), 1.0, 3600.0);
  // Without an interval in the answer it is 5 seconds. The clamp requires minPollSeconds to be at
  // most 60.
  double interval = std::clamp(number(*codeJson, "interval", 5), s.minPollSeconds, 60.0);
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(expiresIn));
  onEventThread([this, userCode, address] {
    presenter_.showCode(userCode, address, [this] { cancelLogin(); });
    if (browser_) browser_->open(address);
  });
  spdlog::info("facebook: waiting for the player to authorise the game");

  // 2. Until authorised, expired or cancelled.
  const std::string poll = "access_token=" + appToken + "&code=" + percentEncode(code);
  for (;;) {
    {
      std::unique_lock lock(shared_->m);
      // Sleeps until the next poll or the deadline, whichever is first. With an interval of 60 and
      // 10 seconds left it waits 10, and the test below then ends the login without another
      // request.
      shared_->wake.wait_until(
          lock,
          std::min(deadline, Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(interval))),
          [&] { return shared_->cancelled; });
      if (shared_->cancelled) {
        // `ended` locks the same mutex, so keeping it here would deadlock.
        lock.unlock();
        ended("loginCancelled", false);
        return;
      }
    }
    if (Clock::now() >= deadline) {
      ended("loginExpired", false);
      return;
    }
    const Answer a = postTo(base + "login_status", &poll, nullptr, s.timeoutMs, abort);
    // Parsed before the status is judged, because "not yet" arrives as an error answer with a
    // subcode in its JSON.
    const auto j = objectOf(a.body);
    if (!j) {
      spdlog::warn("facebook: login status unreadable (status {}{}{})", a.status, a.error.empty() ? "" : ", ",
                   a.error);
      ended("loginFailed", true);
      return;
    }
    if (a.status == 200) {
      const std::string token = text(*j, "access_token");
      if (token.empty()) {
        ended("loginFailed", true);
        return;
      }
      {
        std::lock_guard lock(shared_->m);
        // Both change under one lock, so login() cannot find the token missing and no login
        // running in between.
        shared_->token = token;
        shared_->loginRunning = false;
      }
      spdlog::info("facebook: logged in");
      onEventThread([this] { presenter_.hide(); });
      deliver({.type = FacebookEvent::Type::Session, .phase = "login"});
      return;
    }
    const long sub = errorSubcode(*j);
    if (sub == kPending) continue;
    if (sub == kSlowDown) {
      // Each such answer adds 5 seconds up to the cap: 5 becomes 10, 58 becomes 60.
      interval = std::min(interval + 5, 60.0);
      continue;
    }
    if (sub == kExpired) {
      ended("loginExpired", false);
      return;
    }
    spdlog::warn("facebook: login refused (status {})", a.status);
    ended("loginFailed", true);
    return;
  }
}

void GraphFacebook::runPost(const std::string& path, std::vector<GraphField> fields, const GraphSettings& s,
                            std::string token) {
  // Not stopLogin: cancelling a login must leave posts running.
  const std::atomic<bool>& abort = shared_->quitting;
  // Sent as a form field, which keeps the token out of the address and out of the logged path.
  fields.push_back({.name = "access_token", .value = std::move(token)});
  const Answer a = postTo(s.host + "/" + s.version + "/" + path, nullptr, &fields, s.timeoutMs, abort);
  const auto j = objectOf(a.body);
  // A 2xx answer still fails if its body is no JSON object or holds an "error" member.
  const bool ok = a.status >= 200 && a.status < 300 && j && !j->contains("error");
  if (ok)
    spdlog::info("facebook: posted to {}", path);
  else
    spdlog::warn("facebook: post to {} failed (status {}{}{})", path, a.status, a.error.empty() ? "" : ", ",
                 a.error);
  if (!ok && a.status == 401) {  // the token is no good any more: log in afresh next time
    std::lock_guard lock(shared_->m);
    // loggedIn() is false from here on, and further posts fail at once until a new login succeeds.
    shared_->token.clear();
  }
  deliver({.type = FacebookEvent::Type::Request, .isError = !ok, .response = ok ? a.body : std::string()});
}

}  // namespace platform
