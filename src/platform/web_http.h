// HTTP in the browser, through its fetch machinery (emscripten's fetch API). The browser's own
// rules apply: the game's page reaches its own server, and other servers only when they allow it
// (CORS). Completions are handed to the event thread, like the desktop's.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/services.h"

namespace platform {

class WebHttp : public Http {
 public:
  // `documents`: where download() puts its files; `saved` runs after a download landed there.
  WebHttp(EventThread thread, std::filesystem::path documents, std::function<void()> saved = {});
  ~WebHttp() override;  // requests still running complete into nothing

  void get(std::string url, HttpCallback done) override;
  void post(std::string url, std::map<std::string, std::string> headers, std::string body,
            HttpCallback done) override;
  void download(std::string url, std::string documentsName, HttpCallback done) override;

  struct Request;

 private:
  void start(std::unique_ptr<Request> r);
  std::filesystem::path documents_;
  EventThread thread_;
  std::function<void()> saved_;
  std::shared_ptr<bool> alive_;
};

}  // namespace platform
