/*
 * Finds the host by cutting the address down piece by piece (scheme, path, user info, port)
 * without checking that the rest is well formed. neverResolves applies its test to that lowercased
 * result.
 */
#include "platform/url_host.h"

#include <cctype>

namespace platform {

std::string hostOf(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  auto rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = rest.rfind('@'); at != std::string_view::npos)
    rest = rest.substr(at + 1);  // user:password@
  if (const auto colon = rest.rfind(':');
      colon != std::string_view::npos && rest.find(']') == std::string_view::npos)
    rest = rest.substr(0, colon);
  std::string host(rest);
  for (auto& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!host.empty() && host.back() == '.') host.pop_back();  // "example.invalid." is the same host
  return host;
}

bool neverResolves(std::string_view url) {
  const std::string host = hostOf(url);
  // ".invalid" is 8 characters, so the size test wants at least one more in front: "a.invalid"
  // passes.
  return host == "invalid" || (host.size() > 8 && host.ends_with(".invalid"));
}

}  // namespace platform
