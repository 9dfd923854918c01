// The game binary, headless, driven by the scenario scripts beside this file: a fresh install
// plays the first eleven words, then with the score past the last word the completed screen
// opens and its restart leads back to word 1. Screenshots and dumps land in a scratch folder
// (or in GLIMORA_SCENARIO_OUT when set, to look at them).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/sqlite_box_store.h"
#include "store/t_db.h"
#include "texts/t_texts.h"

namespace glimora::testing {
namespace {

namespace fs = std::filesystem;

class HeadlessScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* dir = std::getenv("GLIMORA_SCENARIO_OUT")) {
      out = dir;
    } else {
      out = fs::temp_directory_path() / ("glimora-scenario-" + std::to_string(::getpid()));
      scratch = true;
    }
    fs::remove_all(out / "docs");
    fs::create_directories(out / "docs");
  }
  void TearDown() override {
    if (scratch) fs::remove_all(out);
  }

  // `how`: the environment and the options that say how the game draws (headless by default).
  int runScript(const std::string& script,
                const std::string& how = "SDL_VIDEODRIVER=dummy '" GLIMORA_BINARY "' --headless") {
    const std::string cmd = "cd '" + out.string() + "' && SDL_AUDIODRIVER=dummy " + how +
                            " --locale en --documents '" + (out / "docs").string() + "' --script '" +
                            GLIMORA_TEST_DIR "/screens/scenarios/" + script + "' 2>'" +
                            (out / (script + ".log")).string() + "'";
    return std::system(cmd.c_str());
  }
  std::vector<std::string> textsOf(const std::string& dump) {
    std::ifstream in(out / dump);
    std::vector<std::string> texts;
    if (!in) return texts;
    const auto dumped = nlohmann::json::parse(in, nullptr, false);
    if (dumped.is_discarded()) return texts;
    for (const auto& o : dumped["objects"])
      if (o.contains("text")) texts.push_back(o["text"]);
    return texts;
  }
  nlohmann::json dumped(const std::string& dump) {
    std::ifstream in(out / dump);
    return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  }
  bool shows(const std::string& dump, const std::string& text) {
    for (const auto& t : textsOf(dump))
      if (t.find(text) != std::string::npos) return true;
    return false;
  }

  fs::path out;
  bool scratch = false;
};

TEST_F(HeadlessScenarioTest, FirstElevenWordsThenTheCompletedScreenAndItsRestart) {
  ASSERT_EQ(runScript("first_eleven.txt"), 0);
  EXPECT_TRUE(shows("menu_start.json", "1"));
  EXPECT_TRUE(shows("win_level10.json", "BONUS LEVEL!"));
  EXPECT_TRUE(shows("menu_end.json", "12")) << "the badge after eleven words";
  for (const char* shot : {"main_menu.png", "tutorial_slide3.png", "win_level10.png"})
    EXPECT_GT(fs::file_size(out / shot), 1000u) << shot;

  {  // Past the last word, as if the whole category had been played.
    platform::SqliteBoxStore store(out / "docs" / "boxes.sqlite");
    Db progress(store.open("snd"));
    ASSERT_EQ(language, "en");
    ASSERT_EQ(progress.getScore("arcade"), 12);
    progress.updateScore("arcade", 300, true);
    progress.updateCompletedScore("arcade", 300, true);
  }
  ASSERT_EQ(runScript("completed.txt"), 0);
  EXPECT_TRUE(shows("completed.json", "CATEGORY COMPLETED!"));
  EXPECT_FALSE(shows("restarted.json", "CATEGORY COMPLETED!"));
  EXPECT_TRUE(shows("menu_restarted.json", "1"));
  EXPECT_FALSE(shows("menu_restarted.json", "12"));
  EXPECT_GT(fs::file_size(out / "completed.png"), 1000u);

  platform::SqliteBoxStore store(out / "docs" / "boxes.sqlite");
  Db progress(store.open("snd"));
  EXPECT_EQ(progress.getScore("arcade"), 1);
  EXPECT_EQ(progress.getCompletedScore("arcade"), 300);
}

// Every frame painted only where it changed shows, at each check of the scenario, what painting
// the whole screen shows: with the software renderer headless, and in a window drawn by OpenGL
// (the offscreen video driver has it through EGL; where it has not, the window falls back to the
// software renderer and the run still checks that).
TEST_F(HeadlessScenarioTest, PaintingOnlyWhatChangedLooksLikePaintingEverything) {
  struct Way {
    const char* name;
    std::string how;
  } const ways[] = {
      {"headless", "SDL_VIDEODRIVER=dummy '" GLIMORA_BINARY "' --headless --repaint changed"},
      {"letterboxed",
       "SDL_VIDEODRIVER=dummy '" GLIMORA_BINARY "' --headless --repaint changed --window 900x700"},
      // Mesa's OpenGL keeps memory to the end of the process: the leak check is not about ours.
      {"OpenGL window",
       "SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengl ASAN_OPTIONS=detect_leaks=0 '" GLIMORA_BINARY
       "' --repaint changed --window 490x870"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    fs::remove_all(out / "docs");
    fs::create_directories(out / "docs");
    EXPECT_EQ(runScript("repaint.txt", way.how), 0);
    std::ifstream log(out / "repaint.txt.log");
    for (std::string line; std::getline(log, line);)
      if (line.find("repaint.txt:") != std::string::npos) ADD_FAILURE() << line;
  }
}

TEST_F(HeadlessScenarioTest, SharingThroughEveryChannelShowsItsStatus) {
  ASSERT_EQ(runScript("sharing.txt"), 0);
  const auto twitter = dumped("twitter_open.json");
  ASSERT_TRUE(twitter.contains("composer"));
  EXPECT_EQ(twitter["composer"]["kind"], "twitter");
  EXPECT_EQ(twitter["composer"]["text"], "Guess my word! \"quoted\" & more");
  EXPECT_EQ(twitter["composer"]["urls"][0], "https://go.example.com/glimora-tw");
  const auto mail = dumped("email_open.json");
  ASSERT_TRUE(mail.contains("composer"));
  EXPECT_EQ(mail["composer"]["subject"], "Check it out!");
  EXPECT_EQ(mail["composer"]["text"], "<b>Help</b> me");
  EXPECT_FALSE(dumped("twitter_cancelled.json").contains("composer")) << "closed";

  const std::pair<const char*, const char*> statuses[] = {
      {"twitter_cancelled.json", "NO TWEET WAS SENT."}, {"twitter_missing.json", "TWITTER ISN'T SET UP"},
      {"sms_cancelled.json", "NO MESSAGE WAS SENT."},   {"sms_missing.json", "CAN'T SEND TEXT"},
      {"email_missing.json", "NO E-MAIL ACCOUNT"},      {"facebook_posted.json", "POSTED ON FACEBOOK!"},
      {"facebook_error.json", "SOMETHING WENT WRONG."},
  };
  for (const auto& [dump, text] : statuses) EXPECT_TRUE(shows(dump, text)) << dump << " should show " << text;
  EXPECT_GT(fs::file_size(out / "share_twitter_cancelled.png"), 1000u);
}

TEST_F(HeadlessScenarioTest, SwitchesToSwedishInTheSettingsAndPlaysTheStoredSwedishLevel) {
  {  // Level 3 stored for Swedish, nothing for English.
    platform::SqliteBoxStore store(out / "docs" / "boxes.sqlite");
    Db progress(store.open("snd"));
    const std::string before = language;
    language = "sv";
    progress.updateScore("arcade", 3, true);
    language = before;
  }
  ASSERT_EQ(runScript("settings_swedish.txt"), 0);
  EXPECT_TRUE(shows("settings_sv.json", "Inställningar"));
  EXPECT_TRUE(shows("menu_sv.json", "SPELA"));
  EXPECT_TRUE(shows("menu_sv.json", "3")) << "the Swedish level on the badge";
  EXPECT_TRUE(shows("win_sv.json", "NÄSTA ORD!")) << "the win overlay, in Swedish";
  std::string tiles;  // the letters on the board, one text each
  for (const auto& t : textsOf("win_sv.json"))
    if (t.size() <= 2) tiles += t;
  EXPECT_NE(tiles.find("BIL"), std::string::npos) << tiles;
  for (const char* shot : {"settings_en.png", "flags.png", "settings_sv.png", "win_sv.png"})
    EXPECT_GT(fs::file_size(out / shot), 1000u) << shot;

  std::ifstream prefs(out / "docs" / "s.cfg");
  std::string line;
  bool swedish = false;
  while (std::getline(prefs, line)) swedish |= line == "language=sv";
  EXPECT_TRUE(swedish);
  platform::SqliteBoxStore store(out / "docs" / "boxes.sqlite");
  Db progress(store.open("snd"));
  const std::string before = language;
  language = "sv";
  EXPECT_EQ(progress.getScore("arcade"), 4) << "the Swedish word was solved";
  language = "en";
  EXPECT_EQ(progress.getScore("arcade"), 1) << "English stays where it was";
  language = before;
}

TEST_F(HeadlessScenarioTest, ANotificationWithALinkAndCoinsRaisesTheRevealsThreeSecondsAfterOk) {
  ASSERT_EQ(runScript("push.txt"), 0);
  auto reveals = [&](const std::string& dump) {
    const nlohmann::json d = dumped(dump);
    for (const auto& o : d["objects"])
      if (o.value("name", "") == "hintLabelText" && o.contains("text") && o["text"].is_string()) {
        const std::string t = o["text"];
        if (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos) return t;
      }
    return std::string("none");  // the first counter is the reveals', the bombs' follows
  };
  EXPECT_TRUE(shows("push_alert.json", "Five free hints for you!"));
  const std::string before = reveals("push_before.json");
  EXPECT_EQ(reveals("push_2900ms.json"), before);
  EXPECT_EQ(reveals("push_3100ms.json"), std::to_string(std::stoi(before) + 5));
  EXPECT_GT(fs::file_size(out / "push_alert.png"), 1000u);
}

}  // namespace
}  // namespace glimora::testing
