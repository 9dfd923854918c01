/*
 * Gives a test its own folder and service table, and takes both apart in an order that leaves the
 * table with no pointer to a destroyed store. In between, the frame helpers push the engine's
 * virtual clock forward until a condition holds, and other helpers read the doubles' logs or the
 * folder's files. The shared table holds raw pointers into the fixture, so replacing a service
 * means updating its entry too.
 */
#include "support/services_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "engine/runtime.h"

namespace fs = std::filesystem;

void ServicesFixture::SetUp() {
  // The counter separates fixtures within one process, the process id separates binaries running
  // at once, and the random part covers a reused id.
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  documents = fs::temp_directory_path() / ("glimora-test-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(counter++) + "-" + std::to_string(rd()));
  fs::create_directories(documents);
  engine::runtime().reset();
  files = std::make_unique<platform::SdlFiles>(documents);
  boxes = std::make_unique<platform::SqliteBoxStore>(documents / "boxes.sqlite");
  // Saved before the assignment below replaces the whole table; a field not listed there gets its
  // default, not its earlier value.
  previous_ = platform::services();
  platform::services() = {.files = files.get(),
                          .boxes = boxes.get(),
                          .http = &http,
                          .alerts = &alerts,
                          .urls = &urls,
                          .capture = &capture,
                          .audio = &audio,
                          .device = &device,
                          .analytics = &analytics,
                          .composers = &composers,
                          .facebook = &facebook,
                          .rating = &rating,
                          .push = &push};
}

void ServicesFixture::TearDown() {
  // Queued completions may point at the doubles: drop them before the doubles go.
  engine::runtime().reset();
  // Put back while the stores still exist; the box store then goes before the folder that holds
  // its database.
  platform::services() = previous_;
  boxes.reset();
  files.reset();
  std::error_code ec;
  fs::remove_all(documents, ec);
}

bool ServicesFixture::runFramesUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    engine::runtime().advance(1000.0 / 60);
  }
  return done();
}

bool ServicesFixture::waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    engine::runtime().advance(1000.0 / 60);
    // A pass sleeps 2 ms but adds about 16.7 ms of virtual time, so engine timers outrun the real
    // clock: 5000 ms allows at most 2500 frames, about 41 virtual seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

void ServicesFixture::reopenBoxes() {
  // Destroyed first, as assignment alone would open the second store while the first still exists.
  boxes.reset();
  boxes = std::make_unique<platform::SqliteBoxStore>(documents / "boxes.sqlite");
  platform::services().boxes = boxes.get();
}

std::vector<std::string> ServicesFixture::eventsIn(const std::string& category) const {
  std::vector<std::string> out;
  for (const auto& e : analytics.events)
    if (e.rfind(category + "_", 0) == 0) out.push_back(e.substr(category.size() + 1));
  return out;
}

std::string ServicesFixture::joined(const std::vector<std::string>& v) {
  std::string s;
  // The space depends on the text so far, not on the position: {"", "a"} gives "a".
  for (const auto& e : v) s += (s.empty() ? "" : " ") + e;
  return s;
}

std::optional<std::string> ServicesFixture::doc(const std::string& name) const {
  std::ifstream in(documents / name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void ServicesFixture::putDoc(const std::string& name, const std::string& text) {
  std::filesystem::create_directories((documents / name).parent_path());
  std::ofstream(documents / name, std::ios::binary) << text;
}

int ServicesFixture::eventCount(const std::string& event) const {
  return static_cast<int>(std::count(analytics.events.begin(), analytics.events.end(), event));
}

int ServicesFixture::soundCount(const std::string& sound) const {
  return static_cast<int>(std::count_if(audio.log.begin(), audio.log.end(), [&](const std::string& l) {
    // Only the start of the log line is compared, so whatever follows the file name is ignored.
    return l.rfind("play sound/" + sound + ".mp3", 0) == 0;
  }));
}
