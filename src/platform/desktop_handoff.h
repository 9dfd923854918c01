// Handing a composed message to the desktop: Twitter through its web intent in the browser, SMS
// through the handler of "sms:" addresses, e-mail through xdg-email. Every value travels as a
// URL-encoded part of an address or as one argument of its own; nothing goes through a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"
#include "platform/sharing.h"

namespace platform {

// What the composers need from the system once the player pressed send.
class SystemHandoff {
 public:
  virtual ~SystemHandoff() = default;
  // "twitter", "sms", "email": whether that kind can be handed on at all on this machine.
  virtual bool available(std::string_view kind) = 0;
  // Each is true when the message went to the other program.
  virtual bool tweet(const TweetDraft& d) = 0;
  virtual bool sms(const SmsDraft& d) = 0;
  virtual bool email(const MailDraft& d) = 0;
};

// "sms:?body=..."
std::string smsUrl(const SmsDraft& d);
// xdg-email's arguments for a draft: the subject, the body as plain text (an HTML body loses its
// tags and keeps its links as addresses), the attachment and the recipients as mailto: addresses.
std::vector<std::string> xdgEmailArguments(const MailDraft& d);

class DesktopHandoff : public SystemHandoff {
 public:
  // Web addresses go through `urls` (the browser).
  explicit DesktopHandoff(Urls& urls) : urls_(urls) {}
  bool available(std::string_view kind) override;
  bool tweet(const TweetDraft& d) override;
  bool sms(const SmsDraft& d) override;
  bool email(const MailDraft& d) override;

 private:
  Urls& urls_;
};

}  // namespace platform
