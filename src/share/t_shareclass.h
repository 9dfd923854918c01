// Sharing: a post on the player's Facebook timeline, and the system's composers for Twitter, SMS
// and e-mail. Each shows its progress and failures in a short status message, reports analytics
// events in "share", and calls its caller back only on success, so a failed share grants nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace glimora {

// A picture to share: a file name in a folder (the game's resources unless said otherwise).
struct ShareFile {
  std::string name;
  platform::Dir dir = platform::Dir::Resource;
};

// Logs in to Facebook and posts `message` to the timeline, as a photo post when `file` is given.
// An empty message posts the game's built-in recommendation. `onPosted` runs once Facebook has
// answered the post without an error. False when the named file does not exist (nothing else
// happens then); true once the flow has started.
bool postToFacebook(std::string_view message = {}, const std::optional<ShareFile>& file = {},
                    std::function<void()> onPosted = {});

// Opens the Twitter composer with `message` and the game's short link. A named file is only
// checked for existence, never attached. `onSent` runs when the composer closes other than
// "cancelled". False when the named file does not exist, true otherwise (also when no composer
// was found: the player has been told).
bool postToTwitter(std::string_view message, const std::optional<ShareFile>& file = {},
                   std::function<void()> onSent = {});

// Opens the SMS composer with `body`. `onSent` runs when it closes other than "cancelled".
// False when no SMS composer is available, true when it opened.
bool postSMS(std::string_view body, std::function<void()> onSent = {});

// Opens the mail composer with an HTML `body`, a `subject` and the named picture attached.
// False when the named file does not exist, true otherwise.
bool sendEmail(std::string_view body, std::string_view subject = {},
               const std::optional<ShareFile>& file = {});

// Posted when a caller gives no message.
std::string builtInRecommendation();

}  // namespace glimora
