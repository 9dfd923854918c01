/*
 * Child processes are started with posix_spawnp and collected with waitpid. Both ways of starting
 * one share the argument conversion and the wait: one leaves the wait to a detached thread, the
 * other reads the child's output through a pipe and then waits itself. An empty argument vector is
 * refused before anything is spawned.
 */
#include "platform/programs.h"

#include <spawn.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

extern char** environ;

namespace platform {

namespace {

// The pointers borrow the strings in args, which must stay alive and unchanged until the spawn
// call returns. The closing null marks the end of the vector for posix_spawnp.
std::vector<char*> argvOf(const std::vector<std::string>& args) {
  std::vector<char*> v;
  v.reserve(args.size() + 1);
  for (const auto& a : args) v.push_back(const_cast<char*>(a.c_str()));
  v.push_back(nullptr);
  return v;
}

int waitFor(pid_t pid) {
  int status = 0;
  // A signal handled by this process can interrupt the wait, so EINTR tries again. A child killed
  // by a signal has no exit code and yields -1.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool programOnPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return false;
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) continue;
    const auto candidate = std::filesystem::path(dir) / name;
    std::error_code ec;
    // Directories can carry the execute bit too, so access alone would accept a folder of that
    // name.
    if (std::filesystem::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

bool startProgram(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  auto argv = argvOf(args);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, which is why errno is not read here.
  const int err = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (err != 0) {
    spdlog::warn("programs: cannot start {}: {}", args[0], std::strerror(err));
    return false;
  }
  // Nobody waits for a browser to close; a thread reaps it so that no zombie is left.
  std::thread([pid, name = args[0]] {
    // The thread outlives this call, so it owns copies of the pid and the name.
    if (const int code = waitFor(pid); code != 0) spdlog::warn("programs: {} ended with {}", name, code);
  }).detach();
  return true;
}

std::optional<std::string> programOutput(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  auto argv = argvOf(args);
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or read would never report the end of the output and the
  // loop below would hang.
  close(fds[1]);
  if (err != 0) {
    close(fds[0]);
    return std::nullopt;
  }
  std::string out;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Past 64 KiB the output is still read but dropped; if reading stopped, the child could block
    // on a full pipe and never exit. With full reads, 128 blocks of 512 bytes reach 65536 and the
    // next is discarded.
    if (out.size() < size_t{64} * 1024) out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  // The wait comes after the pipe is drained, since a child stuck writing to a full pipe could not
  // end.
  if (waitFor(pid) != 0) return std::nullopt;
  return out;
}

}  // namespace platform
