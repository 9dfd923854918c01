/*
 * Runs the SDL audio backend on small WAV files made on the spot, and the recording double that
 * stands in for it elsewhere. A sound is loaded to an id, and playing that id gives a channel from
 * 1 up, or 0 when it cannot play. Completions are delivered through the event thread, so a test
 * has to run frames before it reads their results. Tests that look at log output add a sink to the
 * process-wide logger and must take it out again.
 */
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "app/event_thread.h"
#include "platform/sdl_audio.h"
#include "support/services_fixture.h"

namespace fs = std::filesystem;
using platform::PlayOptions;

namespace {

// A mono 16-bit WAV of `ms` milliseconds of a quiet square wave.
std::string wav(int ms) {
  // For 30 ms this gives 22050 x 30 / 1000 = 661 samples, rounded down, and 1322 bytes. It
  // multiplies before dividing in 32 bits, so lengths beyond about three minutes would overflow.
  const uint32_t rate = 22050, samples = rate * static_cast<uint32_t>(ms) / 1000, bytes = samples * 2;
  std::string out;
  // Lowest byte first, as WAV requires, whatever the byte order of the machine.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36, plus the
  // samples.
  u32(36 + bytes);
  out += "WAVEfmt ";
  // The 16-byte format block: PCM, one channel, sample rate, bytes per second, bytes per sample
  // frame, bits per sample.
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out += "data";
  u32(bytes);
  // The sign flips every 50 samples, so a full wave takes 100 and sounds at about 220 Hz.
  for (uint32_t i = 0; i < samples; ++i) u16((i / 50) % 2 ? 1000 : static_cast<uint16_t>(-1000));
  return out;
}

}  // namespace

class SdlAudioTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    // Set before SdlAudio opens its device. The final 0 leaves a driver already chosen in the
    // environment in place.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_TRUE(files->writeWhole("sound/short.wav", wav(30)));
    ASSERT_TRUE(files->writeWhole("sound/long.wav", wav(5000)));
    sdl = std::make_unique<platform::SdlAudio>(app::engineThread(), documents);
    ASSERT_TRUE(sdl->isOpen());
  }
  void TearDown() override {
    // The backend goes first, while the fixture's services still exist.
    sdl.reset();
    ServicesFixture::TearDown();
  }
  std::unique_ptr<platform::SdlAudio> sdl;
};

TEST_F(SdlAudioTest, LoadsOncePerPathAndReportsMissingFiles) {
  auto a = sdl->load("sound/short.wav");
  ASSERT_TRUE(a);
  EXPECT_EQ(sdl->load("sound/short.wav"), a);
  EXPECT_NE(sdl->load("sound/long.wav"), a);
  EXPECT_EQ(sdl->load("sound/none.mp3"), std::nullopt);
  EXPECT_EQ(sdl->channels(), 32);
}

TEST_F(SdlAudioTest, CompletionsTellAnEndFromAStop) {
  auto shortSound = sdl->load("sound/short.wav");
  auto longSound = sdl->load("sound/long.wav");
  ASSERT_TRUE(shortSound && longSound);
  std::vector<std::pair<std::string, bool>> ended;
  // The name is copied into the callback because it runs after note() has returned; `ended` is
  // captured by reference and outlives the waits below.
  auto note = [&](std::string what) {
    PlayOptions o;
    o.onComplete = [&ended, what](bool completed) { ended.emplace_back(what, completed); };
    return o;
  };
  PlayOptions on13 = note("music");
  on13.channel = 13;
  // Loops without end, so "music" can complete only by being cut off.
  on13.loops = -1;
  EXPECT_EQ(sdl->play(*longSound, std::move(on13)), 13);
  PlayOptions replace = note("ambience");
  replace.channel = 13;
  EXPECT_EQ(sdl->play(*longSound, std::move(replace)), 13);  // cuts the music off
  int fx = sdl->play(*shortSound, note("tap"));
  EXPECT_GE(fx, 1);
  EXPECT_LE(fx, 32);
  EXPECT_NE(fx, 13);
  // Two endings are due by now: the music, cut off at once, and the 30 ms tap. The ambience lasts
  // 5 seconds, so it is still playing when stop() ends it, and that fixes the order of the list.
  ASSERT_TRUE(waitFor([&] { return ended.size() == 2; }));
  sdl->stop(13);
  ASSERT_TRUE(waitFor([&] { return ended.size() == 3; }));
  EXPECT_EQ(ended, (std::vector<std::pair<std::string, bool>>{
                       {"music", false}, {"tap", true}, {"ambience", false}}));
  PlayOptions bad;
  // One past the last of the 32 channels: the call is refused with 0 and no other channel is
  // chosen.
  bad.channel = 33;
  EXPECT_EQ(sdl->play(*shortSound, std::move(bad)), 0);
}

// Decoding runs on a worker from the moment of load(); playing at once waits for it, or decodes
// the sound itself when the worker has not begun it. Either way it plays the whole sound.
TEST_F(SdlAudioTest, PlaysASoundWhateverTheStateOfItsDecoding) {
  ASSERT_TRUE(files->writeWhole("sound/a.wav", wav(40)));
  ASSERT_TRUE(files->writeWhole("sound/b.wav", wav(40)));
  ASSERT_TRUE(files->writeWhole("sound/c.wav", wav(40)));
  std::vector<std::pair<std::string, bool>> ended;
  auto noting = [&](std::string what) {
    PlayOptions o;
    o.onComplete = [&ended, what](bool completed) { ended.emplace_back(what, completed); };
    return o;
  };
  // Loaded together and played at once: the last may not have begun decoding yet.
  auto a = sdl->load("sound/a.wav"), b = sdl->load("sound/b.wav"), c = sdl->load("sound/c.wav");
  ASSERT_TRUE(a && b && c);
  EXPECT_GE(sdl->play(*c, noting("c at once")), 1);
  EXPECT_GE(sdl->play(*a, noting("a at once")), 1);
  // Long after its decoding is done.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_GE(sdl->play(*b, noting("b later")), 1);
  ASSERT_TRUE(waitFor([&] { return ended.size() == 3; }));
  // The sounds may end in any order, so the list is sorted before it is compared.
  std::sort(ended.begin(), ended.end());
  EXPECT_EQ(ended, (std::vector<std::pair<std::string, bool>>{
                       {"a at once", true}, {"b later", true}, {"c at once", true}}));
}

// A file that is there but no sound: loading cannot tell, playing can, once; the game goes on silent.
TEST_F(SdlAudioTest, ASoundThatDoesNotDecodeStaysSilentAndIsToldOnce) {
  std::ostringstream console;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(console);
  // The sink writes into a stream local to this test, so it has to be removed from the shared
  // logger before the test returns.
  spdlog::default_logger()->sinks().push_back(sink);
  ASSERT_TRUE(files->writeWhole("sound/broken.mp3", "ID3 but nothing after it"));
  ASSERT_TRUE(files->writeWhole("sound/empty.wav", ""));
  for (const char* name : {"sound/broken.mp3", "sound/empty.wav"}) {
    SCOPED_TRACE(name);
    auto id = sdl->load(name);
    // An id is handed out even for the empty file, as long as the file exists.
    ASSERT_TRUE(id);
    EXPECT_EQ(sdl->play(*id), 0);
    EXPECT_EQ(sdl->play(*id), 0);
  }
  std::erase(spdlog::default_logger()->sinks(), sink);
  const std::string text = console.str();
  for (const char* name : {"broken.mp3", "empty.wav"}) {
    size_t told = 0;
    // Counts how often the name appears in the log. Both files were played twice, so a count of 1
    // shows that the second attempt kept quiet.
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) ++told;
    EXPECT_EQ(told, 1u) << name << "\n" << text;
  }
  EXPECT_NE(text.find("cannot decode"), std::string::npos) << text;
  // The good sounds still play.
  EXPECT_GE(sdl->play(*sdl->load("sound/short.wav")), 1);
}

// While nothing plays, the mixing thread is held still: an idle game costs no processor time.
TEST_F(SdlAudioTest, HoldsTheMixingWhileNothingPlays) {
  EXPECT_TRUE(sdl->mixingHeld());
  auto shortSound = sdl->load("sound/short.wav"), longSound = sdl->load("sound/long.wav");
  ASSERT_TRUE(shortSound && longSound);
  bool done = false;
  PlayOptions o;
  o.onComplete = [&](bool) { done = true; };
  ASSERT_GE(sdl->play(*shortSound, std::move(o)), 1);
  EXPECT_FALSE(sdl->mixingHeld());
  // Waits for both conditions, since the completion and the pause of the mixing need not come in
  // the same frame.
  ASSERT_TRUE(waitFor([&] { return done && sdl->mixingHeld(); }));  // it played to its end
  // A looping sound keeps the mixing going until it is stopped.
  PlayOptions loop;
  loop.loops = -1;
  const int ch = sdl->play(*longSound, std::move(loop));
  ASSERT_GE(ch, 1);
  // The condition is never met, so frames run until the limit, giving the mixing time to be held
  // wrongly while the loop is playing.
  runFramesUntil([] { return false; }, 5);
  EXPECT_FALSE(sdl->mixingHeld());
  sdl->stop(ch);
  EXPECT_TRUE(waitFor([&] { return sdl->mixingHeld(); }));
}

using RecordingAudioTest = ServicesFixture;

TEST_F(RecordingAudioTest, LogsCallsAndFinishesChannelsOnRequest) {
  // Like the real backend, the double finds sounds only where the files service has them.
  EXPECT_EQ(audio.load("sound/definitely_missing.mp3"), std::nullopt);
  platform::SdlFiles docsAsRoot(documents / "docs", documents);
  ASSERT_TRUE(docsAsRoot.writeWhole("sound/tap.mp3", "x", platform::Dir::Resource));
  platform::RecordingAudio a(app::engineThread(), &docsAsRoot);
  auto tap = a.load("sound/tap.mp3");
  ASSERT_TRUE(tap);
  std::vector<bool> results;
  PlayOptions o;
  o.onComplete = [&](bool completed) { results.push_back(completed); };
  EXPECT_EQ(a.play(*tap, o), 1);
  EXPECT_EQ(a.play(*tap, o), 2);  // the lowest free channel
  // The same options are passed again as a copy, so all three plays share one callback and
  // `results` shows the order of their endings.
  o.channel = 13;
  EXPECT_EQ(a.play(*tap, o), 13);
  EXPECT_EQ(a.playing(13), "sound/tap.mp3");
  EXPECT_TRUE(a.finish(1));
  // Channel 1 is already free, so there is nothing to finish.
  EXPECT_FALSE(a.finish(1));
  // Channel 0 stands for all channels. Those still playing, 2 and 13, end as not completed, after
  // the true of channel 1.
  a.stop(0);
  EXPECT_EQ(a.playing(13), std::nullopt);
  EXPECT_TRUE(results.empty());  // completions wait for the next frame
  runFramesUntil([&] { return results.size() == 3; });
  EXPECT_EQ(results, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(a.log, (std::vector<std::string>{"load sound/tap.mp3", "play sound/tap.mp3 on 1 loops 0",
                                             "play sound/tap.mp3 on 2 loops 0",
                                             "play sound/tap.mp3 on 13 loops 0", "stop all"}));
}

TEST(SdlAudioWithoutDevice, SaysOnceThatTheGameRunsSilent) {
  std::ostringstream console;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(console);
  spdlog::default_logger()->sinks().push_back(sink);
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv() may invalidate the pointer from getenv(). Later `before` is just
  // compared with null, to tell an unset variable from an empty one.
  const std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    // The inner block destroys this backend before the environment and the logger are put back.
    platform::SdlAudio silent(app::engineThread(), GLIMORA_TEST_DIR);
    EXPECT_FALSE(silent.hasDevice());
    EXPECT_EQ(silent.load("sound/anything.mp3"), std::nullopt);
  }
  if (before)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  std::erase(spdlog::default_logger()->sinks(), sink);
  const std::string text = console.str();
  EXPECT_NE(text.find("no audio device: the game runs silent"), std::string::npos) << text;
  // With no device, load() gives up quietly: the one message about silence is not followed by a
  // complaint for each sound.
  EXPECT_EQ(text.find("cannot"), std::string::npos) << text;
}
