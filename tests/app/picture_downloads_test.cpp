/*
 * Checks the picture list parser by itself, then a downloader built from a list of three
 * two-picture levels that talks to a recording HTTP service instead of a network. A test asks for
 * a picture, answers a recorded request by its URL and calls frame() before it looks at the
 * outcome, because the recorder is tied to the engine thread. Files land in a temporary folder
 * named after the test, and a callback counts the arrivals. The last test connects the downloader
 * to the engine's image creation and compares pixels before and after the file lands.
 */
#include "app/picture_downloads.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/event_thread.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "platform/recording.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

struct ListCase {
  const char* name;
  const char* text;
  std::vector<std::vector<std::string>> levels;
};

// GoogleTest finds this overload through the argument's namespace, so a failing case shows its
// name and not a dump of the struct's bytes.
void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.name;
}

class PictureList : public ::testing::TestWithParam<ListCase> {};

TEST_P(PictureList, KeepsTheLevelsAndLeavesOutBadEntries) {
  EXPECT_EQ(app::parsePictureList(GetParam().text), GetParam().levels);
}

// A bad entry is dropped alone and its neighbours stay. In "parent_folder" the second line holds
// nothing but a climbing path, so it gives no level at all, not an empty one. In "listed_twice"
// the repeat of c/a1.jpg is dropped from the second line, which keeps c/b1.jpg: a path belongs to
// the first level that names it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureList,
    ::testing::Values(
        ListCase{"levels", "c/a1.jpg c/a2.jpg\nc/b1.jpg\n", {{"c/a1.jpg", "c/a2.jpg"}, {"c/b1.jpg"}}},
        ListCase{"blank_lines_and_spaces", "\n  c/a1.jpg\t c/a2.jpg \r\n\n", {{"c/a1.jpg", "c/a2.jpg"}}},
        ListCase{"parent_folder", "c/a1.jpg ../secret.jpg\nc/../../x.jpg\n", {{"c/a1.jpg"}}},
        ListCase{"absolute", "/etc/passwd c/a1.jpg", {{"c/a1.jpg"}}},
        ListCase{"backslash", "c\\..\\..\\x.jpg c/a1.jpg", {{"c/a1.jpg"}}},
        ListCase{"listed_twice", "c/a1.jpg\nc/a1.jpg c/b1.jpg\n", {{"c/a1.jpg"}, {"c/b1.jpg"}}},
        ListCase{"empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A resource folder of its own and three levels of two pictures each.
class PictureDownloadsTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    previousResources = engine::resourceDir();
    // The process id and the test name keep test processes running side by side out of each
    // other's folders.
    dir = fs::temp_directory_path() / ("glimora-pictures-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    pictures = std::make_unique<app::PictureDownloads>(
        app::parsePictureList("c/a1.jpg c/a2.jpg\nc/b1.jpg c/b2.jpg\nc/c1.jpg c/c2.jpg\n"), dir,
        "http://pictures.test/", http, [this] { ++arrivals; });
  }
  // The last test gives the engine a raw pointer to the downloader, so the engine must let go of
  // it before pictures is destroyed. The folder goes after the downloader that writes into it.
  void TearDown() override {
    engine::setResourceFetcher(nullptr);
    engine::setResourceDir(previousResources);
    pictures.reset();
    fs::remove_all(dir);
    EngineFixture::TearDown();
  }
  std::vector<std::string> urls() const {
    std::vector<std::string> u;
    for (const auto& r : http.requests()) u.push_back(r.url);
    return u;
  }

  fs::path dir, previousResources;
  // Declared before pictures, which is built with it, so that it is also destroyed later.
  platform::RecordingHttp http{app::engineThread()};
  std::unique_ptr<app::PictureDownloads> pictures;
  int arrivals = 0;
};

TEST_F(PictureDownloadsTest, ALevelsPictureBringsThatLevelAndTheNext) {
  EXPECT_TRUE(pictures->fetch("c/a2.jpg"));
  // The request was for the second picture of the first level, yet the order is that of the list:
  // both pictures of level one, then both of level two.
  EXPECT_EQ(urls(),
            (std::vector<std::string>{"http://pictures.test/c/a1.jpg", "http://pictures.test/c/a2.jpg",
                                      "http://pictures.test/c/b1.jpg", "http://pictures.test/c/b2.jpg"}));
  EXPECT_TRUE(pictures->pending("c/a1.jpg"));
  EXPECT_TRUE(pictures->pending("c/b2.jpg"));
  EXPECT_FALSE(pictures->pending("c/c1.jpg"));

  // Asking again while they are on the way asks the server for nothing more.
  EXPECT_TRUE(pictures->fetch("c/a1.jpg"));
  EXPECT_EQ(http.requests().size(), 4u);

  ASSERT_TRUE(http.respond("http://pictures.test/c/a1.jpg", platform::RecordingHttp::okBody("JPEG a1")));
  frame();
  EXPECT_FALSE(pictures->pending("c/a1.jpg"));
  EXPECT_EQ(arrivals, 1);
  std::ifstream in(dir / "c/a1.jpg", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "JPEG a1");

  // Files already here are not downloaded again.
  EXPECT_TRUE(pictures->fetch("c/a1.jpg"));
  // Still four: a1 is on disk now, and a2, b1 and b2 are still waiting for their answers.
  EXPECT_EQ(http.requests().size(), 4u);
}

TEST_F(PictureDownloadsTest, TheLastLevelHasNoNextAndUnlistedFilesAreNotFetched) {
  EXPECT_TRUE(pictures->fetch("c/c1.jpg"));
  EXPECT_EQ(http.requests().size(), 2u);
  EXPECT_FALSE(pictures->fetch("c/zz1.jpg"));
  EXPECT_FALSE(pictures->fetch("../c/a1.jpg"));
  EXPECT_EQ(http.requests().size(), 2u);
  EXPECT_TRUE(pictures->known("c/b1.jpg"));
  EXPECT_FALSE(pictures->known("c/zz1.jpg"));
}

TEST_F(PictureDownloadsTest, AFailedDownloadLeavesNoFileAndIsAskedForAgainLater) {
  pictures->fetch("c/c1.jpg");
  ASSERT_TRUE(
      http.respond("http://pictures.test/c/c1.jpg", platform::RecordingHttp::status(404, "not here")));
  ASSERT_TRUE(http.respond("http://pictures.test/c/c2.jpg", platform::RecordingHttp::failure("offline")));
  frame();
  EXPECT_FALSE(pictures->pending("c/c1.jpg"));
  EXPECT_FALSE(fs::exists(dir / "c/c1.jpg"));
  EXPECT_FALSE(fs::exists(dir / "c/c2.jpg"));
  EXPECT_EQ(arrivals, 2);  // a redraw either way: the empty frame may give way to the fallback

  pictures->fetch("c/c2.jpg");
  // Neither file is on disk or pending after the failures, so asking for one requests the whole
  // level again: 2 + 2 = 4.
  EXPECT_EQ(http.requests().size(), 4u);
}

// The engine side: an image of a file on its way is made at once, draws nothing, and shows the
// picture once the file has landed.
TEST_F(PictureDownloadsTest, AnImageOfAFileOnItsWayShowsOnceItArrives) {
  // The engine must look in the folder the downloader writes to, or the image would not find the
  // file that arrives.
  engine::setResourceDir(dir);
  engine::setResourceFetcher(pictures.get());
  auto img = engine::Image::create("c/b1.jpg", 320, 568);
  ASSERT_NE(img, nullptr);
  img->setReferencePoint(engine::RefPoint::TopLeft);
  stage()->insert(img);
  // Creating the image started the downloads: two pictures of its own level and two of the next.
  EXPECT_EQ(http.requests().size(), 4u);

  auto renderer = engine::SdlRenderer::offscreen(32, 57);
  renderer->drawStage(*stage());
  EXPECT_EQ(renderer->pixelAt(16, 28), (engine::Color{0, 0, 0}));

  // A red picture arrives.
  SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGB888);
  SDL_FillRect(red, nullptr, SDL_MapRGB(red->format, 255, 0, 0));
  const fs::path made = dir / "red.png";
  // PNG keeps the red exact, where JPEG could shift it and break the comparison below. The bytes
  // are served under a .jpg name, so this relies on the decoder going by content.
  ASSERT_EQ(IMG_SavePNG(red, made.c_str()), 0);
  SDL_FreeSurface(red);
  std::ifstream in(made, std::ios::binary);
  const std::string png(std::istreambuf_iterator<char>(in), {});
  ASSERT_TRUE(http.respond("http://pictures.test/c/b1.jpg", platform::RecordingHttp::okBody(png)));
  frame();
  renderer->drawStage(*stage());
  const auto c = renderer->pixelAt(16, 28);
  EXPECT_EQ(c, (engine::Color{255, 0, 0}));

  // Without a fetcher a missing file still makes no image.
  engine::setResourceFetcher(nullptr);
  // c/c1.jpg was requested above but never answered, so it is still missing from the folder.
  EXPECT_EQ(engine::Image::create("c/c1.jpg", 10, 10), nullptr);
}

}  // namespace
