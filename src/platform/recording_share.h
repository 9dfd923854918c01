// Recording doubles of the sharing services: composers that wait for a test (or a script) to
// answer them, a Facebook client answered by hand or automatically, and a rating dialog that
// may or may not exist. Answers arrive on the event thread in the next frame.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"
#include "platform/sharing.h"

namespace platform {

// What a test or a script makes of a service: there, missing, or there but failing.
enum class ServiceState { Available, Unavailable, Failing };

class RecordingComposers : public Composers {
 public:
  explicit RecordingComposers(EventThread thread) : thread_(std::move(thread)) {}
  struct Draft {
    std::string kind{};  // "twitter", "sms", "email"
    std::string text{};  // the message, the SMS body or the mail body
    std::vector<std::string> urls{};
    std::vector<std::string> recipients{};
    std::string subject{};
    bool isHtml = false;
    std::optional<std::filesystem::path> attachment{};
    std::string action{};  // how it closed; empty while open
  };

  bool twitter(TweetDraft draft, ComposerDone done) override;
  bool sms(SmsDraft draft, ComposerDone done) override;
  bool email(MailDraft draft, ComposerDone done) override;

  // Every composer that opened, oldest first (unavailable ones never open).
  const std::vector<Draft>& drafts() const { return drafts_; }
  // The newest composer still open, or nullptr.
  const Draft* open() const;
  // Closes the newest open composer with "sent" or "cancelled"; a failing composer cannot hand
  // its message on and closes as "cancelled" whatever was asked. False when none is open.
  bool answer(const std::string& action);

  // By kind; a kind not listed is available.
  std::map<std::string, ServiceState> state;

 private:
  bool add(Draft d, ComposerDone done);
  EventThread thread_;
  std::vector<Draft> drafts_;
  std::vector<ComposerDone> callbacks_;
};

class RecordingFacebook : public Facebook {
 public:
  explicit RecordingFacebook(EventThread thread) : thread_(std::move(thread)) {}
  struct Post {
    std::string path{};
    std::vector<GraphField> fields{};
    bool answered = false;
  };

  void login(std::string appId, std::string permission, FacebookListener listener) override;
  void post(std::string path, std::vector<GraphField> fields) override;

  // Answers by hand: a session event to the listener; the oldest unanswered post.
  void sendSession(std::string phase, bool isError = false);
  bool answerPost(bool isError = false, std::string body = R"({"id":"1"})");

  // When set, every login and every post is answered in the next frame: Available succeeds,
  // Unavailable ends the login as cancelled by the player, Failing flags the login as an error.
  bool autoAnswer = false;
  ServiceState state = ServiceState::Available;

  std::vector<std::string> logins;  // "APPID PERMISSION"
  std::vector<Post> posts;

 private:
  void deliver(FacebookEvent e);
  EventThread thread_;
  FacebookListener listener_;
};

class RecordingRating : public RatingDialog {
 public:
  bool show(std::string_view storeAppId) override {
    asked.emplace_back(storeAppId);
    return available;
  }
  bool available = true;
  std::vector<std::string> asked;
};

}  // namespace platform
