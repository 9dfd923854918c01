/*
 * Draws numbers from the run's shared generator and reads the clock that shuffle() reseeds it
 * from.
 */
#include "shell/random.h"

#include <cmath>
#include <ctime>

#include "platform/services.h"

namespace glimora {

int randomInt(int lo, int hi) {
  // uniform_int_distribution requires lo <= hi, so (5, 1) draws from 1 to 5.
  if (hi < lo) std::swap(lo, hi);
  std::uniform_int_distribution<int> pick(lo, hi);
  return pick(randomGenerator());
}

long long wholeSecondsNow() {
  if (auto* device = platform::services().device)
    return static_cast<long long>(std::floor(device->systemTime()));
  return static_cast<long long>(std::time(nullptr));
}

}  // namespace glimora
