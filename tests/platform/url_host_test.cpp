/*
 * Checks how the host is taken out of a URL and whether it lies in the reserved top-level domain
 * "invalid", which never resolves. Each row runs through both functions, and text without a scheme
 * gives an empty host.
 */
#include "platform/url_host.h"

#include <gtest/gtest.h>

namespace {

struct HostCase {
  const char* url;
  const char* host;
  bool never;
};

void PrintTo(const HostCase& c, std::ostream* os) {
  *os << c.url;
}

class UrlHost : public ::testing::TestWithParam<HostCase> {};

TEST_P(UrlHost, FindsTheHostAndTheReservedDomain) {
  EXPECT_EQ(platform::hostOf(GetParam().url), GetParam().host) << GetParam().url;
  EXPECT_EQ(platform::neverResolves(GetParam().url), GetParam().never) << GetParam().url;
}

// Case, port, user name and a final dot must not hide the reserved domain. It counts only as the
// whole last label, so "notinvalid", "invalid.example.com" and a query ending in ".invalid" do not
// match.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlHost,
    ::testing::Values(HostCase{"https://feeds.glimora.invalid/pios.txt", "feeds.glimora.invalid", true},
                      HostCase{"http://INVALID:8080/x", "invalid", true},
                      HostCase{"https://a.b.invalid.", "a.b.invalid", true},
                      HostCase{"https://user:pw@x.invalid/", "x.invalid", true},
                      HostCase{"https://invalid.example.com/", "invalid.example.com", false},
                      HostCase{"https://notinvalid/", "notinvalid", false},
                      HostCase{"https://example.com?q=a.invalid", "example.com", false},
                      HostCase{"http://127.0.0.1:8080/feeds/ma.txt", "127.0.0.1", false},
                      HostCase{"content/arcade/apple1.jpg", "", false}, HostCase{"", "", false}));

}  // namespace
