/*
 * Checks the scripted, windowless way of running the game, from the outside and from within. Some
 * tests start the built program through the shell in a scratch folder and judge its exit status
 * and the files it leaves; the flag test calls the parser directly. The Script tests feed command
 * lines to a runner inside the test process and look at the fixture's runtime for the effect. The
 * last test steps the tracker that pairs suspend with resume.
 */
#include "app/harness.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/script.h"
#include "engine/animation.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder per test, removed afterwards.
class Scratch {
 public:
  Scratch()
      : dir_(fs::temp_directory_path() /
             ("glimora-harness-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    // The folder name ends in the test's name, which keeps tests apart. A folder of that name left
    // by an interrupted run is emptied first, so old output cannot satisfy a check.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Scratch() {
    std::error_code ec;
    // The overload with an error code does not throw when removal fails; an exception leaving a
    // destructor would end the test program.
    fs::remove_all(dir_, ec);
  }
  fs::path operator/(const std::string& name) const { return dir_ / name; }
  // The temporary stream closes at the end of the statement, so the text is on disk before a child
  // process opens the file.
  void write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
  // A file that cannot be opened reads as an empty string, which the callers' checks on the
  // content then report.
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  fs::path dir_;
};

// Runs the demo to its end and returns its exit status. The arguments pass through the shell, so
// callers can append redirections such as 2> and < to them. Documents go below the scratch folder
// and vanish with it.
int runGame(const Scratch& s, const std::string& args) {
  const std::string cmd =
      std::string(GLIMORA_BINARY) + " --headless --demo --documents " + (s / "docs").string() + " " + args;
  const int status = std::system(cmd.c_str());
  // system() returns a wait status, not the exit code, hence the unpacking; -1 stands for a
  // command that did not exit normally.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Harness, ScriptOfTheDemoProducesAScreenshotAndADump) {
  Scratch s;
  s.write("play.txt",
          "# the demo: tap the button once\n"
          "wait 1000\n"
          "tap 160 260\n"
          "wait 700\n"
          "shot " +
              (s / "demo.png").string() +
              "\n"
              "dump " +
              (s / "demo.json").string() + "\n");
  // Standard error goes to a file in the scratch folder, and its content is read only for the
  // message of a failed assertion.
  ASSERT_EQ(runGame(s, "--script " + (s / "play.txt").string() + " --epoch 1700000000 2>" +
                           (s / "err.txt").string()),
            0)
      << s.read("err.txt");

  SDL_Surface* shot = IMG_Load((s / "demo.png").string().c_str());
  ASSERT_NE(shot, nullptr);
  // The picture is measured in device pixels: two per content unit of the 320 x 568 stage.
  EXPECT_EQ(shot->w, 640);
  EXPECT_EQ(shot->h, 1136);
  SDL_FreeSurface(shot);

  const auto dump = nlohmann::json::parse(s.read("demo.json"));
  // A tap costs two frames of 1000/60 ms, so the clock at the dump is 1000 + 33.3 + 700 = 1733.3
  // ms. The tolerance of 1 ms is far below one frame, so a frame too many or too few fails.
  EXPECT_NEAR(dump["time"].get<double>(), 1000 + 2 * 1000.0 / 60 + 700, 1.0);
  bool counted = false, touchableButton = false;
  for (const auto& o : dump["objects"]) {
    for (const char* field : {"kind", "x", "y", "w", "h", "alpha", "touchable"})
      ASSERT_TRUE(o.contains(field)) << o;
    // Text and name are read with a default, since they are not among the fields required of each
    // object above; a missing one just doesn't match.
    if (o.value("text", "") == "taps: 1") counted = true;
    if (o.value("name", "") == "button Tap me" && o["touchable"] == true) touchableButton = true;
  }
  EXPECT_TRUE(counted) << "the tap reached the button";
  EXPECT_TRUE(touchableButton);
}

TEST(Harness, ScriptErrorNamesTheLineAndFails) {
  Scratch s;
  s.write("bad.txt", "wait 10\n\n# fine so far\njump 3 4\nwait 10\n");
  EXPECT_NE(runGame(s, "--script " + (s / "bad.txt").string() + " 2>" + (s / "err.txt").string()), 0);
  const std::string err = s.read("err.txt");
  EXPECT_NE(err.find("bad.txt:4:"), std::string::npos) << err;
  EXPECT_NE(err.find("jump"), std::string::npos) << err;
}

TEST(Harness, InteractiveScriptAnswersEveryLineWithOneLine) {
  Scratch s;
  s.write("in.txt", "wait 100\ndump -\ntap one two\nquit\nwait 100\n");
  ASSERT_EQ(
      runGame(s, "--script - <" + (s / "in.txt").string() + " >" + (s / "out.txt").string() + " 2>/dev/null"),
      0);
  std::istringstream out(s.read("out.txt"));
  std::string l1, l2, l3, l4, rest;
  std::getline(out, l1);
  std::getline(out, l2);
  std::getline(out, l3);
  std::getline(out, l4);
  std::getline(out, rest);
  EXPECT_EQ(l1, "ok");
  EXPECT_NO_THROW(EXPECT_TRUE(nlohmann::json::parse(l2).contains("objects")));
  // rfind with start position 0 can match only at the beginning, so this is a prefix test; the
  // rest of the message is left open.
  EXPECT_EQ(l3.rfind("error: line 3:", 0), 0u) << l3;
  EXPECT_EQ(l4, "ok");
  EXPECT_TRUE(rest.empty()) << "nothing runs after quit";
}

TEST(Harness, LaunchFlagsAreParsedAndChecked) {
  const char* good[] = {"glimora",    "--headless", "--platform", "android",     "--device-pixels",
                        "768x1024",   "--locale",   "de_DE",      "--simulator", "--epoch",
                        "1700000000", "--window",   "320x568",    "--repaint",   "whole"};
  int code = -1;
  auto o = app::parseLaunchOptions(static_cast<int>(std::size(good)), const_cast<char**>(good), code);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->platform, "android");
  EXPECT_EQ(o->devicePixelsW, 768);
  EXPECT_EQ(o->devicePixelsH, 1024);
  EXPECT_EQ(o->locale, "de_DE");
  EXPECT_TRUE(o->simulator);
  ASSERT_TRUE(o->epoch);
  EXPECT_EQ(*o->epoch, 1700000000);
  EXPECT_EQ(o->windowW, 320);
  EXPECT_EQ(o->repaint, "whole");
  // The arguments are kept whole, program name and flags included: all 15 entries here, not just
  // what the parser didn't recognise.
  EXPECT_EQ(o->args.size(), std::size(good));

  const char* sets[] = {"glimora", "--set", "rateLink=https://rate.example.org/a", "--set",
                        "graphHost=http://127.0.0.1:9"};
  o = app::parseLaunchOptions(static_cast<int>(std::size(sets)), const_cast<char**>(sets), code);
  ASSERT_TRUE(o) << "--set is taken (the game reads it from the launch arguments)";
  EXPECT_EQ(o->args.size(), std::size(sets));

  // Each set breaks one rule: an unknown name, a size lacking its second number, a zero or too
  // large side, an epoch that reads as a floating-point number but is no usable time, an empty
  // folder, an unknown flag. Refusal means an empty result and a non-zero exit code.
  for (auto bad : {std::vector<const char*>{"glimora", "--platform", "windows"},
                   std::vector<const char*>{"glimora", "--device-pixels", "640"},
                   std::vector<const char*>{"glimora", "--window", "0x10"},
                   std::vector<const char*>{"glimora", "--window", "50000x50000"},
                   std::vector<const char*>{"glimora", "--device-pixels", "16385x100"},
                   std::vector<const char*>{"glimora", "--epoch", "nan"},
                   std::vector<const char*>{"glimora", "--epoch", "inf"},
                   std::vector<const char*>{"glimora", "--epoch", "1e300"},
                   std::vector<const char*>{"glimora", "--documents", ""},
                   std::vector<const char*>{"glimora", "--repaint", "sometimes"},
                   std::vector<const char*>{"glimora", "--nonsense"}}) {
    // Whatever the parser prints about a refused flag is captured and dropped, to keep it out of
    // the test log.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(app::parseLaunchOptions(static_cast<int>(bad.size()), const_cast<char**>(bad.data()), code))
        << bad[1];
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_NE(code, 0);
  }
}

// In-process: the command table, as a game test would use it.
class Script : public EngineFixture {};

TEST_F(Script, CommandsCheckTheirArguments) {
  app::ScriptRunner run;
  // One runner takes the lines in order, so state carries over from line to line, as from down to
  // move and up. The longest wait accepted here is a day, 24 x 60 x 60 x 1000 ms. /dev/full can be
  // opened but fails on writing, so a dump there is refused only if the write itself is checked.
  // Blank and comment lines count as success.
  struct Case {
    const char* line;
    bool ok;
  } cases[] = {{"tap 10 20", true},
               {"tap 10", false},
               {"tap 10 20 30", false},
               {"tap x 20", false},
               {"down 1.5 2", true},
               {"move 3 4", true},
               {"up 3 4", true},
               {"cancel", true},
               {"wait 0", true},
               {"wait -1", false},
               {"wait 86400000", true},
               {"wait 1e12", false},
               {"wait nan", false},
               {"shot /dev/full", false},
               {"dump /dev/full", false},
               {"wait soon", false},
               {"key Escape", true},
               {"key", false},
               {"type hello world", true},
               {"type", false},
               {"text é", true},
               {"text", false},
               {"screen", false},
               {"screen out.png", false},  // no window in this runner
               {"check-repaint", false},   // nor one to check
               {"check-repaint a.png b.png", false},
               {"mask m.png", false},
               {"mask m.png no_such_object", false},
               {"suspend", true},
               {"resume now", false},
               {"shot", false},
               {"dump", false},
               {"   # only a comment", true},
               {"", true},
               {"frames 100", true},
               {"frames 16.7", true},
               {"frames 5", false},
               {"frames 2000", false},
               {"frames", false},
               {"fly 1 2", false},
               {"quit now", false}};
  for (const auto& c : cases) {
    const auto r = run.execute(c.line);
    EXPECT_EQ(r.status == app::ScriptRunner::Status::Ok, c.ok) << c.line << " -> " << r.text;
  }
  // Quit has a status of its own, neither Ok nor an error, so it cannot stand in the table.
  EXPECT_EQ(run.execute("quit").status, app::ScriptRunner::Status::Quit);
}

// Longer frames for a wait draw fewer of them and leave the game's clock, and what it ran, where
// 60 frames a second would.
TEST_F(Script, LongerFramesOfAWaitEndAtTheSameTime) {
  app::ScriptRunner run;
  auto box = engine::Rect::create(10, 10);
  stage()->insert(box);
  for (const char* frames : {"frames 16.7", "frames 250"}) {
    SCOPED_TRACE(frames);
    // Both passes share the box; without this reset the second would start at 100, where the first
    // left it, and its tween would prove nothing.
    box->x = 0;
    bool fired = false;
    // With 250 ms frames the delay of 900 ms ends between the frames at 750 and 1000, so it must
    // still fire by the last one. The tween lasts exactly as long as the wait and has to arrive in
    // full.
    engine::performWithDelay(900, [&] { fired = true; });
    engine::tweenTo(box, {.time = 1000, .x = 100.0f});
    run.execute(frames);
    const double start = rt().now();
    const int drawn = rt().framesDrawn();
    ASSERT_EQ(run.execute("wait 1000").status, app::ScriptRunner::Status::Ok);
    EXPECT_DOUBLE_EQ(rt().now(), start + 1000);
    EXPECT_TRUE(fired);
    EXPECT_FLOAT_EQ(box->x, 100.0f);
    // The counter runs on across both passes, hence the difference. 1000 / 250 gives 4 frames;
    // 1000 / 16.7 is 59.9, so 60 are drawn, though the clock must stop at exactly 1000.
    EXPECT_EQ(rt().framesDrawn() - drawn, std::string(frames) == "frames 250" ? 4 : 60);
  }
}

TEST_F(Script, TypeSendsAKeyPressAndTheTextOfEachCharacter) {
  std::vector<std::pair<std::string, std::string>> keys;
  rt().addKeyHandler([&](const engine::KeyEvent& k) {
    keys.emplace_back(k.key, k.text);
    return true;
  });
  app::ScriptRunner run;
  run.execute("type aø b");
  // Four characters give eight events, the key press before its text. The press names an ASCII
  // letter in upper case and the blank as "Space", while ø keeps its own form; the text is the
  // character as typed.
  const std::vector<std::pair<std::string, std::string>> want = {
      {"A", ""}, {"", "a"}, {"ø", ""}, {"", "ø"}, {"Space", ""}, {"", " "}, {"B", ""}, {"", "b"}};
  EXPECT_EQ(keys, want);
  // `text` is the text alone (a dead key, compose); `key` the key press alone.
  keys.clear();
  run.execute("text é");
  run.execute("key A");
  EXPECT_EQ(keys, (std::vector<std::pair<std::string, std::string>>{{"", "é"}, {"A", ""}}));
}

TEST_F(Script, SuspendAndResumeReachTheSystemEvents) {
  std::vector<platform::SystemEvent> events;
  app::ScriptRunner run;
  // The runner hands both commands to this callback, and the test sees only what arrives there.
  run.systemEvent = [&](platform::SystemEvent e) { events.push_back(e); };
  run.execute("suspend");
  run.execute("resume");
  EXPECT_EQ(events, (std::vector<platform::SystemEvent>{platform::SystemEvent::Suspend,
                                                        platform::SystemEvent::Resume}));
}

TEST_F(Script, DumpToStandardOutputInAScriptFile) {
  auto marker = engine::Group::create();
  marker->name = "marker";
  rt().stage()->insert(marker);
  std::istringstream script("wait 10\ndump -\n");
  std::ostringstream out, err;
  app::ScriptRunner run;
  EXPECT_EQ(run.runFile(script, "s.txt", err, &out), 0) << err.str();
  const std::string text = out.str();
  ASSERT_FALSE(text.empty());
  // The first line feed being the last character proves a single line: the dump goes to the stream
  // given to runFile, and the wait before it adds no "ok" there, unlike in the interactive mode.
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line of JSON";
  const auto dump = nlohmann::json::parse(text);
  EXPECT_EQ(dump["objects"][0]["name"], "marker");
}

TEST(SuspendTracker, ResumesOnlyWhatWasSuspended) {
  using platform::SystemEvent;
  // Each step may yield an event or nothing. For Back, Back, Front, Front the first Back gives
  // Suspend, the second nothing, the first Front gives Resume and the second nothing; a Front with
  // no Back before it stays silent.
  enum Step { Back, Front };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<SystemEvent> fired;
  } cases[] = {
      {"minimise, restore", {Back, Front}, {SystemEvent::Suspend, SystemEvent::Resume}},
      {"restore from maximised", {Front}, {}},
      {"minimise reported twice", {Back, Back, Front, Front}, {SystemEvent::Suspend, SystemEvent::Resume}},
      {"twice in the background",
       {Back, Front, Back, Front},
       {SystemEvent::Suspend, SystemEvent::Resume, SystemEvent::Suspend, SystemEvent::Resume}},
  };
  for (const auto& c : cases) {
    // A fresh tracker per case, so that a suspension cannot leak into the next one.
    app::SuspendTracker tracker;
    std::vector<SystemEvent> fired;
    for (Step s : c.steps) {
      auto e = s == Back ? tracker.toBackground() : tracker.toForeground();
      if (e) fired.push_back(*e);
    }
    EXPECT_EQ(fired, c.fired) << c.what;
  }
}

}  // namespace
