// The addresses that hand a message to a web page or a mail program: Twitter's web intent and
// mailto:. Every part of the message is percent-encoded, so no text can add a parameter or end
// the address early.
#pragma once

#include <string>
#include <string_view>

#include "platform/sharing.h"

namespace platform {

// Percent-encodes everything but the unreserved characters (letters, digits, "-._~"); UTF-8
// bytes are encoded one by one.
std::string percentEncode(std::string_view text);

// "https://twitter.com/intent/tweet?text=...&url=..." with the draft's first link as the url;
// further links follow the message.
std::string tweetIntentUrl(const TweetDraft& draft);

// "mailto:a%40b.c,d%40e.f?subject=...&body=..."; an HTML body goes as plain text (see below);
// an attachment cannot travel in a mailto: address and is left out.
std::string mailtoUrl(const MailDraft& draft);

// The text of a piece of HTML: tags dropped, line breaks and paragraphs as new lines, a link as
// its text followed by its address in parentheses, the common entities decoded.
std::string plainTextOfHtml(std::string_view html);

}  // namespace platform
