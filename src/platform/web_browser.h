// What the browser version asks of the page it runs in: its persistent documents folder, new tabs,
// the reader's language and the developer console.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/desktop_handoff.h"
#include "platform/services.h"
#include "platform/sharing.h"

namespace platform::browser {

// Mounts the persistent (IndexedDB-backed) folder at `path` and loads what an earlier visit saved
// there; `ready` runs once that is done (false when the browser keeps nothing: the folder then
// lasts only as long as the page).
void mountDocuments(const std::string& path, std::function<void(bool)> ready);
// Saves the folder into the browser's storage. Calls while a save runs are folded into one more
// save after it, so a burst of writes costs two saves at most.
void persistDocuments();
// Saves begun so far (a folded call counts when it starts).
int documentSaves();

// Opens `url` in a new tab; false when it is not an http, https or mailto address or the browser
// refused (a pop-up blocker).
bool openInNewTab(std::string_view url);

// The reader's preferred language as the browser names it ("de-DE"), "" when it gives none.
std::string language();

// One line to the developer console at the given level (0 debug, 1 info, 2 warning, 3 error).
void console(int level, const std::string& text);

class WebUrls : public Urls {
 public:
  bool open(std::string_view url) override { return openInNewTab(url); }
};

// How a page hands a composed message on: Twitter's web intent in a new tab, and the reader's
// mail program through a mailto: address (the text only: an address cannot carry a picture). A
// browser has no text-message composer of its own.
class WebHandoff : public SystemHandoff {
 public:
  bool available(std::string_view kind) override { return kind == "twitter" || kind == "email"; }
  bool tweet(const TweetDraft& d) override;
  bool sms(const SmsDraft&) override { return false; }
  bool email(const MailDraft& d) override;
};

}  // namespace platform::browser
