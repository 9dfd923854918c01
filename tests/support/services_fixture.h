// The base of every test that needs the platform: a fresh documents folder, the real files service
// (the game's own assets/ and data/), a real SQLite box store in that folder, and recording doubles
// for everything that would leave the process (network, dialogs, links, sound, device, analytics).
// Everything is installed into platform::services() and taken down again after the test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/event_thread.h"
#include "platform/recording.h"
#include "platform/recording_share.h"
#include "platform/sdl_files.h"
#include "platform/sqlite_box_store.h"

class ServicesFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs engine frames (virtual time, 1/60 s each) until `done` holds; false after `maxFrames`.
  bool runFramesUntil(const std::function<bool()>& done, int maxFrames = 600);
  // As runFramesUntil, but also lets real time pass between frames, for work on other threads.
  bool waitFor(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
  // Closes and reopens the box store on the same database file, as a restart of the game would.
  void reopenBoxes();

  // The analytics events of one category, in order, without the category.
  std::vector<std::string> eventsIn(const std::string& category) const;
  // The texts one after another, a space between (for comparing a list in one line).
  static std::string joined(const std::vector<std::string>& v);
  // A file in the documents folder (nothing when it is not there), and writing one.
  std::optional<std::string> doc(const std::string& name) const;
  void putDoc(const std::string& name, const std::string& text);
  // How often the event was reported, and how often "sound/<sound>.mp3" was played.
  int eventCount(const std::string& event) const;
  int soundCount(const std::string& sound) const;

  std::filesystem::path documents;  // removed after the test
  std::unique_ptr<platform::SdlFiles> files;
  std::unique_ptr<platform::SqliteBoxStore> boxes;
  platform::RecordingHttp http{app::engineThread()};
  platform::RecordingAlerts alerts{app::engineThread()};
  platform::RecordingUrls urls;
  platform::RecordingCapture capture;
  platform::RecordingAudio audio{app::engineThread()};
  platform::RecordingDevice device{app::engineThread()};
  platform::RecordingAnalytics analytics;
  platform::RecordingComposers composers{app::engineThread()};
  platform::RecordingFacebook facebook{app::engineThread()};
  platform::RecordingRating rating;
  platform::RecordingPush push;

 private:
  platform::Services previous_;
};
