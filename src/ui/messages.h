// Filling the link and title placeholders of share texts, and the debug alert. The helpers every
// screen also wants (analytics events, files and JSON, the shared random generator) live a floor
// lower, in the shell, and come along with this header.
#pragma once

#include <string>
#include <string_view>

#include "shell/json_files.h"
#include "shell/random.h"
#include "shell/tracking.h"

namespace glimora {

// ---------------------------------------------------------------- share texts
// Replaces the link placeholders by the plain links of this build and XTITLEX by the game's title.
// A link that is not configured on this platform becomes an empty text.
std::string replaceMessage(std::string_view text);
std::string replaceMessage();  // the text of "tellafriendmessage"
// The same for HTML mail bodies: links become <a href="link">link</a>; SMS placeholders stay.
std::string replaceMessageAHref(std::string_view text);
std::string replaceMessageAHref();

// Replaces every occurrence of `what` in `text` by `with`.
std::string replaceAll(std::string_view text, std::string_view what, std::string_view with);

// A native alert titled "Debug" with one "OK" button.
void debugAlert(std::string_view text);

}  // namespace glimora
