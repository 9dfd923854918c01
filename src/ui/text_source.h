// Where the toolkit takes its words from: the text catalogue (text by key) and the display
// upper-casing. Kept behind two replaceable functions so that the helpers can be used, and
// tested, before or without a loaded catalogue.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace glimora {

struct TextSource {
  std::function<std::string(std::string_view key)> text;       // the text of a key
  std::function<std::string(std::string_view text)> uppercase;  // upper-casing for display
};

// The functions in use; never empty (reset by resetTextSource()).
TextSource& textSource();
void resetTextSource();

// Shorthands through textSource().
std::string uiText(std::string_view key);
std::string uiUppercase(std::string_view text);

}  // namespace glimora
