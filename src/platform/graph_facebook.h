// Facebook on the desktop: the Graph API's device login over libcurl, then Graph POST requests.
// The login asks Facebook for a code, shows the player the code and the address (through the
// presenter, a panel of the game), opens the address in the browser and polls until the player
// has authorised the game, the code expired or the player cancelled. The access token lives in
// this object only: it is never written to the console or to a file, and it travels in request
// bodies, never in an address.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services.h"
#include "platform/sharing.h"

namespace platform {

struct GraphSettings {
  std::string host;           // "https://graph.facebook.com"
  std::string version;        // "v19.0"
  std::string clientToken;    // sent with the application id as the login's access token
  long timeoutMs = 15000;     // each request, from connecting to the last byte
  double minPollSeconds = 1;  // never poll faster than this, whatever the server asks
};

// Shows the login code to the player; calls run on the event thread.
class LoginPresenter {
 public:
  virtual ~LoginPresenter() = default;
  // `cancel` ends the login; the presenter calls it when the player gives up.
  virtual void showCode(const std::string& code, const std::string& address,
                        std::function<void()> cancel) = 0;
  virtual void hide() = 0;
};

class GraphFacebook : public Facebook {
 public:
  // `settings` is asked at every login and post (the game's build settings may change per run).
  GraphFacebook(EventThread thread, std::function<GraphSettings()> settings, LoginPresenter& presenter,
                Urls* browser);
  ~GraphFacebook() override;  // ends running requests and waits for them

  void login(std::string appId, std::string permission, FacebookListener listener) override;
  void post(std::string path, std::vector<GraphField> fields) override;

  // Ends a login in progress as cancelled by the player.
  void cancelLogin();
  bool loggedIn() const;

 private:
  struct Shared;
  void runLogin(const std::string& appId, const std::string& permission, const GraphSettings& s);
  void runPost(const std::string& path, std::vector<GraphField> fields, const GraphSettings& s,
               std::string token);
  void deliver(FacebookEvent e);
  void onEventThread(std::function<void()> fn);

  EventThread thread_;
  std::function<GraphSettings()> settings_;
  LoginPresenter& presenter_;
  Urls* browser_;
  FacebookListener listener_;  // event thread only
  std::shared_ptr<Shared> shared_;
  std::vector<std::thread> workers_;
};

}  // namespace platform
