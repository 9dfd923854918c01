#include "app/script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "engine/dump.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/utf8.h"

namespace app {

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool number(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e && std::isfinite(out);
}

// The key name a physical keyboard reports for a typed character (SDL style: letters upper case).
std::string keyNameOf(const std::string& ch) {
  if (ch == " ") return "Space";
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

}  // namespace

ScriptRunner::Result ScriptRunner::execute(const std::string& rawLine) {
  std::string line = rawLine;
  if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
  line = trim(line);
  if (line.empty()) return ok();
  const auto w = words(line);
  const std::string& cmd = w[0];
  auto& rt = engine::runtime();

  auto needArgs = [&](size_t n) { return w.size() == n + 1; };
  auto point = [&](float& x, float& y) -> bool {
    double dx, dy;
    if (!needArgs(2) || !number(w[1], dx) || !number(w[2], dy)) return false;
    x = static_cast<float>(dx);
    y = static_cast<float>(dy);
    return true;
  };
  auto touch = [&](engine::TouchPhase phase, float x, float y) {
    rt.queueTouch({phase, x, y, 1});
    rt.advance(kFrameMs);
    lastX_ = x;
    lastY_ = y;
  };

  if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
    float x, y;
    if (!point(x, y)) return error(cmd + " needs two numbers: " + cmd + " X Y");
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
    touch(engine::TouchPhase::Cancelled, lastX_, lastY_);
    return ok();
  }
  if (cmd == "wait") {
    double ms;
    if (!needArgs(1) || !number(w[1], ms) || ms < 0) return error("wait needs a number of milliseconds >= 0");
    rt.advance(ms);
    return ok();
  }
  if (cmd == "key") {
    if (!needArgs(1)) return error("key needs one key name");
    std::string text;
    if (w[1].size() == 1)
      text = w[1];
    else if (w[1] == "Space")
      text = " ";
    rt.queueKey({w[1], text});
    rt.advance(kFrameMs);
    return ok();
  }
  if (cmd == "type") {
    // Everything after "type " is typed, spaces included.
    const auto pos = line.find_first_of(" \t");
    if (pos == std::string::npos) return error("type needs the text to type");
    const std::string text = trim(line.substr(pos));
    for (const auto& ch : glimora::utf8::characters(text)) {
      rt.queueKey({keyNameOf(ch), ch});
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
  if (cmd == "dump") {
    if (!needArgs(1)) return error("dump needs a file name or -");
    auto dump = engine::dumpStage();
    if (dumpExtras) dumpExtras(dump);
    if (w[1] == "-") return {Status::Ok, dump.dump()};
    std::ofstream out(w[1], std::ios::binary | std::ios::trunc);
    out << dump.dump(1) << '\n';
    if (!out) return error("cannot write " + w[1]);
    return ok();
  }
  if (cmd == "quit") {
    if (!needArgs(0)) return error("quit takes no arguments");
    return {Status::Quit, {}};
  }
  if (more)
    if (auto r = more(w, line)) return *r;
  return error("unknown command '" + cmd + "'");
}

int ScriptRunner::runFile(std::istream& in, const std::string& name, std::ostream& err, std::ostream* out) {
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    const Result r = execute(line);
    if (r.status == Status::Quit) return 0;
    if (r.status == Status::Error) {
      err << name << ":" << n << ": " << r.text << '\n';
      return 2;
    }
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
    out.flush();
    if (r.status == Status::Quit) return 0;
  }
  return 0;
}

}  // namespace app
