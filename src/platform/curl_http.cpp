/*
 * Runs HTTP requests on a fixed pool of threads and hands each result back through the event
 * thread. get, post and download only fill a Request; enqueue stamps it with the current time-outs
 * and queues it, work takes it off again and perform runs the blocking transfer on a curl handle
 * of its own. mutex_ guards the queue, while stopping_ is atomic because running transfers poll it
 * without the lock. The destructor raises it, wakes the workers and joins them before any member
 * goes away.
 */
#include "platform/curl_http.h"

#include <curl/curl.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace fs = std::filesystem;

namespace platform {
namespace {

// Global set-up must be finished before a worker touches curl, so the constructor calls this
// before it starts threads.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl takes any return value other than the byte count it passed in as a write error.
size_t toString(char* data, size_t size, size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  return size * n;
}

size_t toFile(char* data, size_t size, size_t n, void* user) {
  // A short write makes curl stop with CURLE_WRITE_ERROR.
  return std::fwrite(data, size, n, static_cast<std::FILE*>(user)) * size;
}

// A non-zero result makes curl_easy_perform give up with CURLE_ABORTED_BY_CALLBACK.
int abortWhenStopping(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
// Ignores the result of fclose; perform therefore releases the file and closes it by hand where
// the result matters.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

CurlHttp::CurlHttp(EventThread thread, fs::path documents, int workers)
    : thread_(std::move(thread)), documents_(std::move(documents)) {
  initCurlOnce();
  // With no worker, queued requests would wait for ever.
  if (workers < 1) workers = 1;
  for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

CurlHttp::~CurlHttp() {
  size_t dropped = 0;
  {
    std::lock_guard lock(mutex_);
    // Raised under the mutex, so a worker between testing its wait condition and falling asleep
    // cannot miss the wake-up.
    stopping_ = true;
    dropped = queue_.size();
    queue_.clear();
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
  if (dropped) spdlog::info("http: dropped {} queued requests at shutdown", dropped);
}

// Requests copy these values when queued, so a change does not reach those already waiting.
void CurlHttp::setTimeouts(long connectMs, long totalMs) {
  connectMs_ = connectMs;
  totalMs_ = totalMs;
}

void CurlHttp::get(std::string url, HttpCallback done) {
  Request r;
  r.url = std::move(url);
  r.done = std::move(done);
  enqueue(std::move(r));
}

void CurlHttp::post(std::string url, std::map<std::string, std::string> headers, std::string body,
                    HttpCallback done) {
  Request r;
  r.method = Request::Method::Post;
  r.url = std::move(url);
  r.headers = std::move(headers);
  r.body = std::move(body);
  r.done = std::move(done);
  enqueue(std::move(r));
}

void CurlHttp::download(std::string url, std::string documentsName, HttpCallback done) {
  if (!staysInside(documentsName)) {
    HttpResponse res;
    res.error = "not a file of the documents folder: " + documentsName;
    spdlog::warn("http: {} failed: {}", url, res.error);
    // Posted rather than called here, so `done` does not run inside download().
    if (done) thread_.post([done = std::move(done), res = std::move(res)] { done(res); });
    return;
  }
  Request r;
  r.url = std::move(url);
  r.target = documents_ / documentsName;
  r.done = std::move(done);
  enqueue(std::move(r));
}

void CurlHttp::enqueue(Request r) {
  r.connectMs = connectMs_;
  r.totalMs = totalMs_;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(r));
  }
  wake_.notify_one();
}

void CurlHttp::work() {
  for (;;) {
    Request r;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      // Moved out under the lock, so the transfer itself runs without it and other workers can
      // take the next request.
      r = std::move(queue_.front());
      queue_.pop_front();
    }
    HttpResponse res = perform(r);
    if (stopping_) return;  // shutting down: the game no longer listens
    if (!res.ok) spdlog::warn("http: {} failed: {}", r.url, res.error);
    if (r.done) thread_.post([done = std::move(r.done), res = std::move(res)] { done(res); });
  }
}

// Reports every outcome in the response: `ok` needs a finished transfer and a 2xx status, and for
// a download also the file in place under its final name.
HttpResponse CurlHttp::perform(Request& r) {
  HttpResponse res;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    res.error = "cannot start a transfer";
    return res;
  }
  CURL* c = curl.get();
  char errbuf[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // required on worker threads
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, r.connectMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, r.totalMs);
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Glimora/1.0");
  // curl calls the progress function only with this switched off; without it shutdown would wait
  // for running transfers.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, abortWhenStopping);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &stopping_);

  std::unique_ptr<curl_slist, SlistDeleter> headers;
  if (r.method == Request::Method::Post) {
    for (const auto& [name, value] : r.headers) {
      std::string line = name;
      line.append(": ").append(value);
      // Returns the head of the list, or null on failure; the old list then still belongs to
      // `headers` and is freed there.
      curl_slist* next = curl_slist_append(headers.get(), line.c_str());
      if (!next) {
        res.error = "cannot build the request headers";
        return res;
      }
      (void)headers.release();  // the list lives on as `next`
      headers.reset(next);
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // curl does not copy the body or the header list, so both must live until the transfer ends.
    // The explicit size lets a body contain zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, r.body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
  }

  // Downloads go into a temporary file beside the target, renamed only after a complete 2xx answer.
  std::unique_ptr<std::FILE, FileCloser> file;
  fs::path temp;
  if (!r.target.empty()) {
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    fs::create_directories(r.target.parent_path(), ec);
    // Process id and counter keep parallel downloads of one target apart: "a.png" may become
    // ".a.png.part-1234-0". Staying in the same folder keeps the rename on one file system.
    temp = r.target.parent_path() / ("." + r.target.filename().string() + ".part-" +
                                     std::to_string(::getpid()) + "-" + std::to_string(counter++));
    file.reset(std::fopen(temp.c_str(), "wb"));
    if (!file) {
      res.error = "cannot create " + temp.string();
      return res;
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, toFile);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, file.get());
  } else {
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, toString);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &res.body);
  }

  CURLcode rc = curl_easy_perform(c);
  // Read after a failed transfer too; the status stays 0 if no answer came.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &res.status);
  if (rc != CURLE_OK) {
    res.error = std::string(curl_easy_strerror(rc)) + (errbuf[0] ? std::string(": ") + errbuf : "");
  } else if (res.status < 200 || res.status > 299) {
    res.error = "HTTP status " + std::to_string(res.status);
  } else {
    res.ok = true;
  }

  if (file) {
    // fflush empties the C buffer and fsync waits for the disk, so the final name is not given to
    // data that is still unwritten.
    bool flushed = std::fflush(file.get()) == 0 && ::fsync(::fileno(file.get())) == 0;
    bool closed = std::fclose(file.release()) == 0;
    std::error_code ec;
    if (res.ok && !(flushed && closed)) {
      res.ok = false;
      res.error = "cannot write " + temp.string();
    }
    if (res.ok) {
      fs::rename(temp, r.target, ec);
      if (ec) {
        res.ok = false;
        res.error = "cannot rename into " + r.target.string() + ": " + ec.message();
      }
    }
    // Every failure after the file was opened ends here, with an earlier target left as it was.
    if (!res.ok) fs::remove(temp, ec);
  }
  return res;
}

}  // namespace platform
