// UTF-8 text as the game handles it: split into characters, counted, cut, encoded and cased.
//
// One rule for bytes that are not UTF-8, everywhere: a byte that does not start a valid sequence
// (a stray continuation byte, a truncated or overlong sequence, an encoded surrogate, a value past
// U+10FFFF) is a character of its own and is kept as it is. So nothing is ever dropped, and the
// length of a text is always the number of pieces `characters` returns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace glimora::utf8 {

// The number of bytes of the character starting at `pos` (1 for a malformed byte), 0 at the end.
size_t characterSize(std::string_view text, size_t pos);
// The text's characters in order, each with its bytes.
std::vector<std::string> characters(std::string_view text);
// The number of characters.
size_t length(std::string_view text);
// `count` characters from character `start` on (fewer at the end, nothing past it).
std::string substring(std::string_view text, size_t start, size_t count = std::string_view::npos);
// The bytes of code point `c`; empty for a surrogate or a value past U+10FFFF.
std::string encode(char32_t c);
// Upper case, character by character. The sharp s stays as it is (its capital is not in our
// fonts); malformed bytes are kept.
std::string upper(std::string_view text);
// The case-folded text (lower case, character by character), for comparing typed letters with
// tile letters; malformed bytes are kept.
std::string fold(std::string_view text);

}  // namespace glimora::utf8
