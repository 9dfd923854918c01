// The services that hand a message to the world outside the game: the system's composers for
// Twitter, SMS and e-mail, the Facebook client and the store's rating dialog.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---------------------------------------------------------------- composers
// How a composer closed: "sent" or "cancelled".
using ComposerDone = std::function<void(const std::string& action)>;

struct TweetDraft {
  std::string message{};
  std::vector<std::string> urls{};
};

struct SmsDraft {
  std::string body{};
};

struct MailDraft {
  std::vector<std::string> recipients{};
  std::string subject{};
  std::string body{};
  bool isHtml = false;
  std::optional<std::filesystem::path> attachment{};  // an image file
};

class Composers {
 public:
  virtual ~Composers() = default;
  // Each opens its composer and returns true, or returns false when none is available on this
  // device; then `done` is never called. Otherwise `done` runs once on the event thread.
  virtual bool twitter(TweetDraft draft, ComposerDone done) = 0;
  virtual bool sms(SmsDraft draft, ComposerDone done) = 0;
  virtual bool email(MailDraft draft, ComposerDone done) = 0;
};

// ---------------------------------------------------------------- Facebook
struct FacebookEvent {
  enum class Type { Session, Request };
  Type type = Type::Session;
  std::string phase{};     // session events: "login", "loginFailed", "loginCancelled", "logout"
  bool isError = false;    // the login or the request failed
  std::string response{};  // request events: the body of the answer
};
using FacebookListener = std::function<void(const FacebookEvent&)>;

// One field of a Graph POST: text, or a file sent as an upload of type image.
struct GraphField {
  std::string name{};
  std::string value{};
  std::optional<std::filesystem::path> imageFile{};
};

class Facebook {
 public:
  virtual ~Facebook() = default;
  // Logs in with the application id asking for `permission`; every later session and request
  // event of this login goes to `listener` (a new login replaces the listener).
  virtual void login(std::string appId, std::string permission, FacebookListener listener) = 0;
  // A Graph POST to `path` ("me/feed", "me/photos"); the answer arrives as a request event.
  virtual void post(std::string path, std::vector<GraphField> fields) = 0;
};

// ---------------------------------------------------------------- rating
class RatingDialog {
 public:
  virtual ~RatingDialog() = default;
  // Shows the store's rating dialog for the game; false when this platform has none.
  virtual bool show(std::string_view storeAppId) = 0;
};

}  // namespace platform
