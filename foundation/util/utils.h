#pragma once
#include <stack>
#include <vector>

#include "platform/math/random.h"

namespace tervane {

class Utils {
 public:
  // Drops the tail beyond size, or appends filler until the list holds size items.
  template <class T>
  static void Resize(std::vector<T>& list, int size, const T& filler = T{}) {
    size_t target = size > 0 ? static_cast<size_t>(size) : 0;
    if (list.size() > target) {
      list.erase(list.begin() + static_cast<long>(target), list.end());
    } else {
      while (list.size() < target) list.push_back(filler);
    }
  }

  // The values in a random order, drawn from a generator of its own.
  template <class T>
  static std::stack<T> CreateShuffledDeck(const std::vector<T>& values) {
    std::vector<T> pool(values.begin(), values.end());
    std::stack<T> deck;
    engine::Rng rng;
    while (!pool.empty()) {
      int index = rng.Range(0, static_cast<int>(pool.size()));
      deck.push(std::move(pool[static_cast<size_t>(index)]));
      pool.erase(pool.begin() + index);
    }
    return deck;
  }

  // Returns value unchanged; range is not used.
  static float ClaimAbs(float value, float range);
};

}  // namespace tervane
