// libFuzzer target for reading scrambled numbers (`make fuzz`): any text must decode to a number
// without reading outside it, the tamper flag must follow the length trailer exactly, a flagged
// text reads 0, and every value read writes back unchanged (within the limit).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/scrambled_number.h"

namespace {

bool trailerTellsTheTruth(std::string_view t) {
  if (t.size() < 3) return false;
  size_t n = 0;
  for (char c : t.substr(t.size() - 3)) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<size_t>(c - '0');
  }
  return n == t.size() - 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  bool tampered = false;
  const long long v = glimora::decodeNum(text, &tampered);
  if (tampered == trailerTellsTheTruth(text)) std::abort();
  if (tampered && v != 0) std::abort();
  const long long kept = std::clamp(v, -glimora::maxScrambled, glimora::maxScrambled);
  if (glimora::decodeNum(glimora::hideNum(v)) != kept) std::abort();
  return 0;
}
