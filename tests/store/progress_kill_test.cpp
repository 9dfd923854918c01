// Progress is never lost: a child process plays on the real SQLite box store and preference file,
// acknowledges every change through a pipe and is killed with SIGKILL right after the last one.
// Everything it acknowledged must be there when the store is opened again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/sdl_files.h"
#include "platform/sqlite_box_store.h"
#include "shell/options.h"
#include "store/property.h"
#include "store/t_db.h"
#include "texts/t_texts.h"

namespace glimora {
namespace {

namespace fs = std::filesystem;

struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("glimora-kill-" + std::to_string(::getpid()));
  Scratch() { fs::create_directories(dir); }
  ~Scratch() { fs::remove_all(dir); }
};

// Runs in the child: every step ends with one acknowledgement byte once its call returned.
[[noreturn]] void playAndWaitForTheKill(const fs::path& documents, int ack) {
  platform::SdlFiles files(documents);
  platform::SqliteBoxStore boxes(documents / "boxes.sqlite");
  platform::services().files = &files;
  platform::services().boxes = &boxes;
  options().hintStartValues = {{"bomb", 2}, {"reveal", 3}};
  options().standardCoins = 100;
  auto acknowledge = [&] {
    char c = 'k';
    if (::write(ack, &c, 1) != 1) ::_exit(3);
  };
  propertyBag = property::init(&files);
  language = "en";
  Db& store = loadDb();
  store.track = [](const std::string&, const std::string&) {};
  store.changeBombs(4, true), acknowledge();
  store.changeReveals(-1, true), acknowledge();
  store.updateScore("arcade", 17), acknowledge();
  store.updateCompletedScore("arcade", 18), acknowledge();
  store.unlock("first_play"), acknowledge();
  store.unlock("zoomed_arcade"), acknowledge();
  store.lock("zoomed_arcade"), acknowledge();
  language = "de";
  store.updateScore("arcade", 5), acknowledge();
  propertyBag->setProperty("sound", false), acknowledge();
  propertyBag->setProperty("language", std::string("de")), acknowledge();
  for (int i = 0;; ++i) store.changeCoins(i % 2 ? 1 : -1);  // busy writing when the kill arrives
}

TEST(ProgressKill, EveryAcknowledgedChangeSurvivesSigkill) {
  Scratch scratch;
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    playAndWaitForTheKill(scratch.dir, pipeFds[1]);
  }
  ::close(pipeFds[1]);
  int acks = 0;
  char c;
  while (acks < 10 && ::read(pipeFds[0], &c, 1) == 1) ++acks;
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(pipeFds[0]);
  ASSERT_EQ(acks, 10);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  platform::SdlFiles files(scratch.dir);
  platform::SqliteBoxStore boxes(scratch.dir / "boxes.sqlite");
  auto box = boxes.open("snd");
  ASSERT_TRUE(box);
  Db store(box);
  std::vector<std::string> events;
  store.track = [&](const std::string& name, const std::string&) { events.push_back(name); };
  const std::string savedLanguage = language;
  language = "en";
  EXPECT_EQ(store.getBombs(), 6);
  EXPECT_EQ(store.getReveals(), 2);
  EXPECT_EQ(store.getScore("arcade"), 17);
  EXPECT_EQ(store.getCompletedScore("arcade"), 18);
  EXPECT_TRUE(store.isUnlocked("first_play"));
  EXPECT_FALSE(store.isUnlocked("zoomed_arcade"));
  EXPECT_GE(store.getCoins(), 99);
  EXPECT_LE(store.getCoins(), 100);
  language = "de";
  EXPECT_EQ(store.getScore("arcade"), 5);
  language = savedLanguage;
  EXPECT_TRUE(events.empty()) << "a record was cut by the kill: " << events.front();

  PropertyBag prefs(files);
  EXPECT_EQ(prefs.getBool("sound"), false);
  EXPECT_EQ(prefs.getText("language"), "de");
}

}  // namespace
}  // namespace glimora
