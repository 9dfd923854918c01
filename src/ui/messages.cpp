/*
 * Fills share texts with one pass over the whole text per placeholder, in table order, and the
 * title last. Links are read from options() at the time of the call; the plain and the HTML
 * variant share kLinks and differ in how a link is written out. The debug alert falls back to the
 * log when the platform has no alerts.
 */
#include "ui/messages.h"

#include <spdlog/spdlog.h>

#include "shell/options.h"
#include "texts/t_texts.h"

namespace glimora {

// ---------------------------------------------------------------- share texts

std::string replaceAll(std::string_view text, std::string_view what, std::string_view with) {
  std::string out;
  // An empty `what` would be found at the same place again and again, and the loop would not end.
  if (what.empty()) return std::string(text);
  size_t from = 0;
  // The search runs over the original text and resumes behind the match, so inserted text is not
  // searched again: "a" to "aa" in "aba" gives "aabaa".
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, from)) {
    out.append(text, from, at - from);
    out.append(with);
    from = at + what.size();
  }
  out.append(text.substr(from));
  return out;
}

namespace {

struct Placeholder {
  std::string_view mark;
  // A pointer to member, so the tables stay constant while the link itself comes from the current
  // options.
  std::string Options::*link;
};

// In this order. XFBLINKX goes before its longer cousins, which it cannot match anyway.
const Placeholder kSmsLinks[] = {
    {"XSMSLINKIOSX", &Options::smsAppUrliOS},
    {"XSMSLINKANDROIDX", &Options::smsAppUrlAndroid},
};
const Placeholder kLinks[] = {
    {"XITUNESLINKX", &Options::appUrliOS},
    {"XGENERALLINKX", &Options::appUrl},
    {"XFBLINKX", &Options::fbUrl},
    {"XFBLINKIOSX", &Options::appUrliOS},
    {"XFBLINKANDROIDX", &Options::appUrlAndroid},
    {"XTWITTERINKX", &Options::twitterUrl},
    {"XTWITTERLINKX", &Options::twitterUrl},
};

std::string anchor(const std::string& link) {
  // Without a link there is no anchor at all, rather than an empty one.
  if (link.empty()) return {};
  return "<a href=\"" + link + "\">" + link + "</a>";
}

}  // namespace

std::string replaceMessage(std::string_view text) {
  const Options& o = options();
  std::string out(text);
  for (const auto& p : kSmsLinks) out = replaceAll(out, p.mark, o.*p.link);
  for (const auto& p : kLinks) out = replaceAll(out, p.mark, o.*p.link);
  // As the title goes in last, a link placeholder inside it would stay unreplaced.
  return replaceAll(out, "XTITLEX", lang.get("title"));
}

std::string replaceMessage() {
  return replaceMessage(lang.get("tellafriendmessage"));
}

std::string replaceMessageAHref(std::string_view text) {
  const Options& o = options();
  std::string out(text);
  for (const auto& p : kLinks) out = replaceAll(out, p.mark, anchor(o.*p.link));
  return replaceAll(out, "XTITLEX", lang.get("title"));
}

std::string replaceMessageAHref() {
  return replaceMessageAHref(lang.get("tellafriendmessage"));
}

void debugAlert(std::string_view text) {
  if (auto* alerts = platform::services().alerts)
    alerts->show("Debug", std::string(text), {"OK"}, [](int) {});
  else
    spdlog::info("Debug: {}", text);
}

}  // namespace glimora
