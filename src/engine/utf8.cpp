/*
 * Splits, cuts and changes case in UTF-8 text by stepping from character to character.
 * characterSize() alone decides where a character ends and which bytes are malformed, so the
 * functions that walk a text agree on its positions. Case changes decode each well-formed
 * character, map its code point and encode it again, while malformed bytes are copied through.
 */
#include "engine/utf8.h"

#include <utf8proc.h>

namespace glimora::utf8 {

namespace {

bool continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The code point of the well-formed character of `size` bytes at `pos`.
char32_t decodeAt(std::string_view text, size_t pos, size_t size) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  switch (size) {
    case 1:
      return b(0);
    case 2:
      return (char32_t{b(0)} & 0x1F) << 6 | (b(1) & 0x3F);
    case 3:
      return (char32_t{b(0)} & 0x0F) << 12 | (char32_t{b(1)} & 0x3F) << 6 | (b(2) & 0x3F);
    default:
      return (char32_t{b(0)} & 0x07) << 18 | (char32_t{b(1)} & 0x3F) << 12 | (char32_t{b(2)} & 0x3F) << 6 |
             (b(3) & 0x3F);
  }
}

// Applies `map` to every well-formed character; malformed bytes pass unchanged.
template <typename Map>
std::string mapCharacters(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const size_t n = characterSize(text, pos);
    const auto lead = static_cast<unsigned char>(text[pos]);
    // A size of 1 means either ASCII or a malformed byte; only the lead byte tells them apart.
    const bool wellFormed = n > 1 || lead < 0x80;
    if (wellFormed) {
      const std::string mapped = encode(map(decodeAt(text, pos, n)));
      // An empty result means the mapped value cannot be encoded, and the original bytes are kept
      // below.
      if (!mapped.empty()) {
        out += mapped;
        pos += n;
        continue;
      }
    }
    out.append(text.substr(pos, n));
    pos += n;
  }
  return out;
}

}  // namespace

// Before the end of the text the result is at least 1, which the loops in this file need in order
// to finish.
size_t characterSize(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  const auto at = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const size_t left = text.size() - pos;
  const unsigned char c = at(0);
  if (c < 0x80) return 1;
  // The second byte's range depends on the lead: it rules out overlong forms, surrogates and
  // values past U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  size_t size = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    size = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    size = 3;
    // For example, E0 80 80 fails this bound, so its three bytes count as three characters.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    size = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 1;  // a continuation byte, an overlong lead (C0, C1) or F5..FF
  }
  // The length is checked first, so the second byte is read only when it exists.
  if (left < size || at(1) < lo || at(1) > hi) return 1;
  for (size_t i = 2; i < size; ++i)
    if (!continuation(at(i))) return 1;
  return size;
}

std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> out;
  for (size_t pos = 0; pos < text.size();) {
    const size_t n = characterSize(text, pos);
    out.emplace_back(text.substr(pos, n));
    pos += n;
  }
  return out;
}

size_t length(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); pos += characterSize(text, pos)) ++count;
  return count;
}

std::string substring(std::string_view text, size_t start, size_t count) {
  size_t pos = 0, index = 0;
  // A start past the last character leaves pos at the end, and the result is empty.
  while (pos < text.size() && index < start) {
    pos += characterSize(text, pos);
    ++index;
  }
  const size_t from = pos;
  // Stopping at the end of the text makes the default count of npos mean "the rest".
  for (size_t taken = 0; pos < text.size() && taken < count; ++taken) pos += characterSize(text, pos);
  return std::string(text.substr(from, pos - from));
}

std::string encode(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 becomes C3 A9: the top bits 3 go into the lead, the low six bits 0x29 into the second
    // byte.
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    if (c >= 0xD800 && c <= 0xDFFF) return {};
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c <= 0x10FFFF) {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

std::string upper(std::string_view text) {
  return mapCharacters(text, [](char32_t c) {
    // utf8proc maps ß to the capital ẞ, which the Unicode data does not (and our fonts lack).
    if (c == 0xDF) return c;
    return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c)));
  });
}

// Each code point maps to exactly one other, so ß is not expanded to "ss" and the number of
// characters stays the same.
std::string fold(std::string_view text) {
  return mapCharacters(text, [](char32_t c) {
    return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
  });
}

}  // namespace glimora::utf8
