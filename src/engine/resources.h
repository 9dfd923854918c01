// Where the engine finds images and fonts: the resource directory (assets/).
#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Defaults to <root>/assets, root being $GLIMORA_ROOT or the source tree.
void setResourceDir(const std::filesystem::path& dir);
std::filesystem::path resourceDir();

// True when the image file (relative to the resource directory unless absolute) exists and decodes.
bool imageDecodes(const std::string& path);

}  // namespace engine
