/*
 * Routes text lookup and display upper-casing through one process-wide pair of replaceable
 * functions. The two ui wrappers read the pair on each call, so a replacement counts from the next
 * call, and an empty function falls back to the key itself or to the simple mapping.
 */
#include "ui/text_source.h"

#include <utf8proc.h>

namespace glimora {
namespace {

// Simple one-to-one upper-case mapping, character by character; used until the catalogue's own
// upper-casing is plugged in.
std::string simpleUppercase(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  auto* p = reinterpret_cast<const utf8proc_uint8_t*>(in.data());
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(in.size());
  while (left > 0) {
    utf8proc_int32_t cp = 0;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
    if (n <= 0) {  // broken byte: keep it as it is
      out.push_back(static_cast<char>(*p));
      ++p;
      --left;
      continue;
    }
    // Four bytes hold the longest UTF-8 sequence. The upper-case form may have another length than
    // the original, so the input advances by n while m bytes are appended.
    utf8proc_uint8_t buf[4];
    utf8proc_ssize_t m = utf8proc_encode_char(utf8proc_toupper(cp), buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(m));
    p += n;
    left -= n;
  }
  return out;
}

TextSource defaults() {
  return {.text = [](std::string_view key) { return std::string(key); }, .uppercase = simpleUppercase};
}

}  // namespace

TextSource& textSource() {
  static TextSource source = defaults();
  return source;
}

void resetTextSource() { textSource() = defaults(); }

std::string uiText(std::string_view key) {
  auto& s = textSource();
  return s.text ? s.text(key) : std::string(key);
}

std::string uiUppercase(std::string_view text) {
  auto& s = textSource();
  return s.uppercase ? s.uppercase(text) : simpleUppercase(text);
}

}  // namespace glimora
