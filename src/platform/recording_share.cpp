/*
 * Keeps each share request in memory instead of handing it to a real service, so that a test can
 * read it back and decide how it ends. The composer methods turn their drafts into one common
 * record through add(), and answer() later closes one of them. Facebook logins and posts are
 * logged, then answered by an explicit call or at once when autoAnswer is set. Callbacks are
 * posted to the event thread, never run inside the call that causes them.
 */
#include "platform/recording_share.h"

#include <spdlog/spdlog.h>

namespace platform {

// ---------------------------------------------------------------- composers

bool RecordingComposers::add(Draft d, ComposerDone done) {
  auto it = state.find(d.kind);
  if (it != state.end() && it->second == ServiceState::Unavailable) {
    spdlog::info("composer: no {} composer", d.kind);
    return false;
  }
  spdlog::info("composer: {} opened", d.kind);
  // Both vectors grow together and nothing is erased, so index i names a draft and its callback
  // alike; answer() relies on this.
  drafts_.push_back(std::move(d));
  callbacks_.push_back(std::move(done));
  return true;
}

bool RecordingComposers::twitter(TweetDraft draft, ComposerDone done) {
  return add({.kind = "twitter", .text = std::move(draft.message), .urls = std::move(draft.urls)},
             std::move(done));
}

bool RecordingComposers::sms(SmsDraft draft, ComposerDone done) {
  return add({.kind = "sms", .text = std::move(draft.body)}, std::move(done));
}

bool RecordingComposers::email(MailDraft draft, ComposerDone done) {
  return add({.kind = "email",
              .text = std::move(draft.body),
              .recipients = std::move(draft.recipients),
              .subject = std::move(draft.subject),
              .isHtml = draft.isHtml,
              .attachment = std::move(draft.attachment)},
             std::move(done));
}

const RecordingComposers::Draft* RecordingComposers::open() const {
  for (auto it = drafts_.rbegin(); it != drafts_.rend(); ++it)
    if (it->action.empty()) return &*it;
  return nullptr;
}

bool RecordingComposers::answer(const std::string& action) {
  if (action != "sent" && action != "cancelled") return false;
  // Counts down without the unsigned index wrapping: with two drafts it visits 1, then 0.
  for (size_t i = drafts_.size(); i-- > 0;) {
    Draft& d = drafts_[i];
    if (!d.action.empty()) continue;
    auto it = state.find(d.kind);
    // The state is read at closing time, so a kind set to Failing after its composer opened still
    // closes as "cancelled".
    d.action = it != state.end() && it->second == ServiceState::Failing ? "cancelled" : action;
    spdlog::info("composer: {} closed as {}", d.kind, d.action);
    if (auto done = std::move(callbacks_[i]))
      thread_.post([done = std::move(done), a = d.action] { done(a); });
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- Facebook

void RecordingFacebook::deliver(FacebookEvent e) {
  if (!listener_) return;
  // The listener is copied into the task, so a later login() does not redirect events already
  // posted.
  thread_.post([l = listener_, e = std::move(e)] { l(e); });
}

void RecordingFacebook::login(std::string appId, std::string permission, FacebookListener listener) {
  logins.push_back(appId + " " + permission);
  listener_ = std::move(listener);
  if (!autoAnswer) return;
  switch (state) {
    case ServiceState::Available:
      sendSession("login");
      break;
    case ServiceState::Unavailable:
      sendSession("loginCancelled");
      break;
    case ServiceState::Failing:
      sendSession("loginFailed", true);
      break;
  }
}

void RecordingFacebook::post(std::string path, std::vector<GraphField> fields) {
  posts.push_back({std::move(path), std::move(fields)});
  // Only Failing yields an error; under Unavailable a post is still answered as a success.
  if (autoAnswer) answerPost(state == ServiceState::Failing);
}

void RecordingFacebook::sendSession(std::string phase, bool isError) {
  deliver({.type = FacebookEvent::Type::Session, .phase = std::move(phase), .isError = isError});
}

bool RecordingFacebook::answerPost(bool isError, std::string body) {
  for (Post& p : posts) {
    if (p.answered) continue;
    p.answered = true;
    deliver({.type = FacebookEvent::Type::Request, .isError = isError, .response = std::move(body)});
    return true;
  }
  return false;
}

}  // namespace platform
