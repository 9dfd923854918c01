// The one door for analytics events.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace glimora {

// Sends category + "_" + name. An empty name sends nothing and gives false; an empty category
// counts as "misc". In development builds, in the simulator and when no analytics service is
// wired, the event only goes to the console.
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

}  // namespace glimora
