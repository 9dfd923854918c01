// The host part of an address, and the hosts that can never be reached.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The host of "scheme://host[:port][/path]", lowercase; "" when the address has none.
std::string hostOf(std::string_view url);

// True for hosts under the reserved ".invalid" domain, which by definition never resolve: the
// build settings use it for servers that are not set up yet. Asking for them anyway would only
// put failed loads into the browser's console.
bool neverResolves(std::string_view url);

}  // namespace platform
