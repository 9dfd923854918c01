// Fonts that are there but broken, and font map entries that point outside the fonts folder.
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/fonts.h"
#include "engine/resources.h"

namespace fs = std::filesystem;

namespace {

class FontFallback : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = engine::resourceDir();
    // The process id keeps test runs going on at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("glimora-fonts-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "fonts");
    fs::copy_file(before_ / "fonts/Roboto-Regular.ttf", dir_ / "fonts/good.ttf",
                  fs::copy_options::overwrite_existing);
    std::ofstream(dir_ / "fonts/bad.ttf") << std::string(2048, 'x');
    // Good stands first, which makes good.ttf the fallback font of this map.
    std::ofstream(dir_ / "fonts/fonts.json")
        << R"({"Good": "good.ttf", "Bad": "bad.ttf", "Outside": "/etc/hostname", "Up": "../fonts/good.ttf"})";
    engine::setResourceDir(dir_);
  }
  void TearDown() override {
    engine::setResourceDir(before_);
    // Comes after the old folder is restored, so later lookups start from it, and before the files
    // of dir_ are deleted.
    engine::fonts::reset();
    fs::remove_all(dir_);
  }
  fs::path before_, dir_;
};

TEST_F(FontFallback, AFontFileThatDoesNotLoadFallsBackLikeAMissingOne) {
  const std::string bad = engine::fonts::fileFor("Bad");
  // The name lookup does not judge the contents: the broken file is still returned here, and open
  // is what falls back.
  EXPECT_EQ(fs::path(bad).filename(), "bad.ttf");
  TTF_Font* f = engine::fonts::open(bad, 20);
  ASSERT_NE(f, nullptr) << "text still shows, in the first font of the map";
  // A repeated open gives the same font, so the fallback is kept for this path and size.
  EXPECT_EQ(engine::fonts::open(bad, 20), f);
}

TEST_F(FontFallback, MapEntriesOutsideTheFontsFolderAreNotUsed) {
  for (const char* name : {"Outside", "Up"}) {
    const std::string file = engine::fonts::fileFor(name);
    EXPECT_EQ(fs::path(file), dir_ / "fonts/good.ttf") << name << " falls back to the first font";
  }
}

}  // namespace
