/*
 * Carries each HTTP call in one heap-allocated Request. The public methods fill it in, start()
 * gives it to emscripten as raw user data, and finish() takes ownership back, builds the response
 * and posts the callback to the event thread. A download is fetched into memory like the others
 * and written to disk in finish(). Calls refused before the fetch answer through the same posting.
 */
#include "platform/web_http.h"

#include <emscripten/fetch.h>
#include <spdlog/spdlog.h>

#include <cstring>

#include "platform/sdl_files.h"
#include "platform/url_host.h"

namespace platform {

// Owns the texts that the fetch attributes point to, so it has to live until the fetch ends. It
// also carries copies of the delivery functions, which lets finish() work without touching the
// WebHttp.
struct WebHttp::Request {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headerText;  // name, value, name, value, ...
  std::vector<const char*> headers;     // the same, null-terminated, for the fetch attributes
  std::string body;
  std::filesystem::path target;  // download only
  HttpCallback done;
  std::function<void(std::function<void()>)> deliver;
  std::function<void()> saved;
  std::weak_ptr<bool> alive;
};

namespace {

void finish(emscripten_fetch_t* f, bool transported) {
  // Owning the request again from here on frees it on every way out, including the early return
  // below.
  std::unique_ptr<WebHttp::Request> r(static_cast<WebHttp::Request*>(f->userData));
  HttpResponse resp;
  resp.status = f->status;
  if (f->data && f->numBytes > 0) resp.body.assign(f->data, static_cast<size_t>(f->numBytes));
  resp.ok = transported && f->status >= 200 && f->status < 300;
  if (!resp.ok)
    resp.error = f->status == 0 ? std::string("no response") : "status " + std::to_string(f->status);
  // Closing releases the fetch and its data, so status and body are copied out above.
  emscripten_fetch_close(f);
  // The destructor of WebHttp drops the only lasting reference to this flag; a late answer then
  // writes no file and calls nobody.
  if (r->alive.expired()) return;
  if (resp.ok && !r->target.empty()) {
    if (!writeFileAtomically(r->target, resp.body)) {
      // `status` keeps its 2xx value here, so only `ok` and `error` tell the caller that the file
      // was not written.
      resp.ok = false;
      resp.error = "cannot write " + r->target.filename().string();
    } else if (r->saved) {
      r->saved();
    }
    // The callback of a download gets an empty body, whether or not the write worked.
    resp.body.clear();
  }
  auto done = std::move(r->done);
  if (done) r->deliver([done = std::move(done), resp = std::move(resp)] { done(resp); });
}

void onSuccess(emscripten_fetch_t* f) {
  finish(f, true);
}
void onError(emscripten_fetch_t* f) {
  finish(f, false);
}

}  // namespace

WebHttp::WebHttp(EventThread thread, std::filesystem::path documents, std::function<void()> saved)
    : documents_(std::move(documents)),
      thread_(std::move(thread)),
      saved_(std::move(saved)),
      alive_(std::make_shared<bool>(true)) {}

WebHttp::~WebHttp() = default;

void WebHttp::start(std::unique_ptr<Request> r) {
  r->deliver = thread_.post;
  r->saved = saved_;
  r->alive = alive_;
  if (neverResolves(r->url)) {
    if (auto done = std::move(r->done))
      thread_.post([done = std::move(done)] { done({false, 0, {}, "the host never resolves"}); });
    return;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strncpy(attr.requestMethod, r->method.c_str(), sizeof(attr.requestMethod) - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = 30000;
  attr.onsuccess = onSuccess;
  attr.onerror = onError;
  // The pointers are taken only now that headerText has stopped growing; a later push_back could
  // move the strings. One header gives name, value, nullptr.
  for (const auto& h : r->headerText) r->headers.push_back(h.c_str());
  if (!r->headers.empty()) {
    r->headers.push_back(nullptr);
    attr.requestHeaders = r->headers.data();
  }
  if (r->method == "POST") {
    attr.requestData = r->body.data();
    attr.requestDataSize = r->body.size();
  }
  // Copied first because `r` is empty after release().
  const std::string url = r->url;
  attr.userData = r.release();  // back in finish()
  emscripten_fetch(&attr, url.c_str());
}

void WebHttp::get(std::string url, HttpCallback done) {
  auto r = std::make_unique<Request>();
  r->url = std::move(url);
  r->done = std::move(done);
  start(std::move(r));
}

void WebHttp::post(std::string url, std::map<std::string, std::string> headers, std::string body,
                   HttpCallback done) {
  auto r = std::make_unique<Request>();
  r->method = "POST";
  r->url = std::move(url);
  for (auto& [k, v] : headers) {
    r->headerText.push_back(k);
    r->headerText.push_back(v);
  }
  r->body = std::move(body);
  r->done = std::move(done);
  start(std::move(r));
}

void WebHttp::download(std::string url, std::string documentsName, HttpCallback done) {
  // Checked before joining: an absolute name would replace documents_ in the `/` below instead of
  // extending it.
  if (!staysInside(documentsName)) {
    spdlog::warn("http: download target {} leaves the documents; refused", documentsName);
    if (done) thread_.post([done = std::move(done)] { done({false, 0, {}, "bad target"}); });
    return;
  }
  auto r = std::make_unique<Request>();
  r->url = std::move(url);
  r->target = documents_ / documentsName;
  r->done = std::move(done);
  start(std::move(r));
}

}  // namespace platform
