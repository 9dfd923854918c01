/*
 * Checks the SDL-backed device: how launch options and the environment turn into platform name,
 * language, screen scale and clock, and how system events reach their listeners. Each test builds
 * its own SdlDevice on app::engineThread(), so listeners and badge are not carried from one test
 * to the next. The locale variables and engine::runtime() are shared by the whole process and are
 * therefore brought to a known state before a device is asked about them.
 */
#include <cstdlib>

#include "app/event_thread.h"
#include "engine/runtime.h"
#include "platform/sdl_device.h"
#include "support/services_fixture.h"

using platform::DeviceOptions;
using platform::SdlDevice;
using platform::SystemEvent;

// Two letters count when they stand alone or before a separator, and they are lowered, so "FR"
// gives "fr". Both "nb" and "nn" become "no". Names such as "eng", "1a" or "C.UTF-8" have no such
// start and give an empty string.
TEST(LanguageOfLocale, TakesTheTwoLetterLanguage) {
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8", "de"}, {"nb-NO", "no"}, {"nn_NO", "no"}, {"no", "no"},
      {"FR", "fr"},          {"sv", "sv"},    {"C", ""},       {"POSIX", ""},
      {"C.UTF-8", ""},       {"", ""},        {"eng", ""},     {"1a", ""},
  };
  for (const auto& [locale, lang] : cases) EXPECT_EQ(platform::languageOfLocale(locale), lang) << locale;
}

TEST(SdlDevice, PassesForThePlatformOfTheLaunchOptions) {
  struct Case {
    DeviceOptions opts;
    const char* platform;
    const char* model;
  };
  auto opts = [](std::string platform, std::string model, int w, int h) {
    DeviceOptions o;
    o.platform = std::move(platform);
    o.model = std::move(model);
    o.pixelWidth = w;
    o.pixelHeight = h;
    return o;
  };
  const Case cases[] = {
      {opts("ios", "", 640, 1136), "iPhone OS", "iPhone"},
      {opts("ios", "iPad", 768, 1024), "iPhone OS", "iPad"},
      {opts("android", "", 720, 1280), "Android", "Android"},
      {opts("desktop", "", 640, 1136), "Desktop", "Desktop"},
      {opts("", "", 640, 1136), "Desktop", "Desktop"},
  };
  for (const auto& c : cases) {
    SdlDevice d(app::engineThread(), c.opts);
    EXPECT_EQ(d.platformName(), c.platform);
    EXPECT_EQ(d.model(), c.model);
    // The content is stretched: the visible width in pixels is 320 units over the scale.
    EXPECT_DOUBLE_EQ((320 - 2 * d.screenOriginX()) / d.contentScaleX(), c.opts.pixelWidth);
    // With 1136 pixels the vertical scale must be 0.5, as 568 / 0.5 = 1136. With 1024 it is about
    // 0.555, while 768 pixels across with an origin of 0 give about 0.417, so the axes scale
    // separately.
    EXPECT_DOUBLE_EQ(568 / d.contentScaleY(), c.opts.pixelHeight);
  }
  DeviceOptions broken;
  broken.pixelWidth = 0;
  EXPECT_EQ(SdlDevice(app::engineThread(), broken).pixelWidth(), 640);  // never a division by zero later
}

TEST(SdlDevice, LanguageFromTheLocaleOptionOrTheSystem) {
  DeviceOptions o;
  o.locale = "nl_BE";
  SdlDevice given(app::engineThread(), o);
  EXPECT_EQ(given.preferredLanguage(), "nl");
  EXPECT_EQ(given.localeLanguage(), "nl");

  const char* old = std::getenv("LANG");
  // Copied at once because a later setenv may invalidate the pointer from getenv. After this, old
  // only tells whether LANG was set at all.
  std::string saved = old ? old : "";
  // LC_ALL and LC_MESSAGES take precedence over LANG, so either one left set could hide the Danish
  // value below.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "da_DK.UTF-8", 1);
  SdlDevice system{app::engineThread(), DeviceOptions{}};
  EXPECT_EQ(system.localeLanguage(), "da");
  EXPECT_EQ(system.preferredLanguage(), "da");  // SDL reads the same variables here
  if (old)
    setenv("LANG", saved.c_str(), 1);
  else
    unsetenv("LANG");
}

TEST(SdlDevice, TheClockFollowsTheEngineFromAGivenEpoch) {
  engine::runtime().reset();
  DeviceOptions o;
  o.epoch = 1'000'000;
  SdlDevice fixed(app::engineThread(), o);
  const double start = fixed.systemTime();
  engine::runtime().advance(2500);
  // The engine advances in milliseconds and systemTime counts seconds, so 2500 becomes 2.5.
  // Comparing a difference keeps the test independent of the engine's time at the start.
  EXPECT_DOUBLE_EQ(fixed.systemTime() - start, 2.5);
  EXPECT_GE(start, 1'000'000);
  // Without an epoch it is the wall clock (2023 or later).
  EXPECT_GT(SdlDevice(app::engineThread()).systemTime(), 1.7e9);
  engine::runtime().reset();
}

TEST(SdlDevice, DeliversSystemEventsAndKeepsTheBadge) {
  SdlDevice d{app::engineThread()};
  std::vector<SystemEvent> seen;
  d.fire(SystemEvent::Suspend);  // no listener yet: nothing happens
  d.onSystemEvent([&](SystemEvent e) { seen.push_back(e); });
  d.fire(SystemEvent::Suspend);
  d.fire(SystemEvent::Resume);
  EXPECT_EQ(seen, (std::vector<SystemEvent>{SystemEvent::Suspend, SystemEvent::Resume}));
  d.setBadge(3);
  EXPECT_EQ(d.badge(), 3);
}

// Start-up, the more-apps button and the carousel each listen; a listener may remove itself or
// another one, or add one, while an event is being delivered.
TEST(SdlDevice, DeliversEveryEventToEveryListenerInOrder) {
  SdlDevice d{app::engineThread()};
  std::vector<std::string> seen;
  // Declared before the listener that uses it: the lambda needs its own id, which onSystemEvent
  // returns only once the lambda has been handed over, so it is captured by reference.
  int second = 0;
  d.onSystemEvent(
      [&](SystemEvent e) { seen.push_back(e == SystemEvent::Resume ? "a resume" : "a suspend"); });
  second = d.onSystemEvent([&](SystemEvent) {
    seen.push_back("b");
    // Removing itself must not make the delivery skip c, and the listener added next must wait for
    // the following event. As this one runs once, "late" is added once.
    d.removeSystemListener(second);
    d.onSystemEvent([&](SystemEvent) { seen.push_back("late"); });
  });
  const int third = d.onSystemEvent([&](SystemEvent) { seen.push_back("c"); });
  d.fire(SystemEvent::Resume);
  EXPECT_EQ(seen, (std::vector<std::string>{"a resume", "b", "c"}));
  seen.clear();
  d.removeSystemListener(third);
  d.fire(SystemEvent::Suspend);
  EXPECT_EQ(seen, (std::vector<std::string>{"a suspend", "late"}));
  // The first listener and the late one remain; b removed itself and c was removed above.
  EXPECT_EQ(d.systemListenerCount(), 2u);
}
