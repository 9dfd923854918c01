// Starting the desktop's helper programs (xdg-open, xdg-email, xdg-mime). A program is started
// with an argument vector and searched on PATH, never through a shell: every value reaches the
// program as one argument, whatever quotes, spaces or "$" it holds.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// True when `name` is an executable file on PATH.
bool programOnPath(const std::string& name);

// Starts argv[0] with the arguments and returns at once; the program is reaped in the background.
// False when it could not be started.
bool startProgram(const std::vector<std::string>& argv);

// Runs argv[0] to its end and returns its standard output when it exited with 0; nothing when it
// could not be started or failed. For short queries only.
std::optional<std::string> programOutput(const std::vector<std::string>& argv);

}  // namespace platform
