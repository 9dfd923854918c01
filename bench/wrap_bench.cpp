// Wrapping the how-to-play text of every language, as the panel does (app font, size 25, at the
// panel's text width less 60 units). Reports the time per call and how many line measurements
// the quick limit leaves per output line; without the limit it would be one per word.
#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/display.h"
#include "ui/text_fitting.h"

namespace {

const char* const kFont = "Curse Casual JVE";
constexpr float kSize = 25;

std::string howToPlay(const std::string& code) {
  std::ifstream in(std::string(GLIMORA_ROOT_DIR) + "/data/texts_" + code + ".json");
  auto table = nlohmann::json::parse(in, nullptr, false);
  std::string body;
  if (!table.is_object()) return body;
  for (int i = 1; i <= 5; ++i) {
    auto it = table.find("tutorial_text_" + std::to_string(i));
    if (it == table.end() || !it->is_string()) continue;
    if (!body.empty()) body += ' ';
    body += it->get<std::string>();
  }
  return body;
}

float widthFor(const std::string& code) {
  const bool narrow = code == "en" || code == "nl" || code == "no" || code == "da" || code == "sv";
  return (narrow ? 280.0f : 310.0f) - 60;
}

void BM_WrapHowToPlay(benchmark::State& state, std::string code) {
  const std::string text = howToPlay(code);
  if (text.empty()) {
    state.SkipWithError("no how-to-play text");
    return;
  }
  const float width = widthFor(code);

  int measurements = 0;
  auto counting = [&](const std::string& line) {
    ++measurements;
    return engine::measureText(line, kFont, kSize).width;
  };
  const auto lines = glimora::wrapLines(text, width, counting);

  for (auto _ : state) {
    auto block = glimora::autoWrappedText(text, {.font = kFont, .size = kSize, .maxWidth = width});
    benchmark::DoNotOptimize(block);
  }
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["words"] = static_cast<double>(glimora::tokenize(text).size());
  state.counters["measures_per_line"] = static_cast<double>(measurements) / static_cast<double>(lines.size());
}

}  // namespace

#define WRAP_LANG(code) \
  BENCHMARK_CAPTURE(BM_WrapHowToPlay, code, std::string(#code))->Unit(benchmark::kMicrosecond)
WRAP_LANG(en);
WRAP_LANG(de);
WRAP_LANG(es);
WRAP_LANG(fr);
WRAP_LANG(nl);
WRAP_LANG(no);
WRAP_LANG(da);
WRAP_LANG(sv);

BENCHMARK_MAIN();
