/*
 * Reads files through the platform's file service and turns failures into empty results. getJson()
 * takes its text from the caller or from jsonFile(), then parses it. With no file service, reads
 * give nothing and the existence check gives false but still sends its event.
 */
#include "shell/json_files.h"

#include <spdlog/spdlog.h>

#include <fstream>

#include "shell/tracking.h"

namespace glimora {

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
      // With exceptions off, bad syntax gives a discarded value, which must be ruled out before
      // use. The text "null" is valid JSON, so it comes back as a value.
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

}  // namespace glimora
