// Shared little helpers: analytics events, reading files and JSON, the shared random generator,
// and filling the link and title placeholders of share texts.
#pragma once

#include <algorithm>
#include <concepts>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/services.h"

namespace glimora {

// ---------------------------------------------------------------- analytics
// The one door for analytics: sends category + "_" + name. An empty name sends nothing and gives
// false; an empty category counts as "misc". In development builds, in the simulator and when no
// analytics service is wired, the event only goes to the console.
bool trackEvent(std::string_view name, std::string_view category = "misc");

// Numbers become their decimal text (10 -> "10", 2.5 -> "2.5").
std::string numberText(double n);
std::string numberText(long long n);
template <typename N>
requires std::is_arithmetic_v<N> &&
    (!std::same_as<N, bool>)&&(!std::same_as<N, char>)bool trackEvent(N name,
                                                                      std::string_view category = "misc") {
  if constexpr (std::is_integral_v<N>)
    return trackEvent(numberText(static_cast<long long>(name)), category);
  else
    return trackEvent(numberText(static_cast<double>(name)), category);
}

// ---------------------------------------------------------------- files and JSON
// The whole content of `name` in `dir`, or nothing when it cannot be read.
std::optional<std::string> jsonFile(std::string_view name, platform::Dir dir = platform::Dir::Resource);

// Decodes `fileOrText` as JSON text when `isText`, else the named resource file. Never throws:
// writes "Parsed JSON correctly!" or "Error parsing JSON" to the console.
std::optional<nlohmann::json> getJson(std::string_view fileOrText, bool isText = false);

// True when `name` in `dir` can be opened for reading; reports FileExists / FileDoesNOTExist in
// "filehandling". An empty name is the directory itself, which counts as there (the sharing code
// relies on that when it posts without a picture).
bool checkIfFileExists(std::string_view name, platform::Dir dir = platform::Dir::Resource);

// ---------------------------------------------------------------- randomness
// The game's shared random generator.
std::mt19937& randomGenerator();
// A whole number from lo to hi inclusive, drawn from the shared generator.
int randomInt(int lo, int hi);
// Current system time in whole seconds (the device clock when there is one).
long long wholeSecondsNow();

// Shuffles in place after reseeding from the clock's whole seconds, so two shuffles within the
// same second start from the same state. Swaps element i with a uniform j in 1..i, i going down.
template <typename T>
void shuffle(std::vector<T>& list) {
  auto& gen = randomGenerator();
  gen.seed(static_cast<std::mt19937::result_type>(wholeSecondsNow()));
  for (size_t i = list.size(); i >= 2; --i) {
    std::uniform_int_distribution<size_t> pick(1, i);
    size_t j = pick(gen);
    std::swap(list[i - 1], list[j - 1]);
  }
}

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
