/*
 * Reads feed values without trusting their shape: a missing key or a value of the wrong kind gives
 * an empty optional, null or false. The number readers build on one another, wholeNumberAt
 * narrowing what numberAt accepts. The checks on nesting, file names and links look at plain
 * characters, so the nesting check can run ahead of the JSON parser.
 */
#include "promo/feed_values.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "ui/messages.h"

namespace glimora::promo {

namespace {

// A decimal number as text: an optional minus, digits with an optional point, an optional exponent.
// No spaces, no plus, no hexadecimal. (The browser's C++ library cannot read a double with
// std::from_chars, so the text is checked here and then read with strtod, which the game calls only
// in the "C" number locale.)
bool isDecimalText(const std::string& s) {
  // The position is shared with `digits`, which moves it past a run of digits and returns the
  // length of that run.
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    return i - from;
  };
  if (i < s.size() && s[i] == '-') ++i;
  std::size_t mantissa = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // Digits on either side of the point are enough: "5." and ".5" pass, "-" and "." do not.
  if (mantissa == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    if (digits() == 0) return false;
  }
  // The whole text must be used up. "12px" stops at position 2 of 4 and is refused, though strtod
  // alone would read 12.
  return i == s.size();
}

}  // namespace

std::optional<std::string> textAt(const nlohmann::json& obj, std::string_view key) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The order of `keys` is the order of preference. A key holding something other than text is
// passed over, but an empty string counts as found.
std::optional<std::string> firstText(const nlohmann::json& obj, std::initializer_list<std::string> keys) {
  for (const auto& k : keys)
    if (auto t = textAt(obj, k)) return t;
  return std::nullopt;
}

// The pointer leads into `obj` and is valid only while that document lives unchanged.
const nlohmann::json* objectAt(const nlohmann::json& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_object()) return nullptr;
  return &*it;
}

std::optional<double> numberAt(const nlohmann::json& obj, std::string_view key) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(key);
  if (it == obj.end()) return std::nullopt;
  double value = 0;
  if (it->is_number()) {
    value = it->get<double>();
  } else if (it->is_string()) {
    const std::string& s = it->get_ref<const std::string&>();
    if (!isDecimalText(s)) return std::nullopt;
    value = std::strtod(s.c_str(), nullptr);
  } else {
    return std::nullopt;
  }
  // "1e999" is proper decimal text but overflows to infinity, so it is turned away here.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long long> wholeNumberAt(const nlohmann::json& obj, std::string_view key, long long lo,
                                       long long hi) {
  auto value = numberAt(obj, key);
  // Bounds are inclusive, and "3e2" counts as 300 while 2.5 is refused. The range is tested before
  // the cast because converting a double that does not fit is undefined.
  if (!value || *value != std::floor(*value) || *value < static_cast<double>(lo) ||
      *value > static_cast<double>(hi))
    return std::nullopt;
  return static_cast<long long>(*value);
}

bool hasArray(const nlohmann::json& obj, std::string_view key) {
  if (!obj.is_object()) return false;
  auto it = obj.find(key);
  return it != obj.end() && it->is_array();
}

std::optional<std::vector<std::string>> textList(const nlohmann::json& obj, std::string_view key) {
  if (!hasArray(obj, key)) return std::nullopt;
  std::vector<std::string> out;
  // Elements that are not text are dropped: ["a", 1, "b"] gives two entries, so positions may
  // differ from the feed's. An array without any text gives an empty list, not nullopt.
  for (const auto& v : obj.find(key).value())
    if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

// Counts open brackets in one pass without recursion. True means only that the depth is
// acceptable, not that the text is valid JSON.
bool nestingWithinLimit(std::string_view text) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    // Brackets inside strings do not nest: {"a":"[["} has depth 1. The `escaped` flag covers
    // exactly one character, so \" does not end the string.
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // A depth of exactly kMaxFeedNesting still passes; one more bracket ends the scan.
      if (++depth > kMaxFeedNesting) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

bool isFileSafe(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and look like control
    // characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || u < 0x20 || u == 0x7f;
  });
}

bool checkFileName(std::string_view name, std::string_view debugCategory) {
  if (isFileSafe(name)) return true;
  std::string shown;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Control characters become '?' so that a bad name cannot break up the log line.
    shown += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  spdlog::warn("feeds: \"{}\" cannot name a file of the documents folder; skipped", shown);
  trackEvent("error_badFileName", debugCategory);
  return false;
}

bool isOpenableLink(std::string_view link) {
  if (std::any_of(link.begin(), link.end(),
                  [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; }))
    return false;
  // Only this copy is lowercased, for the comparison. 16 characters are enough, as the longest
  // scheme below has 13.
  std::string lower(link.substr(0, std::min<size_t>(link.size(), 16)));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (std::string_view scheme : {"http://", "https://", "itms-apps://", "itms-appss://", "market://"})
    if (lower.rfind(scheme, 0) == 0 && link.size() > scheme.size()) return true;
  return false;
}

}  // namespace glimora::promo
