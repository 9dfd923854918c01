// The preference file on a real disk when it is not what it should be: a link to a file elsewhere,
// a folder, a huge file, and the temporaries of writes that a kill cut off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/sdl_files.h"
#include "store/property.h"
#include "support/services_fixture.h"

namespace fs = std::filesystem;

namespace glimora {
namespace {

// Puts odd things where the preference file belongs and checks what PropertyBag makes of them. A
// bag reads the file when it is constructed, rewrites it if it holds more than the table taken
// from it, and saves on setProperty(). The last test concerns SdlFiles instead, which clears
// leftover temporaries when it is constructed, so every test prepares the disk first and
// constructs the object afterwards.
class PreferenceFileFaults : public ServicesFixture {
 protected:
  fs::path cfg() const { return documents / "s.cfg"; }
  // Binary mode, so the comparison sees the exact bytes on disk.
  static std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(PreferenceFileFaults, ALinkIsNeitherReadNorFollowedWhenSaving) {
  // Lies outside the documents folder; the process id keeps test runs at the same time apart.
  const fs::path elsewhere = documents.parent_path() / ("elsewhere-" + std::to_string(::getpid()) + ".txt");
  std::ofstream(elsewhere) << "secret=1\nlanguage=de\n";
  fs::create_symlink(elsewhere, cfg());
  PropertyBag bag(*files);
  EXPECT_TRUE(bag.table().empty()) << "the linked file's lines are not taken";
  ASSERT_TRUE(bag.setProperty("sound", true));
  EXPECT_FALSE(fs::is_symlink(cfg())) << "the save replaces the link by a plain file";
  EXPECT_EQ(readAll(cfg()), "sound=true\n");
  EXPECT_EQ(readAll(elsewhere), "secret=1\nlanguage=de\n") << "the file elsewhere is untouched";
  fs::remove(elsewhere);
}

TEST_F(PreferenceFileFaults, AFolderInItsPlaceIsNotRead) {
  // The inner folder makes it non-empty, so neither a plain remove nor a rename can put a file in
  // its place.
  fs::create_directories(cfg() / "inside");
  PropertyBag bag(*files);
  EXPECT_TRUE(bag.table().empty());
  EXPECT_EQ(bag.getText("language"), std::nullopt);
}

TEST_F(PreferenceFileFaults, AHugeFileIsReadUpToOneMegabyteAndRewrittenSmall) {
  {
    std::ofstream out(cfg(), std::ios::binary);
    out << "language=sv\n";
    const std::string filler = "junk=" + std::string(200, 'x') + "\n";
    // Every filler line sets the same key, so three times the limit on disk still gives a table of
    // two entries, about 12 + 206 bytes, well under the 1000 checked below.
    for (size_t written = 0; written < 3 * PropertyBag::kMaxFileBytes; written += filler.size())
      out << filler;
    out << "late=never read\n";
  }
  PropertyBag bag(*files);
  EXPECT_EQ(bag.getText("language"), "sv");
  EXPECT_EQ(bag.getText("late"), std::nullopt) << "nothing past the first megabyte";
  EXPECT_LT(fs::file_size(cfg()), 1000u) << "the file now holds just the table";
}

TEST_F(PreferenceFileFaults, AFileThatHoldsTheTableIsNotWrittenAgain) {
  std::ofstream(cfg()) << "language=de\nsound=false\n";
  const auto before = fs::last_write_time(cfg());
  // Moves the time back an hour, so a rewrite would show even where file times are coarse.
  fs::last_write_time(cfg(), before - std::chrono::hours(1));
  // Reads the time back because the file system may round what was set.
  const auto old = fs::last_write_time(cfg());
  PropertyBag bag(*files);
  EXPECT_EQ(bag.getText("language"), "de");
  EXPECT_EQ(fs::last_write_time(cfg()), old) << "no rewrite at start";
  std::ofstream(cfg()) << "language=de\nnoise without equals\n";
  PropertyBag again(*files);
  EXPECT_EQ(readAll(cfg()), "language=de\n") << "a file with lines that set nothing is tidied";
}

TEST_F(PreferenceFileFaults, TemporariesOfKilledWritersAreRemovedAtStart) {
  // A process id that cannot be running (above the kernel's limit), our own (a writer that runs).
  const std::string dead = ".s.cfg.tmp-2147483646-0",
                    alive = ".s.cfg.tmp-" + std::to_string(::getpid()) + "-7";
  // Near misses that must stay: a process id that is no number, a name without the leading dot,
  // and extra text after the counter. A looser match would delete files that are not leftovers.
  const std::string others[] = {".s.cfg.tmp-x-1", "notes.tmp-1-1", ".s.cfg.tmp-2147483646-0-extra"};
  for (const auto& name : {dead, alive}) std::ofstream(documents / name) << "half";
  for (const auto& name : others) std::ofstream(documents / name) << "keep";
  platform::SdlFiles startAgain(documents);
  EXPECT_FALSE(fs::exists(documents / dead));
  EXPECT_TRUE(fs::exists(documents / alive));
  for (const auto& name : others) EXPECT_TRUE(fs::exists(documents / name)) << name;
}

}  // namespace
}  // namespace glimora
