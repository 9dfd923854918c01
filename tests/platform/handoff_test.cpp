// Handing messages to the desktop: the encoding of addresses, the plain text of an HTML mail, and
// xdg-email started with an argument vector (a stand-in program records what it received).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/desktop_handoff.h"
#include "platform/programs.h"
#include "platform/recording.h"

namespace fs = std::filesystem;

namespace {

// In a URL a raw "&" would start a new parameter and a raw "#" would end the query, so both must
// arrive as %26 and %23 for the whole text to stay in the body.
TEST(Handoff, TheSmsAddressCarriesTheBodyAsData) {
  EXPECT_EQ(platform::smsUrl({.body = "Play & win? #1"}), "sms:?body=Play%20%26%20win%3F%20%231");
}

// A folder of stand-in programs put first on PATH for the test.
class StandIns : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test programs that run side by side out of each
    // other's folder.
    dir = fs::temp_directory_path() / ("glimora-standins-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Copied into a string before setenv runs, because setenv may invalidate the pointer that
    // getenv returned.
    oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(dir);
  }
  void program(const std::string& name, const std::string& body) {
    const auto p = dir / name;
    // The stream is a temporary that closes at the end of this statement, so the script is
    // completely written before it is made executable and run.
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(p, fs::perms::owner_all);
  }
  // The arguments a stand-in recorded, NUL-separated, once it has written them.
  std::vector<std::string> recorded(const std::string& file) {
    // The script creates the ".done" file after its output, so waiting for that file avoids
    // reading half a recording. The wait ends after 500 steps of 10 ms, about 5 s; then whatever
    // is there is read, and the caller's comparison fails instead of the test hanging.
    const auto path = dir / file;
    for (int i = 0; i < 500 && !fs::exists(dir / (file + ".done")); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::vector<std::string> args;
    std::string all = s.str(), one;
    for (char c : all) {
      // A NUL ends an argument instead of standing between two, so an empty argument is kept as an
      // empty string, and bytes after the last NUL are not returned.
      if (c == '\0') {
        args.push_back(one);
        one.clear();
      } else {
        one += c;
      }
    }
    return args;
  }
  fs::path dir;
  std::string oldPath;
};

// The subject and body hold what a shell or an option parser would act on: a leading dash, quotes,
// $(id), backquotes, a line break. They must arrive byte for byte, each as one argument.
TEST_F(StandIns, AwkwardMailTextReachesXdgEmailUnchanged) {
  program("xdg-email",
          "printf '%s\\0' \"$@\" > \"$(dirname \"$0\")/mail\"; touch \"$(dirname \"$0\")/mail.done\"");
  // Names a handler for mail, so that available("email") does not depend on what the machine has
  // installed.
  program("xdg-mime", "echo mail.desktop");
  platform::RecordingUrls urls;
  platform::DesktopHandoff handoff(urls);
  ASSERT_TRUE(handoff.available("email"));
  const std::string subject = "-s \"Help\" me; $(id) `id` 'x'";
  const std::string body = "-line one\nline \"two\" & <three> #4 Привет";
  const fs::path picture = dir / "my picture -x.jpg";
  // The empty recipient is dropped. The other one looks like an option, but it arrives behind
  // "mailto:" and with its "@" as %40, so it cannot be read as one.
  ASSERT_TRUE(handoff.email({.recipients = {"", "--help@example.com"},
                             .subject = subject,
                             .body = body,
                             .isHtml = false,
                             .attachment = picture}));
  EXPECT_EQ(recorded("mail"),
            (std::vector<std::string>{"--utf8", "--subject", subject, "--body", body, "--attach",
                                      picture.string(), "mailto:--help%40example.com"}));
}

// The link's text equals its address, so the address appears once in the plain text. Without
// recipients there is no "mailto:" argument at the end.
TEST_F(StandIns, AnHtmlBodyGoesAsPlainTextWithItsLinks) {
  program("xdg-email",
          "printf '%s\\0' \"$@\" > \"$(dirname \"$0\")/mail\"; touch \"$(dirname \"$0\")/mail.done\"");
  platform::RecordingUrls urls;
  platform::DesktopHandoff handoff(urls);
  ASSERT_TRUE(
      handoff.email({.subject = "Hi",
                     .body = R"(Look: <a href="https://go.example.com/g">https://go.example.com/g</a>)",
                     .isHtml = true}));
  EXPECT_EQ(recorded("mail"), (std::vector<std::string>{"--utf8", "--subject", "Hi", "--body",
                                                        "Look: https://go.example.com/g"}));
}

// One handoff object serves all the cases, so its answers must follow the programs present at the
// time of each call and not those found at the first.
TEST_F(StandIns, WhatIsAvailableFollowsTheProgramsAndHandlers) {
  platform::RecordingUrls urls;
  platform::DesktopHandoff handoff(urls);
  // PATH holds only the stand-ins from here on (their scripts use shell built-ins alone).
  setenv("PATH", dir.string().c_str(), 1);
  struct Case {
    const char* name;
    const char* mime;  // the body of xdg-mime, or nullptr for none
    bool xdgEmail;
    bool sms, email;
  };
  // A bare "echo" prints an empty line and exits with success, which must still count as no
  // handler. Texting does not need xdg-email, mail does.
  const Case cases[] = {
      {"handlers for both", "echo handler.desktop", true, true, true},
      {"no handler registered", "echo", true, false, false},
      {"xdg-mime fails", "exit 3", true, false, false},
      {"no xdg-email", "echo handler.desktop", false, true, false},
      {"no xdg-mime", nullptr, true, false, false},
  };
  program("xdg-open", "exit 0");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // program() only adds scripts, so those of the case before are removed first; removing a file
    // that is absent is no error here.
    fs::remove(dir / "xdg-mime");
    fs::remove(dir / "xdg-email");
    if (c.mime) program("xdg-mime", c.mime);
    if (c.xdgEmail) program("xdg-email", "exit 0");
    EXPECT_EQ(handoff.available("sms"), c.sms);
    EXPECT_EQ(handoff.available("email"), c.email);
  }
}

TEST(Programs, AProgramThatIsNotThereCannotBeStarted) {
  EXPECT_FALSE(platform::startProgram({"glimora-no-such-program-here"}));
  EXPECT_FALSE(platform::programOutput({"glimora-no-such-program-here"}));
  EXPECT_FALSE(platform::programOnPath("glimora-no-such-program-here"));
  EXPECT_FALSE(platform::programOnPath("../sh")) << "a name, never a path";
  // printf repeats its format for each remaining argument, giving "a b|" and then "$HOME|". The
  // space and the dollar sign survive because no shell reads the arguments.
  EXPECT_EQ(platform::programOutput({"printf", "%s|", "a b", "$HOME"}), "a b|$HOME|");
}

}  // namespace
