/*
 * Holds the service table shared by the whole program, a check on file names and the listener list
 * behind system events.
 */
#include "platform/services.h"

#include <algorithm>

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

// An empty handler uses up an id but is not stored, so deliver() never meets an empty function.
int Device::onSystemEvent(std::function<void(SystemEvent)> handler) {
  const int id = nextListener_++;
  if (handler) listeners_.emplace_back(id, std::move(handler));
  return id;
}

void Device::removeSystemListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Device::deliver(SystemEvent e) {
  // Handlers may add or remove listeners, which can invalidate iterators, so ids are copied first
  // and looked up again.
  std::vector<int> ids;
  for (const auto& l : listeners_) ids.push_back(l.first);
  for (int id : ids) {
    auto it =
        std::find_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; });
    if (it == listeners_.end()) continue;
    auto handler = it->second;  // a copy: the listener may remove itself
    handler(e);
  }
}

}  // namespace platform
