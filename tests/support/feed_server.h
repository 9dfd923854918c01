// A feed server on 127.0.0.1 (an ephemeral port) for the promotion tests, and the real libcurl
// HTTP service behind a counter, so a test can wait until every request has been answered while
// the game clock stands still.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime.h"
#include "platform/curl_http.h"
#include "platform/services.h"

namespace glimora::testing {

class FeedServer {
 public:
  FeedServer() {
    server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      ++hits;
      std::lock_guard lock(mutex_);
      const std::string path = req.matches[1];
      requested.push_back(path);
      auto it = answers_.find(path);
      if (it != answers_.end()) {
        res.status = it->second.status;
        res.set_content(it->second.body, "text/plain");
        return;
      }
      if (!folder_.empty() && path.find("..") == std::string::npos) {
        std::ifstream in(folder_ / path, std::ios::binary);
        if (in) {
          std::stringstream ss;
          ss << in.rdbuf();
          std::string body = ss.str();
          if (path.size() > 4 && path.substr(path.size() - 4) == ".txt") body = rewrite(body);
          res.set_content(body, "application/octet-stream");
          return;
        }
      }
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    port = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~FeedServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

  void set(const std::string& path, std::string body, int status = 200) {
    std::lock_guard lock(mutex_);
    answers_[path] = {status, std::move(body)};
  }
  void drop(const std::string& path) {
    std::lock_guard lock(mutex_);
    answers_.erase(path);
  }
  // Serves the files of `folder` (answers set by hand win); the example feeds name their pictures
  // under 127.0.0.1:8765, which is rewritten to this server.
  void serveFolder(std::filesystem::path folder) {
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
  }
  std::vector<std::string> requestedPaths() {
    std::lock_guard lock(mutex_);
    return requested;
  }

  int port = 0;
  std::atomic<int> hits{0};

 private:
  std::string rewrite(std::string body) const {
    const std::string from = "http://127.0.0.1:8765/", to = base();
    for (size_t at = body.find(from); at != std::string::npos; at = body.find(from, at + to.size()))
      body.replace(at, from.size(), to);
    return body;
  }
  struct Answer {
    int status = 200;
    std::string body;
  };
  httplib::Server server_;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::filesystem::path folder_;
  std::vector<std::string> requested;
};

// Counts the requests in flight (on the event thread) and hands them to the real service.
class CountingHttp : public platform::Http {
 public:
  explicit CountingHttp(platform::Http& inner) : inner_(inner) {}
  void get(std::string url, platform::HttpCallback done) override {
    ++pending;
    gets.push_back(url);
    inner_.get(std::move(url), wrap(std::move(done)));
  }
  void post(std::string url, std::map<std::string, std::string> headers, std::string body,
            platform::HttpCallback done) override {
    ++pending;
    inner_.post(std::move(url), std::move(headers), std::move(body), wrap(std::move(done)));
  }
  void download(std::string url, std::string documentsName, platform::HttpCallback done) override {
    ++pending;
    downloads.push_back(documentsName);
    inner_.download(std::move(url), std::move(documentsName), wrap(std::move(done)));
  }
  // Runs frames at the same game time until no request is in flight; false after `timeout`.
  bool settle(std::chrono::milliseconds timeout = std::chrono::milliseconds(8000)) {
    auto& rt = engine::runtime();
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      rt.frame(rt.now());
      if (pending == 0) {
        rt.frame(rt.now());
        return pending == 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  int pending = 0;
  std::vector<std::string> gets, downloads;

 private:
  platform::HttpCallback wrap(platform::HttpCallback done) {
    return [this, done = std::move(done)](const platform::HttpResponse& r) {
      if (done) done(r);
      --pending;
    };
  }
  platform::Http& inner_;
};

}  // namespace glimora::testing
