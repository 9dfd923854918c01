// The game binary's launch flags, the headless harness with its scenario scripts, and the
// desktop window with its event pump.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"

namespace app {

struct LaunchOptions {
  bool headless = false;
  std::string script;                // "" = none, "-" = standard input
  std::string documents;             // "" = the platform's default
  std::string platform = "desktop";  // ios | android | desktop
  int devicePixelsW = 640, devicePixelsH = 1136;
  std::string deviceModel;  // "" = the platform's default
  std::string locale;       // "" = the system's
  bool simulator = false;
  std::optional<double> epoch;       // seconds; the system clock's start in headless runs
  int windowW = 0, windowH = 0;      // 0 = automatic
  std::vector<std::string> args;     // the raw command line
  bool demo = false;                 // show the engine demo even when the game is linked in
  bool exitAfterFirstFrame = false;  // start-up measurements: quit once the first frame is shown
  std::vector<std::string> dev;      // a developer command and its arguments (test builds), headless
  // How frames are painted: "" = as shipped (headless: only for `screen`); "changed" = every
  // frame, only what changed (headless too, as a window draws); "whole" = every frame, all of it.
  std::string repaint;
};

// Parses the command line; nullopt (after printing help or the error) when the program should
// exit with `exitCode`.
std::optional<LaunchOptions> parseLaunchOptions(int argc, char** argv, int& exitCode);
// The options of this run (defaults until parsed).
const LaunchOptions& launchOptions();

// What the binary starts once the engine and the services are up; the engine demo until the
// game registers its start-up here (main does, before run).
void setGameStart(std::function<void()> start);
// Called when the run ends, while the engine and the services still exist (the game's shutDown).
void setGameStop(std::function<void()> stop);
void startDemo();

// Delivers a system event (suspend, resume) to the device's listener of the running program.
void fireSystemEvent(platform::SystemEvent e);

// Turns the window's minimise and restore, and the system's background and foreground notices,
// into suspend and resume: one suspend per stay in the background, and a resume only after a
// suspend. Restoring a maximised window sends the same "restored" as un-minimising it, and must
// not count as coming back from the background.
class SuspendTracker {
 public:
  std::optional<platform::SystemEvent> toBackground() {
    if (suspended_) return std::nullopt;
    suspended_ = true;
    return platform::SystemEvent::Suspend;
  }
  std::optional<platform::SystemEvent> toForeground() {
    if (!suspended_) return std::nullopt;
    suspended_ = false;
    return platform::SystemEvent::Resume;
  }
  bool suspended() const { return suspended_; }

 private:
  bool suspended_ = false;
};

// Runs the program: the desktop window or the headless harness; returns the exit code.
int run(const LaunchOptions& opts);

}  // namespace app
