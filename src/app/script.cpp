/*
 * Turns script lines into engine input and virtual time. execute() handles one line: it cuts the
 * comment, splits the words, checks the arguments, then acts on engine::runtime() or on a callback
 * and returns a Result. Input commands queue their event and then advance the clock by a frame.
 * runFile() and runInteractive() feed lines to execute() and differ in how they report a Result
 * and whether an error ends the run. The last touch position and the frame spacing of `wait` stay
 * in the runner, so a line can depend on earlier ones.
 */
#include "app/script.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/dump.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/utf8.h"

namespace app {

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

// A string of nothing but blanks gives an empty one. '\r' counts as blank because std::getline
// leaves it at the end of lines from a file with Windows line ends.
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// There is no quoting: a file name with a space in it becomes two words and fails the argument
// count.
std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

constexpr double kMaxWaitMs = 24.0 * 60 * 60 * 1000;

// The whole word must be a finite number: "12px" fails because parsing stops before the end, "inf"
// and "nan" parse but fail isfinite. `out` may have been written even when the result is false, so
// callers must test the result first.
bool number(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e && std::isfinite(out);
}

// The key name a physical keyboard reports for a typed character (SDL style: letters upper case).
std::string keyNameOf(const std::string& ch) {
  if (ch == " ") return "Space";
  // Only a single byte from a to z changes: "q" gives "Q", while "7" or a character of several
  // bytes is passed on as it is.
  if (ch.size() == 1 && ch[0] >= 'a' && ch[0] <= 'z')
    return std::string(1, static_cast<char>(ch[0] - 'a' + 'A'));
  return ch;
}

ScriptRunner::Result ok() {
  return {};
}
ScriptRunner::Result error(std::string m) {
  return {ScriptRunner::Status::Error, std::move(m)};
}

// Hides every leaf that is not a text inside one of the named objects; remembers what it hid.
void hideAllButTexts(const engine::ObjectPtr& o, const std::vector<std::string>& names, bool inside,
                     bool& found, std::vector<engine::DisplayObject*>& hidden) {
  const bool named = std::find(names.begin(), names.end(), o->name) != names.end();
  // Gathered over the whole walk, so the caller can tell an unknown name from a stage with nothing
  // to hide.
  found = found || named;
  // `inside` is passed by value: it holds for everything below a named object but not for its
  // siblings.
  inside = inside || named;
  if (o->kind() == engine::Kind::Group) {
    // Groups stay visible themselves, since hiding one would take the texts below it along.
    for (const auto& c : static_cast<engine::Group&>(*o).children())
      hideAllButTexts(c, names, inside, found, hidden);
    return;
  }
  // Objects that are already invisible are not recorded; otherwise the restoring loop in
  // saveTextMask() would show them.
  if ((inside && o->kind() == engine::Kind::Text) || !o->isVisible) return;
  o->isVisible = false;
  hidden.push_back(o.get());
}

}  // namespace

bool saveTextMask(const std::string& file, const std::vector<std::string>& names) {
  bool found = false;
  std::vector<engine::DisplayObject*> hidden;
  hideAllButTexts(engine::runtime().stage(), names, false, found, hidden);
  // Without a matching name no file is written, but control still reaches the loop below that
  // makes the hidden objects visible again.
  const bool saved = found && engine::saveContentPng(file, 2);
  for (auto* o : hidden) o->isVisible = true;
  return saved;
}

ScriptRunner::Result ScriptRunner::execute(const std::string& rawLine) {
  std::string line = rawLine;
  // A '#' is cut wherever it stands, also inside text: `type a#b` types just "a".
  if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
  line = trim(line);
  if (line.empty()) return ok();
  const auto w = words(line);
  const std::string& cmd = w[0];
  auto& rt = engine::runtime();

  auto needArgs = [&](size_t n) { return w.size() == n + 1; };
  // Writes x and y only when there are exactly two finite numbers, so a bad line sends no touch.
  auto point = [&](float& x, float& y) -> bool {
    double dx, dy;
    if (!needArgs(2) || !number(w[1], dx) || !number(w[2], dy)) return false;
    x = static_cast<float>(dx);
    y = static_cast<float>(dy);
    return true;
  };
  // Advancing after each touch gives Began and Ended frames of their own. The position is kept for
  // `cancel`, which has no coordinates.
  auto touch = [&](engine::TouchPhase phase, float x, float y) {
    rt.queueTouch({phase, x, y, 1});
    rt.advance(kFrameMs);
    lastX_ = x;
    lastY_ = y;
  };

  if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
    float x, y;
    if (!point(x, y)) return error(cmd + " needs two numbers: " + cmd + " X Y");
    // A tap takes two frames, about 33 ms of game time.
    if (cmd == "tap") {
      touch(engine::TouchPhase::Began, x, y);
      touch(engine::TouchPhase::Ended, x, y);
    } else if (cmd == "down") {
      touch(engine::TouchPhase::Began, x, y);
    } else if (cmd == "move") {
      touch(engine::TouchPhase::Moved, x, y);
    } else {
      touch(engine::TouchPhase::Ended, x, y);
    }
    return ok();
  }
  if (cmd == "cancel") {
    if (!needArgs(0)) return error("cancel takes no arguments");
    // Cancels where the last touch was, or at 0, 0 when the script has not touched anything yet.
    touch(engine::TouchPhase::Cancelled, lastX_, lastY_);
    return ok();
  }
  if (cmd == "wait") {
    double ms;
    // At most a day of virtual time a command: a typo like 1e12 would otherwise never end.
    if (!needArgs(1) || !number(w[1], ms) || ms < 0 || ms > kMaxWaitMs)
      return error("wait needs a number of milliseconds from 0 to 86400000");
    if (waitFrameMs_ <= kFrameMs) {
      rt.advance(ms);
    } else {
      // Fewer, longer frames: the game's clock ends up in the same place, fewer frames are drawn.
      const double target = rt.now() + ms;
      // With `frames 100` and `wait 250` at time 1000, the loop draws 1100 and 1200 and the line
      // below draws 1250. With `wait 200` it stops after 1100; the small tolerance keeps rounding
      // from drawing 1200 here and once more below.
      for (double t = rt.now() + waitFrameMs_; t < target - 1e-9; t += waitFrameMs_) rt.frame(t);
      rt.frame(target);
    }
    return ok();
  }
  if (cmd == "frames") {
    double ms;
    // The tolerance lets through a value typed as 16.6666666666, just under kFrameMs; `wait` then
    // takes its plain advance() branch.
    if (!needArgs(1) || !number(w[1], ms) || ms < kFrameMs - 1e-9 || ms > 1000)
      return error("frames needs the milliseconds between the frames of a wait, from 16.7 to 1000");
    // Holds for every later `wait` of this runner until the next `frames`; other commands keep
    // their own step.
    waitFrameMs_ = ms;
    return ok();
  }
  if (cmd == "pause") {
    // Real time with the game clock standing still, for answers from the network to arrive;
    // what arrived is handled frame by frame as it comes.
    double ms;
    if (!needArgs(1) || !number(w[1], ms) || ms < 0 || ms > 60000)
      return error("pause needs a number of milliseconds from 0 to 60000");
    // The steady clock keeps a change of the system time from stretching or cutting the pause.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
    while (std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      rt.frame(rt.now());
    }
    return ok();
  }
  if (cmd == "key") {
    // A key press alone, as the desktop delivers it: letters come as text (`text`, `type`).
    if (!needArgs(1)) return error("key needs one key name");
    rt.queueKey({w[1], {}});
    rt.advance(kFrameMs);
    return ok();
  }
  if (cmd == "type" || cmd == "text") {
    // Everything after the command is typed, spaces included. `type` presses a key for each
    // character and then delivers its text; `text` delivers the text alone, as a dead key, a
    // compose sequence or an input method does.
    const auto pos = line.find_first_of(" \t");
    // The line is already trimmed, so a blank here means that some text follows it.
    if (pos == std::string::npos) return error(cmd + " needs the text to type");
    // Blanks around the text are dropped and those within it are kept: `type  a  b` types "a", two
    // spaces and "b".
    const std::string text = trim(line.substr(pos));
    for (const auto& ch : glimora::utf8::characters(text)) {
      if (cmd == "type") rt.queueKey({keyNameOf(ch), {}});
      // Key and text are separate events, queued before the same advance so that no frame falls
      // between them.
      rt.queueKey({{}, ch});
      rt.advance(kFrameMs);
    }
    return ok();
  }
  if (cmd == "suspend" || cmd == "resume") {
    if (!needArgs(0)) return error(cmd + " takes no arguments");
    if (systemEvent)
      systemEvent(cmd == "suspend" ? platform::SystemEvent::Suspend : platform::SystemEvent::Resume);
    rt.advance(kFrameMs);
    return ok();
  }
  if (cmd == "shot") {
    if (!needArgs(1)) return error("shot needs a file name");
    const bool saved = shot ? shot(w[1]) : engine::saveContentPng(w[1], 2);
    if (!saved) return error("cannot save the screenshot " + w[1]);
    return ok();
  }
  if (cmd == "screen") {
    if (!needArgs(1)) return error("screen needs a file name");
    // Unlike `shot`, this has no fallback: without the callback it is an error.
    if (!screen) return error("there is no window to save");
    if (!screen(w[1])) return error("cannot save the screen " + w[1]);
    return ok();
  }
  if (cmd == "check-repaint") {
    if (w.size() > 2) return error("check-repaint takes at most a file name");
    if (!checkRepaint) return error("check-repaint needs every frame drawn (--repaint changed)");
    rt.advance(0);  // what a frame would show now
    if (std::string diff = checkRepaint(w.size() == 2 ? w[1] : std::string{}); !diff.empty())
      return error(diff);
    return ok();
  }
  if (cmd == "mask") {
    if (w.size() < 3)
      return error("mask needs a file name and the names of the objects whose texts it keeps");
    if (!saveTextMask(w[1], {w.begin() + 2, w.end()})) return error("cannot save the mask " + w[1]);
    return ok();
  }
  if (cmd == "dump") {
    if (!needArgs(1)) return error("dump needs a file name or -");
    auto dump = engine::dumpStage();
    if (dumpExtras) dumpExtras(dump);
    // The compact form has no line breaks, which keeps the interactive answer to one line; the
    // file form below is indented.
    if (w[1] == "-") return {Status::Ok, dump.dump()};
    std::ofstream out(w[1], std::ios::binary | std::ios::trunc);
    out << dump.dump(1) << '\n';
    out.close();  // a full disk shows only once the buffer is written
    // Also catches a file that could not be opened: the stream has been in a failed state since
    // then and the writes did nothing.
    if (!out) return error("cannot write " + w[1]);
    return ok();
  }
  if (cmd == "quit") {
    if (!needArgs(0)) return error("quit takes no arguments");
    return {Status::Quit, {}};
  }
  // Asked last, so a built-in command wins over one of the same name in `more`. An empty optional
  // falls through to the unknown-command error.
  if (more)
    if (auto r = more(w, line)) return *r;
  return error("unknown command '" + cmd + "'");
}

int ScriptRunner::runFile(std::istream& in, const std::string& name, std::ostream& err, std::ostream* out) {
  std::string line;
  // Blank and comment lines are counted too, so the reported number matches the line in the file.
  for (int n = 1; std::getline(in, line); ++n) {
    const Result r = execute(line);
    if (r.status == Status::Quit) return 0;
    if (r.status == Status::Error) {
      err << name << ":" << n << ": " << r.text << '\n';
      return 2;
    }
    // std::endl flushes, so a program reading the output through a pipe gets the dump while the
    // script is still running.
    if (!r.text.empty()) (out ? *out : std::cout) << r.text << std::endl;  // dump -
  }
  return 0;
}

int ScriptRunner::runInteractive(std::istream& in, std::ostream& out) {
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    const Result r = execute(line);
    if (r.status == Status::Error)
      out << "error: line " << n << ": " << r.text << '\n';
    else if (!r.text.empty())
      out << r.text << '\n';
    else
      out << "ok\n";
    // Flushed for each line, because a program driving the session may wait for the answer before
    // it sends the next command.
    out.flush();
    // Tested after the answer is written, so `quit` is answered with "ok" as well.
    if (r.status == Status::Quit) return 0;
  }
  return 0;
}

}  // namespace app
