/*
 * Shows a draft on a modal panel and hands it to the system if the player agrees. twitter, sms and
 * email each check their channel, prepare the visible text and wrap their own draft in a send
 * callback; show() then opens the panel and stores everything in sheet_. The buttons, Escape and
 * answer() all end in close(), which sends if asked and posts the outcome to done. A false result
 * from the three openers means that no sheet was opened and done will not be called.
 */
#include "ui/sheet_composers.h"

#include <spdlog/spdlog.h>

#include "engine/runtime.h"
#include "platform/share_links.h"
#include "texts/t_texts.h"
#include "ui/modal_panel.h"

namespace glimora {

SheetComposers::~SheetComposers() {
  if (sheet_)
    if (auto panel = sheet_->panel.lock()) panel->removeSelf();  // its buttons point here
  // The key handler captures this object too, so it must not outlive it.
  if (keyHandler_) engine::runtime().removeKeyHandler(keyHandler_);
}

bool SheetComposers::twitter(platform::TweetDraft draft, platform::ComposerDone done) {
  if (!handoff_.available("twitter")) return false;
  // Copies the visible parts in a statement of its own, before the draft is moved into the send
  // callback.
  Shown shown{.kind = "twitter", .title = "Twitter", .text = draft.message, .details = draft.urls};
  return show(
      std::move(shown), [this, d = std::move(draft)] { return handoff_.tweet(d); }, std::move(done));
}

bool SheetComposers::sms(platform::SmsDraft draft, platform::ComposerDone done) {
  if (!handoff_.available("sms")) return false;
  Shown shown{.kind = "sms", .title = "SMS", .text = draft.body};
  return show(
      std::move(shown), [this, d = std::move(draft)] { return handoff_.sms(d); }, std::move(done));
}

bool SheetComposers::email(platform::MailDraft draft, platform::ComposerDone done) {
  if (!handoff_.available("email")) return false;
  // The sheet shows the body as the mail program will get it.
  Shown shown{.kind = "email",
              .title = lang.get("composer_email"),
              .text = draft.isHtml ? platform::plainTextOfHtml(draft.body) : draft.body};
  if (!draft.subject.empty()) shown.details.push_back(lang.get("composer_subject") + ": " + draft.subject);
  if (draft.attachment)
    shown.details.push_back(lang.get("composer_picture") + ": " + draft.attachment->filename().string());
  return show(
      std::move(shown), [this, d = std::move(draft)] { return handoff_.email(d); }, std::move(done));
}

bool SheetComposers::show(Shown shown, std::function<bool()> send, platform::ComposerDone done) {
  // An expired panel counts as closed, so a sheet whose panel was removed from elsewhere does not
  // block the next one.
  if (sheet_ && !sheet_->panel.expired()) {
    spdlog::info("composer: a {} sheet is open already", sheet_->shown.kind);
    return false;
  }
  auto panel = createModalPanel({.name = "composer",
                                 .title = shown.title,
                                 .message = shown.text,
                                 .details = shown.details,
                                 .buttons = {{lang.get("composer_send"), [this] { close(true); }},
                                             {lang.get("composer_cancel"), [this] { close(false); }}}});
  spdlog::info("composer: {} sheet open", shown.kind);
  sheet_ = Sheet{std::move(shown), std::move(send), std::move(done), panel};
  // A handler can be left over when the earlier panel vanished without close(); replacing it keeps
  // a single one registered.
  if (keyHandler_) engine::runtime().removeKeyHandler(keyHandler_);
  keyHandler_ = engine::runtime().addKeyHandler(
      [this](const engine::KeyEvent& k) {
        // Without a sheet the key passes on to other handlers. With one, each key is consumed, so
        // the screen behind does not react.
        if (!sheet_) return false;
        if (k.key == "Escape") close(false);
        return true;  // modal
      },
      {}, engine::KeyOrder::First);
  return true;
}

std::optional<SheetComposers::Shown> SheetComposers::open() const {
  if (!sheet_ || sheet_->panel.expired()) return std::nullopt;
  return sheet_->shown;
}

bool SheetComposers::answer(const std::string& action) {
  // An unknown action is refused and leaves the sheet open.
  if (!open() || (action != "sent" && action != "cancelled")) return false;
  close(action == "sent");
  return true;
}

void SheetComposers::close(bool send) {
  if (!sheet_) return;
  // The sheet is taken out of the member before anything else runs, so a nested close() returns at
  // once. The explicit reset is needed because a moved-from optional still holds a value.
  Sheet sheet = std::move(*sheet_);
  sheet_.reset();
  if (auto panel = sheet.panel.lock()) panel->removeSelf();
  if (keyHandler_) {
    engine::runtime().removeKeyHandler(keyHandler_);
    keyHandler_ = 0;
  }
  std::string action = "cancelled";
  if (send) {
    if (sheet.send())
      action = "sent";
    else
      spdlog::warn("composer: the {} could not be handed on", sheet.shown.kind);
  }
  spdlog::info("composer: {} closed as {}", sheet.shown.kind, action);
  // Posted rather than called, so done runs after close() has finished. It captures nothing of
  // this object and may open another sheet.
  if (sheet.done) engine::runtime().post([done = std::move(sheet.done), action] { done(action); });
}

}  // namespace glimora
