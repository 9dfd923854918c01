// --set NAME=VALUE: build settings overridden for one run, and the launch values that are refused.
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

#include "shell/t_options.h"
#include "support/game_fixture.h"

namespace glimora::testing {
namespace {

class SettingOverridesTest : public GameFixture {
 protected:
  void TearDown() override {
    setSettingOverrides({});
    GameFixture::TearDown();
  }
};

TEST_F(SettingOverridesTest, KnownNamesOverrideAndBadLinesAreIgnored) {
  std::ostringstream console;
  auto previous = spdlog::default_logger();
  spdlog::set_default_logger(
      std::make_shared<spdlog::logger>("capture", std::make_shared<spdlog::sinks::ostream_sink_mt>(console)));
  const int taken = setSettingOverrides({
      "rateLink=https://rate.example.org/a?b=c&d=e",  // taken, "=" inside the value too
      "fbClientToken=SECRET-TOKEN",                   // taken, never printed
      "noSuchSetting=1",                              // unknown name
      "twitterUrl",                                   // no value
      "graphHost=http://127.0.0.1:1\nX-Evil: 1",      // control characters
      "=empty",                                       // no name
  });
  spdlog::set_default_logger(previous);
  EXPECT_EQ(taken, 2);
  const std::string log = console.str();
  EXPECT_EQ(log.find("SECRET-TOKEN"), std::string::npos) << log;
  EXPECT_NE(log.find("noSuchSetting"), std::string::npos) << "an ignored line is reported";
  EXPECT_EQ(log.find('\n' + std::string("X-Evil")), std::string::npos)
      << "a hostile value cannot start a console line";

  start();
  EXPECT_EQ(options().rateLink, "https://rate.example.org/a?b=c&d=e");
  EXPECT_EQ(options().fbClientToken, "SECRET-TOKEN");
  EXPECT_EQ(options().graphHost, "https://graph.facebook.com") << "the refused value left the build's own";
  EXPECT_EQ(options().twitterUrl, "https://go.example.com/glimora-tw");

  rating.available = false;
  tapOn(menu()->buttons.at("rate"));
  EXPECT_EQ(urls.opened, std::vector<std::string>{"https://rate.example.org/a?b=c&d=e"});
}

TEST_F(SettingOverridesTest, EverySettingNameCanBeSet) {
  std::vector<std::string> lines;
  for (const auto& name : settingNames()) lines.push_back(name + "=x-" + name);
  EXPECT_EQ(setSettingOverrides(lines), static_cast<int>(lines.size()));
  start();
  EXPECT_EQ(options().fbAppId, "x-fbAppId");
  EXPECT_EQ(options().graphVersion, "x-graphVersion");
  EXPECT_EQ(options().makerHomePage, "x-makerHomePage");
}

}  // namespace
}  // namespace glimora::testing
