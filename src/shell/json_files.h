// Reading resource files and JSON without exceptions.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace glimora {

// The whole content of `name` in `dir`, or nothing when it cannot be read.
std::optional<std::string> jsonFile(std::string_view name, platform::Dir dir = platform::Dir::Resource);

// Decodes `fileOrText` as JSON text when `isText`, else the named resource file. Never throws:
// writes "Parsed JSON correctly!" or "Error parsing JSON" to the console.
std::optional<nlohmann::json> getJson(std::string_view fileOrText, bool isText = false);

// True when `name` in `dir` can be opened for reading; reports FileExists / FileDoesNOTExist in
// "filehandling". An empty name is the directory itself, which counts as there (the sharing code
// relies on that when it posts without a picture).
bool checkIfFileExists(std::string_view name, platform::Dir dir = platform::Dir::Resource);

}  // namespace glimora
