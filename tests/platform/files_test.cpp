/*
 * Checks the file layer on a real folder: whole-file writes, appends, line reading, removal and
 * how the folders are resolved. The central rule is that a write either replaces its target
 * completely or leaves the folder as it was, which is tested by comparing recursive listings.
 * Failures are provoked for real, with a file size limit or a folder standing in the way. That
 * limit and the environment variables act on the whole process, so they are held only around the
 * calls that need them.
 */
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <fstream>
#include <set>
#include <string>

#include "platform/sdl_files.h"
#include "support/services_fixture.h"

namespace fs = std::filesystem;
using platform::Dir;

namespace {

// Gives files and folders at any depth, relative to dir. A set makes the order of the directory
// walk irrelevant, so two listings compare with == and a stray temporary file shows up as an extra
// name.
std::set<std::string> listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    names.insert(fs::relative(e.path(), dir).string());
  return names;
}

// Caps the size of any file this process writes, so a write fails midway with EFBIG, as on a full
// disk. Restored when the test ends.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // Going over the limit raises SIGXFSZ, which by default kills the process. Ignoring it lets
    // the write return an error that the code under test can handle.
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit cap = old_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without special rights.
    cap.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &cap);
  }
  ~FileSizeCap() {
    // The limit is lifted before the signal handler returns, so no write can meet the cap with the
    // default handler back in place.
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

}  // namespace

using FilesTest = ServicesFixture;

TEST_F(FilesTest, WriteWholeReplacesContentAndLeavesOnlyTheTarget) {
  ASSERT_TRUE(files->writeWhole("s.cfg", "old"));
  ASSERT_TRUE(files->writeWhole("s.cfg", "new content\n"));
  EXPECT_EQ(files->readWhole("s.cfg", Dir::Documents), "new content\n");
  ASSERT_TRUE(files->writeWhole("feeds/ma.cfg", "x"));  // missing folders are made
  EXPECT_EQ(files->readWhole("feeds/ma.cfg", Dir::Documents), "x");
  // The exact listing catches leftovers of the replacing writes as well. boxes.sqlite and tmp
  // belong to the set-up, not to these writes.
  EXPECT_EQ(listing(documents),
            (std::set<std::string>{"boxes.sqlite", "s.cfg", "feeds", "feeds/ma.cfg", "tmp"}));
}

TEST_F(FilesTest, FailedWriteKeepsTheOldContentAndLeavesNoTemporaryFile) {
  // Sixteen times the 16 KiB cap used below, so the write begins normally and fails only after
  // part of the data is out.
  const std::string big(256 * 1024, 'n');
  struct Case {
    const char* what;
    std::function<void()> prepare;  // sets up the old state of "target"
    bool capFileSize;
  };
  const Case cases[] = {
      {"write fails midway (file size limit)", [&] { ASSERT_TRUE(files->writeWhole("target", "old")); },
       true},
      {"rename fails (a folder is in the way)",
       [&] {
         // A file cannot be renamed over a folder, so this case fails at the last step, when the
         // new content has already been written. The file inside shows that the folder's content
         // survives too.
         fs::create_directories(documents / "target");
         ASSERT_TRUE(files->writeWhole("target/keep", "old"));
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // The target is a file in one case and a folder in the other, so the previous one is cleared
    // away first.
    fs::remove_all(documents / "target", ec);
    c.prepare();
    const auto before = listing(documents);
    bool written;
    {
      // The optional builds the cap only for the case that asks for it, and the scope lifts it
      // before the checks, so it bears on this one write alone.
      std::optional<FileSizeCap> cap;
      if (c.capFileSize) cap.emplace(16 * 1024);
      written = files->writeWhole("target", big);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(listing(documents), before);
    if (c.capFileSize) {
      EXPECT_EQ(files->readWhole("target", Dir::Documents), "old");
    }
  }
}

TEST_F(FilesTest, ReadLinesDropsLineEnds) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // Only "\n" or "\r\n" at the end of a line is dropped; a "\r" inside a line stays. A final line
  // end adds no empty line, yet a lone "\n" is one empty line and an empty file has none.
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"key=va\rlue\r\n", {"key=va\rlue"}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(files->writeWhole("lines.txt", c.text));
    EXPECT_EQ(files->readLines("lines.txt", Dir::Documents), c.lines) << '"' << c.text << '"';
  }
}

TEST_F(FilesTest, AppendRemoveAndMissingFiles) {
  // A missing file gives no value at all, which lets a caller tell it from an empty file, whose
  // lines are an empty list.
  EXPECT_FALSE(files->readWhole("log.txt", Dir::Documents));
  EXPECT_FALSE(files->readLines("log.txt", Dir::Documents));
  EXPECT_FALSE(files->exists("log.txt", Dir::Documents));
  EXPECT_FALSE(files->remove("log.txt"));

  ASSERT_TRUE(files->append("log.txt", "one\n"));
  ASSERT_TRUE(files->append("log.txt", "two\n"));
  EXPECT_EQ(files->readLines("log.txt", Dir::Documents), (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(files->exists("log.txt", Dir::Documents));
  EXPECT_FALSE(files->exists("log.txt", Dir::Temporary));
  EXPECT_TRUE(files->remove("log.txt"));
  EXPECT_FALSE(files->exists("log.txt", Dir::Documents));
  // A folder is not a file.
  EXPECT_FALSE(files->exists("tmp", Dir::Documents));
  EXPECT_FALSE(files->readWhole("tmp", Dir::Documents));
}

TEST_F(FilesTest, NamesThatLeaveTheFolderAreNeitherWrittenNorDeleted) {
  // A name built from feed data must not reach a file beside the documents folder.
  const fs::path outside = documents.parent_path() / (documents.filename().string() + "-victim.txt");
  std::ofstream(outside) << "keep";
  const std::string escape = "../" + outside.filename().string();
  // The names climb directly, are absolute, climb out from inside a subfolder, or are empty.
  // Looking for ".." at the start would therefore not be enough.
  for (const std::string& name :
       {escape, outside.string(), std::string("t_moreapps/../../x.png"), std::string()}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(files->writeWhole(name, "overwritten"));
    EXPECT_FALSE(files->append(name, "more"));
    EXPECT_FALSE(files->remove(name));
  }
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_EQ(files->readWhole(escape, Dir::Documents), "keep") << "reading stays possible";
  fs::remove(outside);
  // This is where t_moreapps/../../x.png leads: one step up cancels the subfolder and the second
  // leaves documents.
  EXPECT_FALSE(fs::exists(documents.parent_path() / "x.png"));
  // Subfolders and names with dots are fine.
  EXPECT_TRUE(files->writeWhole("t_moreapps/..t31.png", "icon"));
  EXPECT_TRUE(files->remove("t_moreapps/..t31.png"));
}

TEST_F(FilesTest, FoldersComeFromTheRootAndTheDocumentsFolder) {
  EXPECT_EQ(files->dir(Dir::Documents), documents);
  EXPECT_EQ(files->dir(Dir::Temporary), documents / "tmp");
  EXPECT_TRUE(fs::is_directory(files->dir(Dir::Temporary)));
  // The game's own resources are found from the build.
  EXPECT_TRUE(fs::is_directory(files->dir(Dir::Resource) / "fonts"));

  setenv("GLIMORA_ROOT", documents.c_str(), 1);
  platform::SdlFiles moved(documents / "docs");
  // Unset before the checks: the root is taken while the object is being built, and `moved` goes
  // on answering with the folders below it.
  unsetenv("GLIMORA_ROOT");
  EXPECT_EQ(moved.dir(Dir::Resource), documents / "assets");
  EXPECT_EQ(moved.dir(Dir::Data), documents / "data");
  EXPECT_TRUE(fs::is_directory(documents / "docs" / "tmp"));
  // path() only joins the names; neither the image nor the assets folder exists here.
  EXPECT_EQ(moved.path("images/a.png", Dir::Resource), documents / "assets" / "images/a.png");

  // Without a documents folder of its own the game uses SDL's per-user folder, made on demand.
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  // On Linux SDL derives its per-user folder from this variable. Pointing it below documents keeps
  // the test out of the real user's data, and it is needed only while `user` is built.
  setenv("XDG_DATA_HOME", (documents / "xdg").c_str(), 1);
  platform::SdlFiles user;
  if (oldXdg)
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(user.dir(Dir::Documents), documents / "xdg" / "Glimora" / "Glimora");
  EXPECT_TRUE(user.writeWhole("s.cfg", "sound=1"));
  EXPECT_EQ(user.readWhole("s.cfg", Dir::Documents), "sound=1");
}
