// Checked readers for the promotion feeds. A feed comes from the network, so every value is read
// through here: a value of the wrong type counts as absent, names that would make a file outside
// the documents folder are refused, and only links the game may hand to the system pass.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glimora::promo {

// Feed bodies (and cache files) above this size are refused unread.
inline constexpr size_t kMaxFeedBytes = size_t{1024} * 1024;
// Deeper nesting is refused before decoding: copying and freeing a decoded value recurses once per
// level, and a body of a million brackets would overflow the stack. Real feeds nest four deep.
inline constexpr int kMaxFeedNesting = 64;

// True when no array or object in the JSON text nests deeper than kMaxFeedNesting (brackets inside
// strings do not count).
bool nestingWithinLimit(std::string_view text);

// The text under `key` of an object; nothing when `obj` is no object or the value is no text.
std::optional<std::string> textAt(const nlohmann::json& obj, std::string_view key);
// The first of `keys` that holds a text.
std::optional<std::string> firstText(const nlohmann::json& obj, std::initializer_list<std::string> keys);
// The object under `key`, or nullptr when there is none of that type.
const nlohmann::json* objectAt(const nlohmann::json& obj, std::string_view key);
// The number under `key`, given as a JSON number or as a text that is a decimal number and nothing
// else; nothing for other types, unreadable texts and values that are not finite.
std::optional<double> numberAt(const nlohmann::json& obj, std::string_view key);
// The same when it is a whole number from `lo` to `hi`; nothing otherwise (fractions included).
std::optional<long long> wholeNumberAt(const nlohmann::json& obj, std::string_view key, long long lo,
                                       long long hi);
// True when `key` holds an array (an `order` that is an object or a text does not count).
bool hasArray(const nlohmann::json& obj, std::string_view key);
// The texts of the array under `key`; other elements are left out. Nothing when it is no array.
std::optional<std::vector<std::string>> textList(const nlohmann::json& obj, std::string_view key);

// True when `name` can be used as (part of) a file name in the documents folder: not empty, no
// "/" or "\", no control characters (NUL included), and not "." or "..".
bool isFileSafe(std::string_view name);
// The same check for a name built from feed data; a refused one is reported as "error_badFileName"
// in `debugCategory` with a console line.
bool checkFileName(std::string_view name, std::string_view debugCategory);

// True for links the game may open: http(s) web addresses and the store addresses
// ("itms-apps://", "itms-appss://", "market://"), without spaces or control characters.
bool isOpenableLink(std::string_view link);

}  // namespace glimora::promo
