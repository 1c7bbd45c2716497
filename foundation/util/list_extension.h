#pragma once
#include <utility>
#include <vector>

#include "platform/math/random.h"

namespace tervane {

class ListExtension {
 public:
  // In place on the engine's random: j is drawn from [0, n), never n itself, so every item moves.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
      --n;
      int j = engine::Random::Range(0, n);
      using std::swap;
      swap(list[j], list[n]);
    }
  }
};

}  // namespace tervane
