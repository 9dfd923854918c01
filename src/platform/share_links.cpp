/*
 * Builds tweet and mailto addresses by joining fixed address parts with percent-encoded draft
 * text. An HTML mail body is first reduced to plain text by a series of regex passes whose order
 * matters, and only the result is encoded.
 */
#include "platform/share_links.h"

#include <cctype>
#include <regex>

namespace platform {

std::string percentEncode(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // Unsigned, because a negative char is undefined for isalnum and would make c >> 4 a negative
    // index.
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string tweetIntentUrl(const TweetDraft& draft) {
  std::string text = draft.message;
  // Starts at 1 because the first link becomes the url parameter: "Hi" with links A and B gives
  // the text "Hi B".
  for (size_t i = 1; i < draft.urls.size(); ++i) text += (text.empty() ? "" : " ") + draft.urls[i];
  std::string url = "https://twitter.com/intent/tweet?text=" + percentEncode(text);
  if (!draft.urls.empty()) url += "&url=" + percentEncode(draft.urls.front());
  return url;
}

std::string plainTextOfHtml(std::string_view html) {
  std::string s(html);
  auto replace = [&](const char* pattern, const char* with) {
    s = std::regex_replace(s, std::regex(pattern, std::regex::icase), with);
  };
  // A link keeps its address after its text, unless the text is the address already.
  static const std::regex link(R"re(<a\s[^>]*href\s*=\s*["']([^"']*)["'][^>]*>(.*?)</a\s*>)re",
                               std::regex::icase);
  // Links are rewritten before the tags go, or their addresses would be lost with them. The
  // matches point into s, so the result grows in a separate string.
  std::string linked;
  auto from = s.cbegin();
  for (std::sregex_iterator it(s.cbegin(), s.cend(), link), end; it != end; ++it) {
    linked.append(from, (*it)[0].first);
    const std::string address = (*it)[1], label = (*it)[2];
    if (label == address || label.empty()) {
      linked += address;
    } else {
      linked.append(label).append(" (").append(address).append(")");
    }
    from = (*it)[0].second;
  }
  linked.append(from, s.cend());
  s = std::move(linked);
  replace(R"(<br\s*/?>|</p\s*>|</div\s*>)", "\n");
  // Runs before the entities are decoded, so "&lt;b&gt;" ends as the visible text "<b>" instead of
  // being dropped as a tag.
  replace(R"(<[^>]*>)", "");
  replace("&lt;", "<");
  replace("&gt;", ">");
  replace("&quot;", "\"");
  replace("&#39;", "'");
  replace("&nbsp;", " ");
  replace("&amp;", "&");  // last: "&amp;lt;" stays "&lt;"
  return s;
}

std::string mailtoUrl(const MailDraft& draft) {
  std::string to;
  for (const auto& r : draft.recipients) {
    if (r.empty()) continue;
    // This comma stays raw as the separator; one inside a recipient has become "%2C".
    if (!to.empty()) to += ',';
    std::string one = percentEncode(r);
    // "@" may stay as it is in the address part.
    for (size_t at = one.find("%40"); at != std::string::npos; at = one.find("%40", at + 1))
      one.replace(at, 3, "@");
    to += one;
  }
  const std::string body = draft.isHtml ? plainTextOfHtml(draft.body) : draft.body;
  return "mailto:" + to + "?subject=" + percentEncode(draft.subject) + "&body=" + percentEncode(body);
}

}  // namespace platform
