#pragma once
// Seedable pseudo-random numbers: integer ranges exclude the upper bound, float ranges include it.
// Same seed, same sequence, on every platform (xorshift128, no std distributions).
#include <cstdint>

#include "platform/math/types.h"

namespace engine {

// A generator of its own, for callers that must not disturb the engine's sequence.
class Rng {
 public:
  struct State {
    uint32_t x = 0, y = 0, z = 0, w = 0;
    bool operator==(const State&) const = default;
  };

  Rng();  // seeded from std::random_device
  explicit Rng(int seed) { InitState(seed); }

  void InitState(int seed);
  State state() const { return s_; }
  void setState(const State& s) { s_ = s; }

  uint32_t NextUInt();
  // [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // [min, max], either order.
  float Range(float minInclusive, float maxInclusive);
  // [0, 1], both ends included.
  float value();
  Vector3 insideUnitSphere();
  Vector3 onUnitSphere();
  Vector2 insideUnitCircle();
  // Uniformly distributed over all orientations.
  Quaternion rotation();

 private:
  State s_;
};

// The engine's global generator. Starts from a fixed seed so headless runs repeat; the app may
// call InitStateFromEntropy at startup. Main thread only: other threads own an Rng.
class Random {
 public:
  static void InitState(int seed) { generator().InitState(seed); }
  static void InitStateFromEntropy();
  static Rng::State state() { return generator().state(); }
  static void setState(const Rng::State& s) { generator().setState(s); }

  static int Range(int minInclusive, int maxExclusive) {
    return generator().Range(minInclusive, maxExclusive);
  }
  static float Range(float minInclusive, float maxInclusive) {
    return generator().Range(minInclusive, maxInclusive);
  }
  static float value() { return generator().value(); }
  static Vector3 insideUnitSphere() { return generator().insideUnitSphere(); }
  static Vector3 onUnitSphere() { return generator().onUnitSphere(); }
  static Vector2 insideUnitCircle() { return generator().insideUnitCircle(); }
  static Quaternion rotation() { return generator().rotation(); }

  static Rng& generator();
};

}  // namespace engine
