/*
 * Works out the device flags from plain values, then copies them to the globals; without a device
 * service all three become false.
 */
#include "shell/t_includes.h"

#include "platform/services.h"
#include "shell/globals.h"

namespace glimora {

DeviceFlags computeDeviceFlags(const std::string& platformName, const std::string& model,
                               double contentScaleX, double screenOriginX, int pixelHeight) {
  DeviceFlags f;
  f.isAndroid = platformName == "Android";
  // Guards the division: a zero or negative scale leaves isIpad false.
  if (contentScaleX > 0) {
    // Scale 0.5 with origin 0 gives 640 pixels, ratio 2, not an iPad; origin -20 gives 720, ratio
    // 2.25, an iPad.
    const double pixelWidth = (screenWidth - 2 * screenOriginX) / contentScaleX;
    const double ratio = pixelWidth / screenWidth;
    f.isIpad = ratio > 1.7 && ratio != 2.0;
  }
  f.isTall = !f.isAndroid && model == "iPhone" && pixelHeight > 960;
  return f;
}

void setDeviceFlags() {
  DeviceFlags f;
  if (auto* d = platform::services().device) {
    f = computeDeviceFlags(d->platformName(), d->model(), d->contentScaleX(), d->screenOriginX(),
                           d->pixelHeight());
  }
  isAndroid = f.isAndroid;
  isIpad = f.isIpad;
  isTall = f.isTall;
}

}  // namespace glimora
