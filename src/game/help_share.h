// Asking friends for help: two small buttons beside the pictures make a picture of the puzzle laid
// out for sharing (logo, a question, the pictures with the board, an invitation) and send it by
// e-mail or post it on Facebook.
#pragma once

#include <string>

namespace glimora {

class HintGroup;

// The share picture, in the temporary folder; each capture overwrites it.
inline constexpr const char* kSharePicture = "TessalyHelp.jpg";

// Adds the e-mail button (right edge) and the Facebook button (left edge) to the hint group;
// the Android build has none.
void addShareButtons(HintGroup& group);

}  // namespace glimora
