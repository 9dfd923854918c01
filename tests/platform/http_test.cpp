/*
 * Runs the libcurl client against a small HTTP server inside the test process, on a loopback port
 * chosen by the system. The server answers on its own threads and the client transfers away from
 * the test thread, while completions wait in a queue until the test runs frames; complete() ties
 * these together by starting one request and running frames until its answer is in. The tests
 * cover answers and errors, time-outs, downloads that replace a file only on success, shutdown in
 * mid-transfer and the check of TLS certificates. The atomics slowStarted_ and stopping_ carry
 * state between the server's handlers and the test thread.
 */
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <thread>

#include "app/event_thread.h"
#include "platform/curl_http.h"
#include "support/services_fixture.h"

namespace fs = std::filesystem;
using platform::HttpResponse;

namespace {

// A port on 127.0.0.1 where nothing listens: bound for a moment, then released.
int closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroing the address leaves the port at 0, which asks the system to pick a free one;
  // getsockname then fills in the port it chose.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  // The socket address holds the port in network byte order, so it is converted before it goes
  // into a URL.
  return ntohs(a.sin_port);
}

// Looks at one level only. The iterator throws if the folder does not exist, so callers need it to
// be there even when they expect it to be empty.
std::set<std::string> listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

}  // namespace

class HttpTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    server_.Get("/hello",
                [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nope", "text/plain");
    });
    server_.Get("/picture", [](const httplib::Request&, httplib::Response& res) {
      // The picture is 8 + 20000 = 20008 bytes; the download test builds the same string to
      // compare with.
      res.set_content(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(20000, 'p'), "image/png");
    });
    // Holds its answer back for up to 300 steps of 10 ms, about 3 s, but gives up early once
    // stopping_ is set, so that TearDown need not sit out the whole wait. slowStarted_ is set
    // first to tell a test that the request has arrived.
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      slowStarted_ = true;
      for (int i = 0; i < 300 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.set_content("late", "text/plain");
    });
    // Promises 100000 bytes, sends 1000 and hangs up.
    server_.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(100000, "image/png", [](size_t offset, size_t, httplib::DataSink& sink) {
        // The first call has offset 0 and writes 1000 bytes. The next has offset 1000 and returns
        // false, which ends the connection with 99000 bytes still owed, although the status
        // already sent was a success.
        if (offset > 0) return false;
        std::string part(1000, 'b');
        sink.write(part.data(), part.size());
        return true;
      });
    });
    // Joins two request headers and the body with bars, so one string comparison shows what
    // reached the server.
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(
          req.get_header_value("X-Token") + "|" + req.get_header_value("Content-Type") + "|" + req.body,
          "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // A failed assertion leaves SetUp before the thread starts, but TearDown still runs; hence the
    // joinable() check there.
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    client = std::make_unique<platform::CurlHttp>(app::engineThread(), documents);
  }

  void TearDown() override {
    // The client goes first, so no transfer is left that needs the server. Then stopping_ releases
    // a handler still waiting in /slow, and stop() makes the listening thread return so that
    // join() can finish.
    client.reset();
    stopping_ = true;
    server_.stop();
    if (thread_.joinable()) thread_.join();
    ServicesFixture::TearDown();
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // Starts a request and runs frames until its completion has run.
  HttpResponse complete(const std::function<void(platform::HttpCallback)>& start) {
    // The completion runs on this thread, inside waitFor, so a plain local can take the result. If
    // nothing arrives within 10 s the test is marked as failed and an empty response is returned,
    // which lets the caller go on to its own checks.
    std::optional<HttpResponse> got;
    start([&](const HttpResponse& r) { got = r; });
    EXPECT_TRUE(waitFor([&] { return got.has_value(); }, std::chrono::seconds(10))) << "no completion";
    return got.value_or(HttpResponse{});
  }

  std::unique_ptr<platform::CurlHttp> client;
  // Atomic because a server thread sets it while the test thread reads it.
  std::atomic<bool> slowStarted_{false};

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
};

// An HTTP error still delivers its status and body, with ok false. Status 0 means there was no
// HTTP answer, as with a refused connection or an address that is not for the web.
TEST_F(HttpTest, GetDeliversTheBodyOrAnError) {
  struct Case {
    std::string url;
    bool ok;
    long status;
    std::string body;
  };
  const Case cases[] = {
      {url("/hello"), true, 200, "hi"},
      {url("/missing"), false, 404, "nope"},
      {"http://127.0.0.1:" + std::to_string(closedPort()) + "/hello", false, 0, ""},  // connection refused
      {"ftp://127.0.0.1/file", false, 0, ""},                                         // not a web address
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    HttpResponse r = complete([&](auto done) { client->get(c.url, done); });
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
    // The error text is empty exactly when the request succeeded.
    EXPECT_EQ(r.error.empty(), c.ok) << r.error;
  }
}

TEST_F(HttpTest, ASlowServerRunsIntoTheTimeOut) {
  // The limit of 300 must run out well before /slow stops waiting, or the request would succeed
  // with "late".
  client->setTimeouts(2000, 300);
  HttpResponse r = complete([&](auto done) { client->get(url("/slow"), done); });
  EXPECT_TRUE(slowStarted_);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, 0);
  // Matches libcurl's own wording for an expired time limit, which tells this failure from a
  // refused connection.
  EXPECT_NE(r.error.find("Timeout"), std::string::npos) << r.error;
}

TEST_F(HttpTest, PostSendsItsHeadersAndBody) {
  HttpResponse r = complete([&](auto done) {
    client->post(url("/echo"), {{"X-Token", "abc"}, {"Content-Type", "application/json"}}, R"({"n":1})",
                 done);
  });
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.body, R"(abc|application/json|{"n":1})");
}

// Each outcome is tried with and without an earlier copy. /broken matters most: its status is a
// success and only the missing bytes show the failure, so the status alone must not let the file
// replace the old one.
TEST_F(HttpTest, ADownloadLandsOnlyWhenCompleteAndSuccessful) {
  const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(20000, 'p');
  struct Case {
    std::string path;
    bool hadOld;  // an earlier copy of the file exists
    bool ok;
    // The file's contents afterwards; nullopt means there must be no file.
    std::optional<std::string> after;
  };
  const Case cases[] = {
      {"/picture", false, true, picture},       {"/picture", true, true, picture},
      {"/missing", false, false, std::nullopt}, {"/missing", true, false, "old"},
      {"/broken", false, false, std::nullopt},  {"/broken", true, false, "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + (c.hadOld ? " over an old copy" : ""));
    // Clears the result of the case before. The return value is ignored since the first case has
    // nothing to remove.
    files->remove("t_moreapps/t31.png");
    if (c.hadOld) {
      ASSERT_TRUE(files->writeWhole("t_moreapps/t31.png", "old"));
    }
    HttpResponse r = complete([&](auto done) { client->download(url(c.path), "t_moreapps/t31.png", done); });
    EXPECT_EQ(r.ok, c.ok) << r.error;
    EXPECT_EQ(files->readWhole("t_moreapps/t31.png", platform::Dir::Documents), c.after);
    // Comparing the whole folder, and not just the one file, also catches a partial download left
    // under another name.
    const std::set<std::string> expected =
        c.after ? std::set<std::string>{"t31.png"} : std::set<std::string>{};
    EXPECT_EQ(listing(documents / "t_moreapps"), expected) << "a temporary file was left behind";
  }
}

TEST_F(HttpTest, ADownloadNameThatLeavesTheDocumentsFails) {
  // A sibling of the documents folder: for a folder "/tmp/docs" the name "../docs-icon.png" would
  // land at "/tmp/docs-icon.png". Building it from the folder's own name makes a clash with an
  // unrelated file unlikely.
  const fs::path outside = documents.parent_path() / (documents.filename().string() + "-icon.png");
  HttpResponse r = complete(
      [&](auto done) { client->download(url("/picture"), "../" + outside.filename().string(), done); });
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_FALSE(fs::exists(outside));
}

TEST_F(HttpTest, TheCompletionRunsOnTheEventThreadInTheNextFrame) {
  bool called = false;
  std::thread::id calledOn;
  client->get(url("/hello"), [&](const HttpResponse&) {
    called = true;
    calledOn = std::this_thread::get_id();
  });
  // Without frames the answer waits in the queue, however long the worker has had it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(called);
  ASSERT_TRUE(waitFor([&] { return called; }));
  EXPECT_EQ(calledOn, std::this_thread::get_id());
}

TEST_F(HttpTest, ShutdownAbortsTransfersAndDropsTheirCompletions) {
  int completions = 0;
  // Long limits, so the transfers cannot end by a time-out and hide what the shutdown does.
  client->setTimeouts(10000, 30000);
  client->get(url("/slow"), [&](const HttpResponse&) { ++completions; });
  client->get(url("/slow"), [&](const HttpResponse&) { ++completions; });
  client->get(url("/slow"), [&](const HttpResponse&) { ++completions; });  // still queued
  // Makes sure at least one transfer is really under way at the server before the client is
  // destroyed.
  ASSERT_TRUE(waitFor([&] { return slowStarted_.load(); }));
  client.reset();  // must not wait for the server's answer
  // The condition is never true, so this just runs frames, giving a completion wrongly left in the
  // queue the chance to show itself.
  runFramesUntil([] { return false; }, 10);
  EXPECT_EQ(completions, 0);
}

TEST_F(HttpTest, RefusesAServerWhoseCertificateCannotBeVerified) {
  // A server with a self-signed certificate for 127.0.0.1 (tests/platform/fixtures, test use only).
  const std::string cert = GLIMORA_TEST_DIR "/platform/fixtures/selfsigned.crt";
  const std::string key = GLIMORA_TEST_DIR "/platform/fixtures/selfsigned.key";
  httplib::SSLServer tls(cert.c_str(), key.c_str());
  ASSERT_TRUE(tls.is_valid());
  tls.Get("/hello",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
  const int port = tls.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving([&] { tls.listen_after_bind(); });

  // The server itself is fine: a client that trusts this certificate gets its answer.
  httplib::SSLClient trusting("127.0.0.1", port);
  trusting.set_ca_cert_path(cert.c_str());
  trusting.enable_server_certificate_verification(true);
  auto control = trusting.Get("/hello");
  // Only stored here and asserted after the join below. A failed ASSERT at this point would return
  // while the serving thread is still joinable, and destroying such a std::thread ends the whole
  // process.
  const bool controlOk = control && control->status == 200;

  HttpResponse r =
      complete([&](auto done) { client->get("https://127.0.0.1:" + std::to_string(port) + "/hello", done); });
  tls.stop();
  serving.join();
  ASSERT_TRUE(controlOk);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.body, "");
  // The wording shows that the certificate was the reason; a server that could not be reached
  // would also give ok false and an empty body.
  EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
}
