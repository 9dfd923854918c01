// HTTP on libcurl. Requests queue up for a small pool of worker threads; each completion is handed
// to the game's event thread (the EventThread it was made with) and runs in the next frame, never
// on a worker.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/services.h"

namespace platform {

class CurlHttp : public Http {
 public:
  // `thread`: where completions go. `documents`: where download() puts its files. `workers`:
  // requests that may run at once.
  CurlHttp(EventThread thread, std::filesystem::path documents, int workers = 2);
  // Stops the workers: running transfers are aborted, queued ones dropped; no completion runs after.
  ~CurlHttp() override;

  // Time-outs of requests queued from now on. Defaults: 10 s to connect, 30 s in all.
  void setTimeouts(long connectMs, long totalMs);

  void get(std::string url, HttpCallback done) override;
  void post(std::string url, std::map<std::string, std::string> headers, std::string body,
            HttpCallback done) override;
  void download(std::string url, std::string documentsName, HttpCallback done) override;

 private:
  struct Request {
    enum class Method { Get, Post } method = Method::Get;
    std::string url;
    std::map<std::string, std::string> headers;
    std::string body;
    std::filesystem::path target;  // download only
    long connectMs = 0, totalMs = 0;
    HttpCallback done;
  };

  void enqueue(Request r);
  void work();
  HttpResponse perform(Request& r);

  EventThread thread_;
  std::filesystem::path documents_;
  std::atomic<long> connectMs_{10000}, totalMs_{30000};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Request> queue_;
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> workers_;
};

}  // namespace platform
