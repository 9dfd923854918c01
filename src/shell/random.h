// The game's shared random generator and the clock's whole seconds it is reseeded from.
#pragma once

#include <random>
#include <utility>
#include <vector>

namespace glimora {

// The generator itself: a part of the run state, seeded from the clock when a run starts.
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

}  // namespace glimora
