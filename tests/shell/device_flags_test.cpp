#include <gtest/gtest.h>

#include "shell/t_includes.h"

namespace glimora {
namespace {

TEST(DeviceFlags, FromPlatformPixelsAndModel) {
  struct Case {
    const char* platform;
    const char* model;
    int pixelWidth, pixelHeight;
    double originX;
    bool android, ipad, tall;
  };
  const Case cases[] = {
      {"iPhone OS", "iPhone", 320, 480, 0, false, false, false},
      {"iPhone OS", "iPhone", 480, 800, 0, false, false, false},  // ratio 1.5
      {"iPhone OS", "iPhone", 640, 960, 0, false, false, false},  // ratio exactly 2, 960 is not tall
      {"iPhone OS", "iPhone", 640, 1136, 0, false, false, true},
      {"iPhone OS", "iPad", 768, 1024, 0, false, true, false},  // ratio 2.4
      {"iPhone OS", "iPad", 1536, 2048, 0, false, true, false},
      {"iPhone OS", "iPod touch", 640, 1136, 0, false, false, false},  // only "iPhone" is ever tall
      {"iPhone OS", "iPhone", 546, 1136, 0, false, true, true},        // just above 1.7
      {"iPhone OS", "iPhone", 544, 1136, 0, false, false, true},       // exactly 1.7
      {"Android", "iPhone", 640, 1136, 0, true, false, false},         // never tall on Android
      {"Android", "Nexus", 1080, 1920, 0, true, true, false},
  };
  for (const Case& c : cases) {
    const double scale = 320.0 / c.pixelWidth;
    DeviceFlags f = computeDeviceFlags(c.platform, c.model, scale, c.originX, c.pixelHeight);
    SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.pixelWidth) + "x" +
                 std::to_string(c.pixelHeight));
    EXPECT_EQ(f.isAndroid, c.android);
    EXPECT_EQ(f.isIpad, c.ipad);
    EXPECT_EQ(f.isTall, c.tall);
  }
}

TEST(DeviceFlags, LeftOriginOffsetNarrowsTheVisibleWidth) {
  // 768 pixels across, but a left offset of 20 units on each side leaves 280 visible units = 672 px
  // (ratio 2.1).
  EXPECT_TRUE(computeDeviceFlags("iPhone OS", "iPad", 320.0 / 768, 20, 1024).isIpad);
  // A 40-unit offset leaves 240 units = 576 px (1.8): still a tablet; 60 units leave 200 = 480 px (1.5): not.
  EXPECT_FALSE(computeDeviceFlags("iPhone OS", "iPad", 320.0 / 768, 60, 1024).isIpad);
}

}  // namespace
}  // namespace glimora
