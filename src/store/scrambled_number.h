// The scrambled-number codec of the progress store: how a number is written into the box so that
// it is not readable at a glance, and how a stored text reads back. Plain C++ with no dependency
// beyond the store's fixed settings, so tools and the fuzzer can use it on its own.
//
// A scrambled text is the decimal s = n*p + A*q - B*r (p, q, r random digits 1..9, A and B the
// multipliers of db_settings.h) with its length l and the width k of l, the three digits p, q, r,
// all between runs of random digits, and at the end the length of everything before it as three
// digits (the trailer).
#pragma once

#include <string>
#include <string_view>

namespace glimora {

// Values are kept within +-maxScrambled (larger ones are clamped) so that the arithmetic never
// overflows.
inline constexpr long long maxScrambled = 1'000'000'000'000'000;  // 10^15

// The scrambled text of `value`; a new text on every call.
std::string hideNum(long long value);

// The number held by `stored`; 0 for a text whose trailer is not the length of the text before
// it (then `tampered` is set, when given) and for fields that cannot be read. Never reads outside
// the text. A division that does not come out even (digits edited in place) is cut toward 0.
long long decodeNum(std::string_view stored, bool* tampered = nullptr);

}  // namespace glimora
