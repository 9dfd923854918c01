/*
 * Turns a number into a text padded with random digits, and back. hideNum builds the text front to
 * back; decodeNum checks the length at the end, then walks backwards, because the single digits
 * near the end tell how wide the fields before them are. Both take run lengths and multipliers
 * from the same settings, so stored texts read back correctly only while those stay unchanged.
 */
#include "store/scrambled_number.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <random>

#include "store/db_settings.h"

namespace glimora {

namespace {

using dbsettings::multiplierA;
using dbsettings::multiplierB;
using dbsettings::runLengths;

std::mt19937_64& scrambleRandom() {
  static std::mt19937_64 gen{std::random_device{}()};
  return gen;
}

int randomDigit(int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(scrambleRandom());
}

void appendRun(std::string& out, int length) {
  for (int i = 0; i < length; ++i) out.push_back(static_cast<char>('0' + randomDigit(0, 9)));
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whole decimal number made of digits only (an optional leading '-' when `sign`); nothing on
// anything else or on overflow.
std::optional<long long> parseWhole(std::string_view s, bool sign) {
  if (s.empty()) return std::nullopt;
  size_t digitsFrom = (sign && s[0] == '-') ? 1 : 0;
  if (digitsFrom == s.size()) return std::nullopt;
  for (size_t i = digitsFrom; i < s.size(); ++i)
    if (!isDigit(s[i])) return std::nullopt;
  long long v = 0;
  // Digits alone do not guarantee a fit: a value beyond long long makes from_chars report an
  // error, which becomes nothing.
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

std::string hideNum(long long value) {
  const long long n = std::clamp(value, -maxScrambled, maxScrambled);
  const int p = randomDigit(1, 9), q = randomDigit(1, 9), r = randomDigit(1, 9);
  const std::string s = std::to_string(n * p + multiplierA * q - multiplierB * r);
  const std::string l = std::to_string(s.size());
  // A 12-character s gives l "12" and k '2'. A long long prints in at most 20 characters, so k is
  // always one digit.
  const char k = static_cast<char>('0' + l.size());

  std::string body;
  body.reserve(256);
  appendRun(body, runLengths[0]);
  body += s;
  appendRun(body, runLengths[1]);
  body += l;
  body.push_back(k);
  appendRun(body, runLengths[2]);
  body.push_back(static_cast<char>('0' + p));
  appendRun(body, runLengths[3]);
  body.push_back(static_cast<char>('0' + q));
  appendRun(body, runLengths[4]);
  body.push_back(static_cast<char>('0' + r));
  appendRun(body, runLengths[5]);
  // The length is appended without padding while decodeNum cuts off exactly three characters, so
  // the runs must keep the body between 100 and 999 long.
  return body + std::to_string(body.size());
}

long long decodeNum(std::string_view x, bool* tampered) {
  if (tampered) *tampered = false;
  // The trailer is the length of everything before it; anything else means the text was edited.
  auto trailer = x.size() >= 3 ? parseWhole(x.substr(x.size() - 3), false) : std::nullopt;
  if (!trailer || static_cast<size_t>(*trailer) != x.size() - 3) {
    if (tampered) *tampered = true;
    return 0;
  }

  // Walk back from the end of the body; `pos` is one past the field being read.
  long long pos = static_cast<long long>(x.size()) - 3;
  auto skip = [&](long long n) {
    pos -= n;
    return pos >= 0;
  };
  auto digitBefore = [&]() -> std::optional<int> {
    if (pos < 1 || !isDigit(x[pos - 1])) return std::nullopt;
    --pos;
    return x[pos] - '0';
  };

  if (!skip(runLengths[5])) return 0;
  auto r = digitBefore();
  if (!r || !skip(runLengths[4])) return 0;
  auto q = digitBefore();
  if (!q || !skip(runLengths[3])) return 0;
  auto p = digitBefore();
  if (!p || *p == 0 || !skip(runLengths[2])) return 0;
  auto k = digitBefore();
  // The bounds check comes before the substr calls, where a negative start would wrap to a huge
  // position.
  if (!k || *k == 0 || pos < *k) return 0;
  auto l = parseWhole(x.substr(pos - *k, *k), false);
  if (!l || !skip(*k) || !skip(runLengths[1]) || *l == 0 || pos < *l) return 0;
  // Only s may carry a minus: it is negative when B*r outweighs the other terms.
  auto s = parseWhole(x.substr(pos - *l, *l), true);
  if (!s) return 0;

  // An edited s can be any long long, hence the checked arithmetic; the result is not clamped to
  // maxScrambled.
  long long numerator = 0;
  if (__builtin_sub_overflow(*s, multiplierA * *q, &numerator) ||
      __builtin_add_overflow(numerator, multiplierB * *r, &numerator))
    return 0;
  // With p = 3, a numerator of 15 gives 5, and so does 16.
  return numerator / *p;
}

}  // namespace glimora
