/*
 * Round-trips generated pixels through encodePngFast and SDL_image's decoder and counts the pixels
 * that come back different. Each PngCase supplies a size, and the parameterised test builds,
 * encodes, decodes and compares a surface of that size. A separate test covers a null surface.
 */
#include "engine/png_writer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PngCase {
  const char* name;
  int w, h;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const PngCase& c, std::ostream* os) {
  *os << c.name;
}

class PngWriterTest : public ::testing::TestWithParam<PngCase> {};

// Whatever the size, what the fast writer writes decodes to the very pixels it was given, alpha
// included (a row filter or a deflate flush gone wrong shows as a wrong pixel or no picture).
TEST_P(PngWriterTest, DecodesToTheSamePixels) {
  const PngCase& c = GetParam();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(s);
  std::vector<Uint32> want;
  for (int y = 0; y < c.h; ++y) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < c.w; ++x) {
      // Steps, gradients and noise, with every alpha.
      const Uint32 v = static_cast<Uint32>(x * 2654435761u ^ y * 40503u);
      // Alpha is the top byte of v, the rest are ramps: x = 1, y = 0 gives v = 0x9E3779B1 and the
      // pixel 0x9E070001.
      row[x] = (v & 0xFF000000u) | ((x * 7) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 | ((x ^ y) & 0xFF);
      want.push_back(row[x]);
    }
  }
  std::string png;
  ASSERT_TRUE(engine::encodePngFast(s, png));
  SDL_FreeSurface(s);
  // The stream reads png's own bytes, so png must outlive the load; the 1 makes the loader close
  // the stream.
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
  ASSERT_TRUE(loaded) << IMG_GetError();
  SDL_Surface* back = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_TRUE(back);
  // The loops below run to c.w and c.h, so a smaller picture must stop here.
  ASSERT_EQ(back->w, c.w);
  ASSERT_EQ(back->h, c.h);
  int wrong = 0;
  for (int y = 0; y < c.h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(back->pixels) +
                                                      static_cast<ptrdiff_t>(y) * back->pitch);
    for (int x = 0; x < c.w; ++x) wrong += row[x] != want[static_cast<size_t>(y * c.w + x)];
  }
  SDL_FreeSurface(back);
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngWriterTest,
                         ::testing::Values(PngCase{"one pixel", 1, 1}, PngCase{"one row", 640, 1},
                                           PngCase{"one column", 1, 300},
                                           // more than one deflate output buffer
                                           PngCase{"a screen", 640, 1136}),
                         [](const auto& info) {
                           // Test names allow no spaces: "one row" becomes "one_row".
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST(PngWriter, RefusesNoSurface) {
  // Filled beforehand so that a refusal which still alters the output shows.
  std::string png = "untouched";
  EXPECT_FALSE(engine::encodePngFast(nullptr, png));
  EXPECT_EQ(png, "untouched");
}

}  // namespace
