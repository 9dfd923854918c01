#include "platform/desktop_handoff.h"

#include <spdlog/spdlog.h>

#include "platform/programs.h"
#include "platform/share_links.h"

namespace platform {

namespace {

// Whether the desktop has a program registered for addresses of `scheme`.
bool schemeHandled(const std::string& scheme) {
  if (!programOnPath("xdg-mime")) return false;
  const auto out = programOutput({"xdg-mime", "query", "default", "x-scheme-handler/" + scheme});
  return out && out->find_first_not_of(" \t\r\n") != std::string::npos;
}

}  // namespace

std::string smsUrl(const SmsDraft& d) {
  return "sms:?body=" + percentEncode(d.body);
}

std::vector<std::string> xdgEmailArguments(const MailDraft& d) {
  std::vector<std::string> args{"xdg-email", "--utf8"};
  if (!d.subject.empty()) args.insert(args.end(), {"--subject", d.subject});
  const std::string body = d.isHtml ? plainTextOfHtml(d.body) : d.body;
  if (!body.empty()) args.insert(args.end(), {"--body", body});
  if (d.attachment) args.insert(args.end(), {"--attach", d.attachment->string()});
  // As mailto: addresses, so that a recipient can never be read as an option.
  for (const auto& r : d.recipients)
    if (!r.empty()) args.push_back("mailto:" + percentEncode(r));
  return args;
}

bool DesktopHandoff::available(std::string_view kind) {
  if (kind == "twitter") return programOnPath("xdg-open");
  if (kind == "sms") return programOnPath("xdg-open") && schemeHandled("sms");
  if (kind == "email") return programOnPath("xdg-email") && schemeHandled("mailto");
  return false;
}

bool DesktopHandoff::tweet(const TweetDraft& d) {
  return urls_.open(tweetIntentUrl(d));
}

bool DesktopHandoff::sms(const SmsDraft& d) {
  // Not through the browser's service: an "sms:" address is the handler's, not a web page.
  return startProgram({"xdg-open", smsUrl(d)});
}

bool DesktopHandoff::email(const MailDraft& d) {
  if (d.attachment) spdlog::info("email: handing on with {}", d.attachment->filename().string());
  return startProgram(xdgEmailArguments(d));
}

}  // namespace platform
