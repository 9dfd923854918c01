// Environment set-up: screen metrics, device flags, preference file and text catalogue.
#pragma once

#include <string>

namespace glimora {

struct DeviceFlags {
  bool isAndroid = false;
  bool isIpad = false;
  bool isTall = false;
};

// isAndroid: the platform is "Android". isIpad: the visible content width in device pixels over 320
// is above 1.7 and not exactly 2 (so 320, 480 and 640 pixels are phones). isTall: an "iPhone" more
// than 960 pixels high; never on Android.
DeviceFlags computeDeviceFlags(const std::string& platformName, const std::string& model,
                               double contentScaleX, double screenOriginX, int pixelHeight);

// Sets the device flags from the platform's device service.
void setDeviceFlags();

}  // namespace glimora
