// --set NAME=VALUE in the launch arguments: build settings overridden for one run, and the launch
// values that are refused.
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
  // Starts the game with these launch arguments; returns what the console said meanwhile.
  std::string startWith(std::vector<std::string> args) {
    device.args = std::move(args);
    device.args.insert(device.args.begin(), "glimora");
    std::ostringstream console;
    auto previous = spdlog::default_logger();
    spdlog::set_default_logger(std::make_shared<spdlog::logger>(
        "capture", std::make_shared<spdlog::sinks::ostream_sink_mt>(console)));
    start();
    spdlog::set_default_logger(previous);
    return console.str();
  }
};

TEST_F(SettingOverridesTest, KnownNamesOverrideAndBadValuesLeaveTheBuildsOwn) {
  const std::string log = startWith({
      "--set", "rateLink=https://rate.example.org/a?b=c&d=e",  // "=" inside the value too
      "--set=fbClientToken=SECRET-TOKEN",                      // never printed
      "--set", "noSuchSetting=1",                              // unknown name
      "--set", "twitterUrl",                                   // no value
      "--set", "graphHost=http://127.0.0.1:1\nX-Evil: 1",      // control characters
      "--set", "fbAppId=../../me",                             // an id that would change a path
      "--set", "makerHomePage=javascript:alert(1)",            // not http(s)
      "--set", "makerName=Tiny Games",                         // a name may hold spaces
  });
  EXPECT_EQ(options().rateLink, "https://rate.example.org/a?b=c&d=e");
  EXPECT_EQ(options().fbClientToken, "SECRET-TOKEN");
  EXPECT_EQ(options().makerName, "Tiny Games");
  EXPECT_EQ(options().graphHost, "https://graph.facebook.com");
  EXPECT_EQ(options().fbAppId, "100000000000001");
  EXPECT_EQ(options().makerHomePage, "https://www.example.com");
  EXPECT_EQ(options().twitterUrl, "https://go.example.com/glimora-tw");
  EXPECT_EQ(log.find("SECRET-TOKEN"), std::string::npos) << log;
  EXPECT_NE(log.find("noSuchSetting"), std::string::npos) << "an ignored value is reported";
  EXPECT_EQ(log.find("\nX-Evil"), std::string::npos) << "a hostile value cannot start a console line";

  rating.available = false;
  tapOn(menu()->buttons.at("rate"));
  EXPECT_EQ(urls.opened, std::vector<std::string>{"https://rate.example.org/a?b=c&d=e"});
}

TEST_F(SettingOverridesTest, EverySettingCanBeSet) {
  std::vector<std::string> args;
  for (const auto& name : settingNames()) {
    args.push_back("--set");
    args.push_back(name + "=https://x.example.org/" + name);
  }
  startWith(args);
  EXPECT_EQ(options().moreAppsLink, "https://x.example.org/moreAppsLink");
  EXPECT_EQ(options().makerName, "https://x.example.org/makerName");
  EXPECT_EQ(options().feedBaseUrl, "https://x.example.org/feedBaseUrl/");
  EXPECT_EQ(options().fbAppId, "100000000000001") << "an id is no address";
}

}  // namespace
}  // namespace glimora::testing
