// libFuzzer target for reading scrambled numbers: any text must decode to a number or 0 without
// reading outside it. Not part of the normal build; with clang:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc \
//     tests/fuzz/getnum_fuzz.cpp src/store/t_db.cpp -lspdlog -lfmt -o /tmp/getnum_fuzz && /tmp/getnum_fuzz
// The progress store's other dependencies are stubbed below, since only decoding runs here.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/options.h"
#include "store/t_db.h"
#include "texts/t_texts.h"

namespace glimora {
std::string language = "en";
Options& options() {
  static Options o;
  return o;
}
bool trackEvent(std::string_view, std::string_view) {
  return true;
}
}  // namespace glimora

namespace platform {
Services& services() {
  static Services s;
  return s;
}
}  // namespace platform

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)glimora::Db::decode(text);
  return 0;
}
