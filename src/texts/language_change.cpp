#include "texts/language_change.h"

#include <vector>

namespace glimora {

void runLanguageChangeFunctions() {
  // A function may register or replace entries while it runs: work on a copy.
  std::vector<std::function<void()>> fns;
  for (const auto& [name, fn] : languageChangeFunctions)
    if (fn) fns.push_back(fn);
  for (const auto& fn : fns) fn();
}

}  // namespace glimora
