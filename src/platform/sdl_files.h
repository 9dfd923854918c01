// Files on the desktop: assets/ and data/ under the game's root folder, the documents folder from
// SDL's preference path (or one given on the command line), and a tmp/ folder inside it.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/services.h"

namespace platform {

class SdlFiles : public Files {
 public:
  // `documents`: the documents folder to use; empty = SDL_GetPrefPath("Glimora", "Glimora").
  // `root`: the folder holding assets/ and data/; empty = $GLIMORA_ROOT, else the build's root.
  explicit SdlFiles(std::optional<std::filesystem::path> documents = std::nullopt,
                    std::optional<std::filesystem::path> root = std::nullopt);

  std::filesystem::path dir(Dir d) const override;
  std::optional<std::string> readWhole(std::string_view name, Dir d) const override;
  std::optional<std::vector<std::string>> readLines(std::string_view name, Dir d) const override;
  bool writeWhole(std::string_view name, std::string_view data, Dir d = Dir::Documents) override;
  bool append(std::string_view name, std::string_view data, Dir d = Dir::Documents) override;
  bool remove(std::string_view name, Dir d = Dir::Documents) override;
  bool exists(std::string_view name, Dir d) const override;

 private:
  bool insideOrWarn(std::string_view name, const char* what) const;
  std::filesystem::path resource_, data_, documents_, temporary_;
};

// Writes `data` to `target` through a temporary file in the same folder (written, flushed to disk,
// then renamed over the target), so the target holds either the old or the new content, never a
// mix. Creates missing parent folders. Logs and returns false on failure, leaving no temporary file.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view data);

// Removes the temporary files that writeFileAtomically left in `dir` when its process was killed
// mid-write (a temporary of a writer that still runs is left alone). The files service does it for
// the documents folder when it is made.
void removeStaleTemporaries(const std::filesystem::path& dir);

// Splits text into lines without their line ends ("\n" or "\r\n"); a last line without an end
// counts, a final line end does not start another line.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace platform
