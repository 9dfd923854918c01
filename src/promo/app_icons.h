// App icons and pictures of the promotion screens, shared by the more-apps screen and the carousel:
// an icon comes from the game's resources ("t_moreapps/" + id + ".png"), else from the documents
// folder where an earlier download put it (id + ".png").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/display.h"

namespace glimora::promo {

// The absolute path of a file of the documents folder (pictures load by absolute path).
std::string documentsPath(std::string_view name);
// True when the documents folder holds `name`.
bool inDocuments(std::string_view name);

// The icon of app `id` at w x h from the resources or the documents; null when neither has it.
// `id` must already have passed checkFileName.
std::shared_ptr<engine::Image> appIcon(const std::string& id, float w, float h);
// True when appIcon would find a file (without decoding it).
bool hasAppIcon(const std::string& id);

// Downloads `url` into `name` of the documents folder; `done(ok)` runs on the event thread. Only
// http(s) addresses are fetched; anything else fails at once (still through `done`, a frame later).
void downloadPicture(const std::string& url, const std::string& name, std::function<void(bool ok)> done);

}  // namespace glimora::promo
