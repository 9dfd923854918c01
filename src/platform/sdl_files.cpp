/*
 * Maps the game's four folders onto the disk and reads, writes and deletes files in them with
 * POSIX calls. The constructor picks the folders, creates the writable ones and clears out
 * temporaries left by dead processes. Whole-file writes go to a temporary that is renamed over the
 * target, so a reader sees the old contents or the new, never a mixture. Appends work on the file
 * itself. Failures are logged and come back as false or an empty optional.
 */
#include "platform/sdl_files.h"

#include <SDL.h>
#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace fs = std::filesystem;

namespace platform {
namespace {

#ifndef GLIMORA_ROOT_DIR
#define GLIMORA_ROOT_DIR "."
#endif

// An empty GLIMORA_ROOT counts as unset, and the folder fixed at build time is used.
fs::path defaultRoot() {
  if (const char* env = std::getenv("GLIMORA_ROOT"); env && *env) return fs::path(env);
  return fs::path(GLIMORA_ROOT_DIR);
}

fs::path defaultDocuments() {
  if (char* pref = SDL_GetPrefPath("Glimora", "Glimora")) {
    std::string text(pref);
    SDL_free(pref);
    while (text.size() > 1 && text.back() == '/') text.pop_back();  // SDL ends it with a separator
    return fs::path(text);
  }
  spdlog::warn("files: no preference path ({}), using a temporary documents folder", SDL_GetError());
  std::error_code ec;
  // The process id keeps two running games from sharing this fallback folder.
  return fs::temp_directory_path(ec) / ("glimora-documents-" + std::to_string(::getpid()));
}

bool ensureDir(const fs::path& p) {
  std::error_code ec;
  fs::create_directories(p, ec);
  if (ec) spdlog::warn("files: cannot create folder {}: {}", p.string(), ec.message());
  return !ec;
}

// Writes all of `data` to `fd`, retrying short writes.
bool writeAll(int fd, std::string_view data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    // write() may take only part of the data: of 10 bytes it may accept 4, and the next round
    // offers the other 6. A signal that interrupts it before any byte is written is no failure.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

void syncDir(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: makes the rename itself durable
  ::close(fd);
}

}  // namespace

// A final newline ends the last line rather than starting an empty one: "a\r\nb\n" gives "a" and
// "b", "\n" gives one empty line, and empty text gives none.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = next;
  }
  return lines;
}

void removeStaleTemporaries(const fs::path& dir) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // ".<name>.tmp-<pid>-<n>", as writeFileAtomically names them.
    const std::string name = it->path().filename().string();
    // Searched from the end, because the target's own name may contain ".tmp-" too. For
    // ".save.tmp-12-3" this finds 5, and the rest is "12-3".
    const size_t tmp = name.rfind(".tmp-");
    if (name.empty() || name[0] != '.' || tmp == std::string::npos || tmp == 0) continue;
    const std::string rest = name.substr(tmp + 5);
    const size_t dash = rest.find('-');
    // Accepts just digits, one dash, digits. Anything else was not named by writeFileAtomically()
    // and must not be deleted.
    if (dash == std::string::npos || dash == 0 || dash + 1 == rest.size() ||
        rest.find_first_not_of("0123456789-") != std::string::npos ||
        rest.find('-', dash + 1) != std::string::npos)
      continue;
    const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
    // kill() takes zero and negative ids as process groups, and a value above INT_MAX would not
    // survive the cast to pid_t.
    if (pid <= 0 || pid > INT_MAX) continue;
    // A writer that still runs is in the middle of its write: leave its file alone.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    // Kept apart from `ec`, which ends the loop: a file that cannot be removed must not stop the
    // scan.
    std::error_code removeError;
    if (it->is_regular_file(removeError) && fs::remove(it->path(), removeError))
      spdlog::info("files: removed {}, left by a write that was cut off", name);
  }
}

bool writeFileAtomically(const fs::path& target, std::string_view data) {
  // Together with the process id this gives each write its own temporary, even when threads write
  // the same target at once.
  static std::atomic<unsigned> counter{0};
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!ensureDir(dir)) return false;
  // The temporary lives beside the target so that the rename never crosses file systems.
  // Built by appending: GCC 12 warns falsely (-Wrestrict) about a chain of string concatenations here.
  std::string tempName = ".";
  tempName += target.filename().string();
  tempName += ".tmp-";
  tempName += std::to_string(::getpid());
  tempName += "-";
  tempName += std::to_string(counter.fetch_add(1));
  const fs::path temp = dir / tempName;
  // O_EXCL makes the open fail if the name exists, so another writer's temporary is never
  // overwritten.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    spdlog::warn("files: cannot write {}: {}", target.string(), std::strerror(errno));
    return false;
  }
  // The data must reach the disk before the rename; otherwise a power cut could leave the target's
  // name on an incomplete file.
  bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
  // Saved now because close() and unlink() can change errno before the warning is written. It is
  // used only when a step failed.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  // rename() replaces an existing target in one step. Until it succeeds the old file is untouched,
  // so every earlier failure costs only the temporary.
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    spdlog::warn("files: cannot write {}: {}", target.string(), std::strerror(err));
    ::unlink(temp.c_str());
    return false;
  }
  syncDir(dir);
  return true;
}

SdlFiles::SdlFiles(std::optional<fs::path> documents, std::optional<fs::path> root) {
  const fs::path base = root ? *root : defaultRoot();
  resource_ = base / "assets";
  data_ = base / "data";
  documents_ = documents ? *documents : defaultDocuments();
  ensureDir(documents_);
  // Runs after the folder is known to have been created if possible; a folder that cannot be
  // listed simply ends the scan.
  removeStaleTemporaries(documents_);
  temporary_ = documents_ / "tmp";
  // Without a usable "tmp" under the documents, temporary files move to a folder of this process
  // in the system's temporary directory.
  if (!ensureDir(temporary_)) {
    std::error_code ec;
    temporary_ = fs::temp_directory_path(ec) / ("glimora-" + std::to_string(::getpid()));
    ensureDir(temporary_);
  }
}

fs::path SdlFiles::dir(Dir d) const {
  switch (d) {
    case Dir::Resource:
      return resource_;
    case Dir::Data:
      return data_;
    case Dir::Documents:
      return documents_;
    case Dir::Temporary:
      return temporary_;
  }
  return documents_;
}

std::optional<std::string> SdlFiles::readWhole(std::string_view name, Dir d) const {
  const fs::path p = path(name, d);
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    spdlog::info("files: cannot read {}: {}", p.string(), std::strerror(errno));
    return std::nullopt;
  }
  struct stat st {};
  // Opening a directory for reading succeeds on POSIX systems, so the type is checked here, on the
  // open descriptor rather than on the path.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    spdlog::warn("files: cannot read {}: not a file", p.string());
    ::close(fd);
    return std::nullopt;
  }
  std::string text;
  // The size only saves reallocations. The loop reads until read() returns 0, so a file that grows
  // or shrinks meanwhile is still read to its actual end.
  text.reserve(static_cast<size_t>(st.st_size));
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      spdlog::warn("files: error reading {}: {}", p.string(), std::strerror(errno));
      ::close(fd);
      return std::nullopt;
    }
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

std::optional<std::vector<std::string>> SdlFiles::readLines(std::string_view name, Dir d) const {
  auto text = readWhole(name, d);
  if (!text) return std::nullopt;
  return splitLines(*text);
}

// Writes and deletes stay inside their folder, whatever the name says.
bool SdlFiles::insideOrWarn(std::string_view name, const char* what) const {
  if (staysInside(name)) return true;
  spdlog::warn("files: will not {} {}: not a name inside the folder", what, name);
  return false;
}

bool SdlFiles::writeWhole(std::string_view name, std::string_view data, Dir d) {
  if (!insideOrWarn(name, "write")) return false;
  return writeFileAtomically(path(name, d), data);
}

bool SdlFiles::append(std::string_view name, std::string_view data, Dir d) {
  if (!insideOrWarn(name, "append to")) return false;
  const fs::path p = path(name, d);
  if (p.has_parent_path() && !ensureDir(p.parent_path())) return false;
  // O_APPEND places each write at the file's current end, and O_CREAT lets the first append start
  // the file. There is no temporary here, so a failure midway leaves the part already written.
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    spdlog::warn("files: cannot append to {}: {}", p.string(), std::strerror(errno));
    return false;
  }
  bool ok = writeAll(fd, data);
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) spdlog::warn("files: cannot append to {}: {}", p.string(), std::strerror(err));
  return ok;
}

bool SdlFiles::remove(std::string_view name, Dir d) {
  if (!insideOrWarn(name, "delete")) return false;
  const fs::path p = path(name, d);
  std::error_code ec;
  // A file that does not exist sets no error: the result is false, without a warning.
  bool removed = fs::remove(p, ec);
  if (ec) spdlog::warn("files: cannot delete {}: {}", p.string(), ec.message());
  return removed;
}

bool SdlFiles::exists(std::string_view name, Dir d) const {
  std::error_code ec;
  // Folders do not count as existing, and a path that cannot be examined gives false rather than
  // an exception.
  return fs::is_regular_file(path(name, d), ec);
}

}  // namespace platform
