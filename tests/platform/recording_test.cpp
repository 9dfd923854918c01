/*
 * Checks the test doubles that other tests rely on: HTTP requests that are recorded and answered
 * by the test, alerts that stay open until a button is pressed, and a screen capture that writes a
 * small JPEG. Answers and button presses are not delivered at once but queued for the event
 * thread, so each test runs frames before it looks at the results. The doubles and the files come
 * from the shared services fixture.
 */
#include "support/services_fixture.h"

using platform::Dir;
using platform::HttpResponse;
using platform::RecordingHttp;

using RecordingDoublesTest = ServicesFixture;

TEST_F(RecordingDoublesTest, HttpAnswersAsTheTestSays) {
  std::vector<std::string> got;
  // Builds a completion that logs one line under its tag. The tag is captured by value because the
  // returned lambda outlives the call, while got is shared by reference.
  auto note = [&](std::string tag) {
    return [&got, tag](const HttpResponse& r) {
      got.push_back(tag + " " + std::to_string(r.status) + (r.ok ? " ok " : " failed ") + r.body);
    };
  };
  http.serve("https://cdn.example.com/ma.txt", RecordingHttp::okBody("feed"));
  http.get("https://cdn.example.com/ma.txt", note("served"));
  http.get("https://cdn.example.com/a.txt", note("first"));
  http.get("https://cdn.example.com/a.txt", note("second"));
  http.post("https://push.example.com/register", {{"Content-Type", "application/json"}}, "{}", note("post"));
  http.download("https://cdn.example.com/t31.png", "t_moreapps/t31.png", note("download"));
  // The request for ma.txt had its answer prepared by serve() and does not count as pending; the
  // two for a.txt, the post and the download do.
  EXPECT_EQ(http.pendingCount(), 4u);
  // Two requests wait for this address and one call answers only the older, so "second" stays
  // pending until the client goes offline.
  EXPECT_TRUE(http.respond("https://cdn.example.com/a.txt", RecordingHttp::status(404)));
  EXPECT_TRUE(http.respond("https://cdn.example.com/t31.png", RecordingHttp::okBody("PNG")));
  EXPECT_FALSE(http.respond("https://cdn.example.com/none.txt", RecordingHttp::okBody("")));
  EXPECT_TRUE(got.empty());  // answers run on the event thread, in the next frame
  runFramesUntil([&] { return got.size() == 3; });
  // A download puts the body into the file and hands the completion an empty one, hence nothing
  // after "ok" in the last entry.
  EXPECT_EQ(got, (std::vector<std::string>{"served 200 ok feed", "first 404 failed ", "download 200 ok "}));
  EXPECT_EQ(files->readWhole("t_moreapps/t31.png", Dir::Documents), "PNG");

  http.setOffline(true);  // what is still waiting fails, and so does what comes later
  http.get("https://cdn.example.com/b.txt", note("offline"));
  runFramesUntil([&] { return got.size() == 6; });
  EXPECT_EQ(std::vector<std::string>(got.begin() + 3, got.end()),
            (std::vector<std::string>{"second 0 failed ", "post 0 failed ", "offline 0 failed "}));
  // Requests stay on record after they are answered, in the order made, so the post is at index 3
  // behind ma.txt and the two for a.txt.
  ASSERT_EQ(http.requests().size(), 6u);
  EXPECT_EQ(http.requests()[3].method, "POST");
  EXPECT_EQ(http.requests()[3].headers.at("Content-Type"), "application/json");
  EXPECT_EQ(http.requests()[3].body, "{}");
  EXPECT_EQ(http.pendingCount(), 0u);
}

TEST_F(RecordingDoublesTest, AlertsWaitForAButtonPress) {
  std::vector<int> pressed;
  alerts.show("Rate", "Do you like it?", {"Later", "Rate now"}, [&](int b) { pressed.push_back(b); });
  // Adding 10 tells the two alerts apart: button 1 here logs 11, button 2 of "Rate" logs 2.
  alerts.show("Oops", "No network", {}, [&](int b) { pressed.push_back(10 + b); });
  ASSERT_NE(alerts.open(), nullptr);
  EXPECT_EQ(alerts.open()->title, "Oops");  // the newest is on top
  EXPECT_TRUE(alerts.press(1));             // an alert without buttons still has its OK
  // Buttons count from 1. A number out of range is refused and leaves the alert open, so the next
  // press still finds it.
  EXPECT_FALSE(alerts.press(3));            // "Rate" has two buttons
  EXPECT_TRUE(alerts.press(2));
  EXPECT_EQ(alerts.open(), nullptr);
  EXPECT_FALSE(alerts.press(1));
  runFramesUntil([&] { return pressed.size() == 2; });
  EXPECT_EQ(pressed, (std::vector<int>{11, 2}));
}

TEST_F(RecordingDoublesTest, CaptureWritesAPictureTheGameCanAttach) {
  const auto file = files->path("TessalyHelp.jpg", Dir::Temporary);
  ASSERT_TRUE(capture.captureJpeg(file));
  auto bytes = files->readWhole("TessalyHelp.jpg", Dir::Temporary);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->substr(0, 3), "\xFF\xD8\xFF");  // a JPEG
  // Makes the double report failure and write no file, though the attempt is still listed in
  // captures.
  capture.result = false;
  EXPECT_FALSE(capture.captureJpeg(files->path("other.jpg", Dir::Temporary)));
  EXPECT_FALSE(files->exists("other.jpg", Dir::Temporary));
  EXPECT_EQ(capture.captures.size(), 2u);
}
