// Opening a link in the system's browser or handler app.
#pragma once

#include "platform/services.h"

namespace platform {

class SdlUrls : public Urls {
 public:
  bool open(std::string_view url) override;
};

}  // namespace platform
