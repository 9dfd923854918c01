// Where the engine finds images and fonts: the resource directory (assets/).
#pragma once

#include <filesystem>

namespace engine {

// Defaults to <root>/assets, root being $GLIMORA_ROOT or the source tree.
void setResourceDir(const std::filesystem::path& dir);
std::filesystem::path resourceDir();

}  // namespace engine
