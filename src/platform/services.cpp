#include "platform/services.h"

namespace platform {

Services& services() {
  static Services current;
  return current;
}

bool staysInside(std::string_view name) {
  if (name.empty()) return false;
  const std::filesystem::path p{std::string(name)};
  if (p.is_absolute() || p.has_root_path()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

}  // namespace platform
