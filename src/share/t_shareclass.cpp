/*
 * Hands a message, and in some cases a picture, to Facebook or to the platform's Twitter, SMS and
 * mail composers, and tells the player when that fails. The functions that take a file return
 * false for a missing one before any event or status message. A composer needs one step and
 * reports back when it closes. Facebook needs two: a login, whose event triggers the post, and
 * then the answer to that post.
 */
#include "share/t_shareclass.h"

#include <spdlog/spdlog.h>

#include <memory>

#include "shell/options.h"
#include "texts/t_texts.h"
#include "ui/messages.h"
#include "ui/overlays.h"

namespace glimora {

namespace {

// A named file must be there before anything else happens; no file (or no name) is fine.
bool fileMissing(const std::optional<ShareFile>& file) {
  return file && !file->name.empty() && !checkIfFileExists(file->name, file->dir);
}

// Also empty when the platform has no file service; the share then goes on without the picture.
std::optional<std::filesystem::path> pathOf(const std::optional<ShareFile>& file) {
  auto* files = platform::services().files;
  if (!file || file->name.empty() || !files) return std::nullopt;
  return files->path(file->name, file->dir);
}

void status(std::string_view key) {
  showStatus(lang.get(key));
}

void facebookError() {
  trackEvent("facebook_error", "share");
  status("statuserror");
}

}  // namespace

// Only the title comes from the language texts; the sentence around it is English in every
// language.
std::string builtInRecommendation() {
  const Options& o = options();
  std::string text = lang.get("title") + ", a picture-word puzzle game by " + o.makerName + ".";
  if (!o.makerHomePage.empty()) text += " " + o.makerHomePage;
  return text;
}

bool postToFacebook(std::string_view message, const std::optional<ShareFile>& file,
                    std::function<void()> onPosted) {
  if (fileMissing(file)) return false;
  trackEvent("facebook", "share");
  auto* facebook = platform::services().facebook;
  if (!facebook) {
    spdlog::warn("share: no Facebook client");
    facebookError();
    // True although nothing was posted: the player has been told, and false is kept for a missing
    // file.
    return true;
  }

  // Shared with the login handler, which runs after this call has returned. The message is a copy
  // because the caller's string_view may no longer be valid then.
  struct Flow {
    std::string message;
    std::optional<std::filesystem::path> picture;
    std::function<void()> onPosted;
    bool posted = false;  // one post per share, however many login events arrive
  };
  auto flow = std::make_shared<Flow>(Flow{message.empty() ? builtInRecommendation() : std::string(message),
                                          pathOf(file), std::move(onPosted)});

  // The same handler receives the login events and the answer to the post, and tells them apart by
  // type.
  facebook->login(options().fbAppId, "publish_stream", [flow](const platform::FacebookEvent& e) {
    using Type = platform::FacebookEvent::Type;
    if (e.isError) {
      facebookError();
    } else if (e.type == Type::Session && e.phase == "login") {
      trackEvent("facebook_loggedin", "share");
      auto* fb = platform::services().facebook;
      if (flow->posted || !fb) return;
      // Set before posting, so that a login event arriving during the post call cannot start a
      // second one.
      flow->posted = true;
      trackEvent("facebook_loginsuccess", "share");
      status("statusposting");
      if (flow->picture)
        fb->post("me/photos", {{.name = "message", .value = flow->message},
                               {.name = "source", .imageFile = flow->picture}});
      else
        fb->post("me/feed", {{.name = "message", .value = flow->message}});
    } else if (e.type == Type::Request) {
      trackEvent("facebook_posted", "share");
      status("status_posted");
      // The exchange empties the callback before it runs. If two answers arrive, the status shows
      // twice but onPosted runs once.
      if (auto done = std::exchange(flow->onPosted, nullptr)) done();
    }
    // Anything else (a login the player cancelled, other session phases) shows nothing.
  });
  return true;
}

bool postToTwitter(std::string_view message, const std::optional<ShareFile>& file,
                   std::function<void()> onSent) {
  if (fileMissing(file)) return false;
  auto* composers = platform::services().composers;
  platform::TweetDraft draft{.message = std::string(message)};
  if (!options().twitterUrl.empty()) draft.urls.push_back(options().twitterUrl);
  const bool opened =
      composers &&
      composers->twitter(std::move(draft), [onSent = std::move(onSent)](const std::string& action) {
        if (action == "cancelled")
          status("tweeterror");
        else if (onSent)
          onSent();
      });
  // Reached both when there is no composer service and when the composer did not open. The event
  // below is counted either way.
  if (!opened) status("notwitterfound");
  trackEvent("twitter", "share");
  return true;
}

bool postSMS(std::string_view body, std::function<void()> onSent) {
  auto* composers = platform::services().composers;
  const bool opened = composers && composers->sms({.body = std::string(body)},
                                                  [onSent = std::move(onSent)](const std::string& action) {
                                                    if (action == "cancelled")
                                                      status("smserror");
                                                    else if (onSent)
                                                      onSent();
                                                  });
  // Unlike the Twitter and mail functions, this one returns false without a composer, and its
  // event counts only composers that opened.
  if (!opened) {
    status("nosmsfound");
    return false;
  }
  trackEvent("sms", "share");
  return true;
}

bool sendEmail(std::string_view body, std::string_view subject, const std::optional<ShareFile>& file) {
  if (fileMissing(file)) return false;
  auto* composers = platform::services().composers;
  platform::MailDraft draft{.recipients = {""},
                            .subject = subject.empty() ? "Check it out!" : std::string(subject),
                            .body = body.empty() ? "Check this out!" : std::string(body),
                            .isHtml = true,
                            .attachment = pathOf(file)};
  // The closing action is ignored, so the "email" event counts opened composers, not sent mails.
  const bool opened = composers && composers->email(std::move(draft), [](const std::string&) {});
  if (!opened) {
    status("noemail");
    trackEvent("noemail", "share");
  } else {
    trackEvent("email", "share");
  }
  return true;
}

}  // namespace glimora
