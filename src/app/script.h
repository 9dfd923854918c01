// Scenario scripts: one command a line, played against the engine under its virtual clock.
//   tap X Y | down X Y | move X Y | up X Y | cancel | wait MS | key NAME | type TEXT | text TEXT
//   suspend | resume | shot FILE.png | screen FILE.png | check-repaint [FILE.png]
//   mask FILE.png NAME... | dump FILE.json
//   dump - | quit
// and whatever `more` adds (the services' commands: alert, composer, service, share, push,
// push-token).
// `#` starts a comment. Coordinates are content units (320 x 568).
#pragma once

#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"

namespace app {

// Saves the content area at 2x like `shot`, but black with only the texts inside the objects
// named in `names` drawn, in their own colours: where those texts' letters lie, for measuring
// their contrast against the screenshot. False when no object has one of the names.
bool saveTextMask(const std::string& file, const std::vector<std::string>& names);

class ScriptRunner {
 public:
  enum class Status { Ok, Error, Quit };
  struct Result {
    Status status = Status::Ok;
    std::string text;  // the error message, or the dump for "dump -"
  };

  // Where suspend/resume go (the device's system events); unset = ignored.
  std::function<void(platform::SystemEvent)> systemEvent;
  // Saves the content area as PNG; unset = engine::saveContentPng at 2x.
  std::function<bool(const std::string& file)> shot;
  // Commands the runner does not know itself; nothing = unknown. `words` is the line split at
  // white space, `line` the whole line without its comment.
  std::function<std::optional<Result>(const std::vector<std::string>& words, const std::string& line)> more;
  // Adds to every dump what is not on the stage (an open composer, say).
  std::function<void(nlohmann::ordered_json& dump)> dumpExtras;
  // Saves the whole window as the player sees it, margins included; unset = no window.
  std::function<bool(const std::string& file)> screen;
  // Compares the window as the frames left it with the same moment painted whole: "" when they
  // are alike, else what differs (saving both pictures when `file` is not empty); unset = no window.
  std::function<std::string(const std::string& file)> checkRepaint;

  // Runs one line (blank lines and comments do nothing).
  Result execute(const std::string& line);

  // Runs a whole script; stops at the first error with "NAME:LINE: message" on `err`. `dump -`
  // writes its one line of JSON to `out` (standard output when unset).
  // Returns the exit code: 0 at the end or at `quit`, 2 on an error.
  int runFile(std::istream& in, const std::string& name, std::ostream& err, std::ostream* out = nullptr);
  // Interactive: every line read is answered with exactly one line on `out` ("ok", "error: ...",
  // or the dump as one line of JSON). Errors do not end the run; `quit` or the end of input does.
  int runInteractive(std::istream& in, std::ostream& out);

 private:
  float lastX_ = 0, lastY_ = 0;
  double waitFrameMs_ = 1000.0 / 60.0;  // how far apart the frames of a `wait` are (`frames MS`)
};

}  // namespace app
