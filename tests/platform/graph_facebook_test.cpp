// Facebook's device login and Graph posts against a fake Graph server on 127.0.0.1: the player is
// shown a code, the client polls until authorised, and posts carry their fields; a server that
// fails, lies or stalls ends the share with an error, and the token never reaches the console.
#include "platform/graph_facebook.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <mutex>
#include <sstream>
#include <thread>

#include "share/t_shareclass.h"
#include "support/game_fixture.h"
#include "ui/overlays.h"

namespace glimora::testing {
namespace {

// Distinctive enough to be searched for in the captured log, which TearDown does after each test.
constexpr const char* kToken = "TOKEN-SECRET-0123";

// A small HTTP server on its own thread that plays login, polling and posting. Tests steer it
// through the atomic switches, which the handlers read anew for each request, so the answers can
// change while it runs. What the handlers receive is kept for the tests to compare.
class FakeGraph {
 public:
  // How the fake answers.
  std::atomic<int> loginStatus{200};
  std::atomic<bool> loginNotJson{false};
  std::atomic<bool> fileAddress{false};
  std::atomic<int> pendingPolls{2};  // "authorization pending" this many times, then the token
  std::atomic<bool> expire{false};   // the code expires instead
  std::atomic<int> postStatus{200};
  std::atomic<int> postDelayMs{0};
  std::atomic<int> expiresIn{60};

  // Compared with pendingPolls to decide when the token is given, so a test that logs in again has
  // to set it back to 0 first.
  std::atomic<int> polls{0};
  // Guards the recorded paths, fields and strings, because httplib runs the handlers on threads of
  // its own.
  std::mutex m;
  std::vector<std::string> paths;
  std::map<std::string, std::string> lastFields;  // of the last post
  std::string sourceContent, sourceType, lastLoginToken;

  FakeGraph() {
    server.Post("/v1/device/login", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      {
        std::lock_guard lock(m);
        lastLoginToken = req.get_param_value("access_token");
      }
      res.status = loginStatus;
      // The status is still 200 here, so a client that looked at the status alone would take this
      // page for a valid answer.
      if (loginNotJson) return res.set_content("<html>busy</html>", "text/html");
      const std::string uri = fileAddress ? "file:///etc/passwd" : "https://www.example.com/device";
      // An interval of 0 spares the tests whole seconds of waiting between polls.
      res.set_content(R"({"code":"DEVCODE","user_code":"ABCD-1234","verification_uri":")" + uri +
                          R"(","expires_in":)" + std::to_string(expiresIn.load()) + R"(,"interval":0})",
                      "application/json");
    });
    server.Post("/v1/device/login_status", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      // Counted before it is compared: with pendingPolls at 2, the first and second polls are told
      // to wait and the third gets the token.
      ++polls;
      // Expired and pending both arrive as status 400 and differ only in the subcode, so the
      // client has to read the body to know whether to give up or poll on.
      if (expire) return error(res, 1349152);
      if (req.get_param_value("code") != "DEVCODE") return error(res, 0);
      if (polls <= pendingPolls) return error(res, 1349174);
      res.set_content(std::string(R"({"access_token":")") + kToken + R"(","expires_in":5000})",
                      "application/json");
    });
    // Serves both the feed and the photo route; the recorded path is what tells them apart
    // afterwards.
    auto post = [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      // Sleeps before taking the lock, so a slow post does not hold up other handlers or a test
      // calling requested().
      if (postDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(postDelayMs.load()));
      {
        std::lock_guard lock(m);
        // Emptied for each post, so a field left from an earlier one cannot pass for part of this
        // one.
        lastFields.clear();
        for (const auto& [name, file] : req.files) {
          lastFields[name] = file.content;
          if (name == "source") {
            sourceContent = file.content;
            sourceType = file.content_type;
          }
        }
      }
      // The token counts only as a part of the multipart body. Sent in the query it would not be
      // found, and the post would be refused.
      if (!req.has_file("access_token") || req.get_file_value("access_token").content != kToken) {
        res.status = 401;
        return res.set_content(R"({"error":{"message":"no token","code":190}})", "application/json");
      }
      res.status = postStatus;
      if (postStatus != 200) return error(res, 0);
      res.set_content(R"({"id":"10_20"})", "application/json");
    };
    server.Post("/v1/me/feed", post);
    server.Post("/v1/me/photos", post);
    // The system picks a free port. Binding before the thread starts means host() is valid once
    // the constructor returns, and a very early connection already finds a bound port.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  ~FakeGraph() {
    // stop() makes listen_after_bind return; without it the join would wait forever.
    server.stop();
    thread.join();
  }
  std::string host() const { return "http://127.0.0.1:" + std::to_string(port); }
  std::vector<std::string> requested() {
    std::lock_guard lock(m);
    return paths;
  }

 private:
  void record(const httplib::Request& req) {
    std::lock_guard lock(m);
    // Notes that there was a query but not its text. The path comes without the query, so the full
    // target has to be searched for it.
    paths.push_back(req.path + (req.target.find('?') != std::string::npos ? "?query" : ""));
  }
  static void error(httplib::Response& res, long subcode) {
    res.status = 400;
    res.set_content(R"({"error":{"message":"no","code":31,"error_subcode":)" + std::to_string(subcode) + "}}",
                    "application/json");
  }
  httplib::Server server;
  std::thread thread;
  int port = 0;
};

// Takes the place of the login panel and keeps what it is given, so a test can compare the code
// and address and play the player by calling cancel(). The counters tell how often the panel was
// shown and hidden. Cancelling before a code was shown does nothing.
class RecordingPresenter : public platform::LoginPresenter {
 public:
  void showCode(const std::string& c, const std::string& a, std::function<void()> cancel) override {
    code = c;
    address = a;
    cancel_ = std::move(cancel);
    ++shown;
  }
  void hide() override { ++hidden; }
  void cancel() {
    if (cancel_) cancel_();
  }
  std::string code, address;
  int shown = 0, hidden = 0;

 private:
  std::function<void()> cancel_;
};

class GraphFacebookTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    start();
    // The timeout of 1500 ms lies well below the 2500 ms delay of the slow post, so that case must
    // run into it.
    settings = {.host = graph.host(),
                .version = "v1",
                .clientToken = "CLIENT",
                .timeoutMs = 1500,
                .minPollSeconds = 0.02};
    // Settings are passed as a function and not as a value, so a test can still change them after
    // set-up, as ADownHostIsAnError does with the host.
    client = std::make_unique<platform::GraphFacebook>(
        app::engineThread(), [this] { return settings; }, presenter, &urls);
    platform::services().facebook = client.get();
    // Everything the client writes to the console, to look for the token.
    previousLogger = spdlog::default_logger();
    // This replaces the logger of the whole process, hence the earlier one is kept and put back in
    // TearDown.
    spdlog::set_default_logger(std::make_shared<spdlog::logger>(
        "capture", std::make_shared<spdlog::sinks::ostream_sink_mt>(console)));
  }
  void TearDown() override {
    // The client goes first, while the capturing logger is still in place, and the console is
    // searched only after that.
    client.reset();
    spdlog::set_default_logger(previousLogger);
    EXPECT_EQ(console.str().find(kToken), std::string::npos) << "the token reached the console";
    GameFixture::TearDown();
  }
  // Empty when no status is on show, which is how a test can assert that the player saw no
  // message.
  std::string shown() { return statusOnShow() ? joinedTexts(statusOnShow()) : ""; }
  static std::string text(const std::string& key) { return makeUppercase(lang.get(key)); }
  // Real time passes for the worker and the server, the game clock frame by frame.
  bool until(const std::function<bool()>& done, int ms = 5000) {
    return waitFor(done, std::chrono::milliseconds(ms));
  }

  // Members are destroyed in reverse order, so the server, the presenter and the settings all
  // outlive the client that uses them.
  FakeGraph graph;
  RecordingPresenter presenter;
  platform::GraphSettings settings;
  std::unique_ptr<platform::GraphFacebook> client;
  // The log sink holds a reference to this stream, so the logger has to be replaced before the
  // fixture is destroyed.
  std::ostringstream console;
  std::shared_ptr<spdlog::logger> previousLogger;
};

TEST_F(GraphFacebookTest, DeviceLoginThenAFeedPost) {
  int posted = 0;
  // A true result only means the share has begun. Login, polling and the post follow in the
  // background, and the callback marks the end.
  ASSERT_TRUE(postToFacebook("Guess my word!", {}, [&] { ++posted; }));
  ASSERT_TRUE(until([&] { return presenter.shown == 1; }));
  EXPECT_EQ(presenter.code, "ABCD-1234");
  EXPECT_EQ(presenter.address, "https://www.example.com/device");
  EXPECT_EQ(urls.opened, std::vector<std::string>{"https://www.example.com/device"})
      << "the browser opens it";
  ASSERT_TRUE(until([&] { return posted == 1; }));
  EXPECT_EQ(shown(), text("status_posted"));
  EXPECT_GE(presenter.hidden, 1);
  EXPECT_EQ(graph.polls, 3) << "two pending answers, then the token";
  // The login request identifies the app, not a player: app id and client token joined by a bar.
  EXPECT_EQ(graph.lastLoginToken, options().fbAppId + "|CLIENT");
  EXPECT_EQ(graph.lastFields["message"], "Guess my word!");
  for (const auto& p : graph.requested())
    EXPECT_EQ(p.find("?query"), std::string::npos) << p << ": all in bodies";
  EXPECT_TRUE(client->loggedIn());

  // A second share needs no second login.
  ASSERT_TRUE(postToFacebook("Again", {}, [&] { ++posted; }));
  ASSERT_TRUE(until([&] { return posted == 2; }));
  EXPECT_EQ(presenter.shown, 1);
}

TEST_F(GraphFacebookTest, APhotoPostCarriesTheImageAsSource) {
  int posted = 0;
  ASSERT_TRUE(postToFacebook("Help!", ShareFile{"images/bgr.jpg"}, [&] { ++posted; }));
  ASSERT_TRUE(until([&] { return posted == 1; }));
  // The post follows the login and the polls, so it is the last request. Attaching a file sends it
  // to the photos route and not to the feed.
  EXPECT_EQ(graph.requested().back(), "/v1/me/photos");
  const auto picture = files->readWhole("images/bgr.jpg", platform::Dir::Resource);
  ASSERT_TRUE(picture);
  EXPECT_EQ(graph.sourceContent, *picture) << "byte for byte";
  EXPECT_EQ(graph.sourceType, "image/jpeg");
  EXPECT_EQ(graph.lastFields["message"], "Help!");
}

// Every way the server can fail: "statuserror" and no completion, and nothing hangs.
TEST_F(GraphFacebookTest, ServerFailuresEndWithAnErrorAndNoCompletion) {
  struct Case {
    const char* name;
    std::function<void(FakeGraph&)> arrange;
  };
  // The first three fail during login and the last two in the post, after a login that succeeded.
  const Case cases[] = {
      {"login answers 500", [](FakeGraph& g) { g.loginStatus = 500; }},
      {"login answers no JSON", [](FakeGraph& g) { g.loginNotJson = true; }},
      {"login sends a file address", [](FakeGraph& g) { g.fileAddress = true; }},
      {"post refused", [](FakeGraph& g) { g.postStatus = 400; }},
      {"post too slow", [](FakeGraph& g) { g.postDelayMs = 2500; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new client has no token yet, so each case goes through the login again, even after a case
    // that had already logged in.
    client = std::make_unique<platform::GraphFacebook>(
        app::engineThread(), [this] { return settings; }, presenter, &urls);
    platform::services().facebook = client.get();
    graph.polls = 0;
    c.arrange(graph);
    analytics.events.clear();
    int posted = 0;
    postToFacebook("x", {}, [&] { ++posted; });
    // The events were cleared for this case, so the one counted belongs to this share and not to
    // an earlier case.
    EXPECT_TRUE(until([&] { return eventCount("share_facebook_error") == 1; }));
    EXPECT_EQ(shown(), text("statuserror"));
    EXPECT_EQ(posted, 0);
    // All switches are put back whichever one the case used, so the next case starts from a server
    // that works.
    graph.loginStatus = 200;
    graph.loginNotJson = false;
    graph.fileAddress = false;
    graph.postStatus = 200;
    graph.postDelayMs = 0;
  }
  for (const auto& u : urls.opened) EXPECT_EQ(u.rfind("https://", 0), 0u) << "never opened: " << u;
}

TEST_F(GraphFacebookTest, ADownHostIsAnError) {
  settings.host = "http://127.0.0.1:1";  // nothing listens there
  postToFacebook("x");
  EXPECT_TRUE(until([&] { return eventCount("share_facebook_error") == 1; }));
  EXPECT_EQ(shown(), text("statuserror"));
}

TEST_F(GraphFacebookTest, AnExpiredOrCancelledLoginShowsNothing) {
  struct Case {
    const char* name;
    // arrange runs before the share and act once the code is on show, since the presenter has no
    // cancel callback until then.
    std::function<void()> arrange, act;
  };
  // In the second case the server never reports the expiry: 1000 pending answers at least 0.02 s
  // apart take 20 s or more, against the 4 s allowed below. The client has to notice by itself
  // that the one second is over.
  const Case cases[] = {
      {"expired on the server", [&] { graph.expire = true; }, [] {}},
      {"expired here", [&] { graph.expiresIn = 1, graph.pendingPolls = 1000; }, [] {}},
      {"cancelled by the player", [&] { graph.pendingPolls = 1000; }, [&] { presenter.cancel(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    client = std::make_unique<platform::GraphFacebook>(
        app::engineThread(), [this] { return settings; }, presenter, &urls);
    platform::services().facebook = client.get();
    graph.polls = 0;
    presenter.shown = presenter.hidden = 0;
    c.arrange();
    int posted = 0;
    analytics.events.clear();
    postToFacebook("x", {}, [&] { ++posted; });
    ASSERT_TRUE(until([&] { return presenter.shown == 1; }));
    c.act();
    EXPECT_TRUE(until([&] { return presenter.hidden >= 1; }, 4000));
    // Gives a late message or completion time to arrive; checked at once, the expectations below
    // could pass merely for being early.
    advance(100);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(eventCount("share_facebook_error"), 0);
    EXPECT_FALSE(client->loggedIn());
    graph.expire = false;
    graph.expiresIn = 60;
    graph.pendingPolls = 2;
  }
}

}  // namespace
}  // namespace glimora::testing
