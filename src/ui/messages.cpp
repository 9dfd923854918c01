#include "ui/messages.h"

#include <spdlog/fmt/fmt.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <ctime>
#include <fstream>

#include "shell/options.h"
#include "texts/t_texts.h"

namespace glimora {

// ---------------------------------------------------------------- analytics

std::string numberText(long long n) {
  return std::to_string(n);
}

std::string numberText(double n) {
  // The shortest text that reads back as the same number (std::to_chars for doubles is missing
  // from some standard libraries the game is built with).
  return fmt::format("{}", n);
}

bool trackEvent(std::string_view name, std::string_view category) {
  if (name.empty()) return false;
  std::string event(category.empty() ? std::string_view("misc") : category);
  event += '_';
  event += name;
  auto& s = platform::services();
  bool simulator = s.device && s.device->isSimulator();
  if (!s.analytics || !options().releaseBuild || simulator)
    spdlog::info("event: {}", event);
  else
    s.analytics->logEvent(event);
  return true;
}

// ---------------------------------------------------------------- files and JSON

std::optional<std::string> jsonFile(std::string_view name, platform::Dir dir) {
  auto* files = platform::services().files;
  if (!files) return std::nullopt;
  return files->readWhole(name, dir);
}

std::optional<nlohmann::json> getJson(std::string_view fileOrText, bool isText) {
  std::optional<std::string> text;
  if (isText)
    text = std::string(fileOrText);
  else
    text = jsonFile(fileOrText);
  if (text) {
    try {
      auto value = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
      if (!value.is_discarded()) {
        spdlog::info("Parsed JSON correctly!");
        return value;
      }
    } catch (const std::exception&) {
      // falls through to the console line below
    }
  }
  spdlog::info("Error parsing JSON");
  return std::nullopt;
}

bool checkIfFileExists(std::string_view name, platform::Dir dir) {
  bool ok = false;
  if (auto* files = platform::services().files) {
    // An empty name opens the directory itself, which counts as there.
    std::ifstream in(files->path(name, dir));
    ok = in.is_open();
  }
  trackEvent(ok ? "FileExists" : "FileDoesNOTExist", "filehandling");
  return ok;
}

// ---------------------------------------------------------------- randomness

std::mt19937& randomGenerator() {
  static std::mt19937 gen(static_cast<std::mt19937::result_type>(std::time(nullptr)));
  return gen;
}

int randomInt(int lo, int hi) {
  if (hi < lo) std::swap(lo, hi);
  std::uniform_int_distribution<int> pick(lo, hi);
  return pick(randomGenerator());
}

long long wholeSecondsNow() {
  if (auto* device = platform::services().device)
    return static_cast<long long>(std::floor(device->systemTime()));
  return static_cast<long long>(std::time(nullptr));
}

// ---------------------------------------------------------------- share texts

std::string replaceAll(std::string_view text, std::string_view what, std::string_view with) {
  std::string out;
  if (what.empty()) return std::string(text);
  size_t from = 0;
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
  if (link.empty()) return {};
  return "<a href=\"" + link + "\">" + link + "</a>";
}

}  // namespace

std::string replaceMessage(std::string_view text) {
  const Options& o = options();
  std::string out(text);
  for (const auto& p : kSmsLinks) out = replaceAll(out, p.mark, o.*p.link);
  for (const auto& p : kLinks) out = replaceAll(out, p.mark, o.*p.link);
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
