// The desktop's composers: a sheet drawn by the game shows what will be sent, with a send and a
// cancel button. Send hands the message to the system (the browser, the SMS handler, the mail
// program); a message the system would not take closes the sheet as "cancelled", so nothing
// counts as shared that never left. Escape cancels.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "platform/desktop_handoff.h"
#include "platform/sharing.h"

namespace glimora {

class SheetComposers : public platform::Composers {
 public:
  explicit SheetComposers(platform::SystemHandoff& handoff) : handoff_(handoff) {}
  ~SheetComposers() override;

  bool twitter(platform::TweetDraft draft, platform::ComposerDone done) override;
  bool sms(platform::SmsDraft draft, platform::ComposerDone done) override;
  bool email(platform::MailDraft draft, platform::ComposerDone done) override;

  struct Shown {
    std::string kind, title, text;
    std::vector<std::string> details{};
  };
  // The sheet on show, if any.
  std::optional<Shown> open() const;
  // Presses its send ("sent") or cancel ("cancelled") button; false when none is open.
  bool answer(const std::string& action);

 private:
  bool show(Shown shown, std::function<bool()> send, platform::ComposerDone done);
  void close(bool send);

  platform::SystemHandoff& handoff_;
  struct Sheet {
    Shown shown;
    std::function<bool()> send;
    platform::ComposerDone done;
    std::weak_ptr<engine::Group> panel;
  };
  std::optional<Sheet> sheet_;
  int keyHandler_ = 0;
};

}  // namespace glimora
