/*
 * Generates repeatable random numbers and shapes them into ranges, points and rotations. Each draw
 * goes through NextUInt, which advances the state s_, so the same seed and the same calls give the
 * same results. A default Rng seeds itself from the system, while the generator shared through
 * Random starts from a fixed seed until it is reseeded.
 */
#include "platform/math/random.h"

#include <cmath>
#include <random>

#include "platform/math/mathf.h"

namespace engine {
namespace {

constexpr int kDefaultSeed = 0x2545F491;

}  // namespace

Rng::Rng() {
  std::random_device rd;
  InitState(static_cast<int>(rd()));
}

void Rng::InitState(int seed) {
  // Spreads the seed over all four words; the state can never come out all zero.
  uint32_t v[4];
  v[0] = static_cast<uint32_t>(seed);
  for (uint32_t i = 1; i < 4; ++i) v[i] = 1812433253u * (v[i - 1] ^ (v[i - 1] >> 30)) + i;
  s_ = {v[0], v[1], v[2], v[3]};
}

uint32_t Rng::NextUInt() {
  // Must be taken before the words shift down, since s_.x is overwritten next.
  const uint32_t t = s_.x ^ (s_.x << 11);
  s_.x = s_.y;
  s_.y = s_.z;
  s_.z = s_.w;
  s_.w = s_.w ^ (s_.w >> 19) ^ t ^ (t >> 8);
  return s_.w;
}

int Rng::Range(int minInclusive, int maxExclusive) {
  // An empty or reversed range returns without a draw, so the state does not advance.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first because the span of two ints can exceed an int. With a span of 10, a draw of
  // 0x80000000 gives offset 5.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Multiply-shift maps 32 random bits onto [0, span) without the modulo's clumping.
  const uint64_t offset = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(offset));
}

float Rng::value() {
  // 23 bits are exact in a float, and both 0 and 1 can come out.
  return static_cast<float>(NextUInt() >> 9) / 8388607.0f;
}

float Rng::Range(float minInclusive, float maxInclusive) {
  const float r = minInclusive + (maxInclusive - minInclusive) * value();
  const float lo = Mathf::Min(minInclusive, maxInclusive);
  const float hi = Mathf::Max(minInclusive, maxInclusive);
  // The ends may come in either order, and rounding could carry r just past one of them.
  return Mathf::Clamp(r, lo, hi);
}

Vector3 Rng::insideUnitSphere() {
  // Points drawn in the cube are rejected until one falls in the ball, about half of them, so the
  // number of draws varies from call to call.
  for (;;) {
    const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

Vector3 Rng::onUnitSphere() {
  // Equal slices of z cover equal areas of a sphere, so a uniform z and angle spread points evenly
  // without crowding the poles.
  const float z = Range(-1.0f, 1.0f);
  const float phi = value() * 2.0f * Mathf::PI;
  const float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

Vector2 Rng::insideUnitCircle() {
  for (;;) {
    const Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (p.x * p.x + p.y * p.y <= 1.0f) return p;
  }
}

Quaternion Rng::rotation() {
  const float u1 = value();
  const float a = value() * 2.0f * Mathf::PI;
  const float b = value() * 2.0f * Mathf::PI;
  const float s1 = std::sqrt(1.0f - u1);
  const float s2 = std::sqrt(u1);
  const Quaternion q(s2 * std::cos(b), s1 * std::sin(a), s1 * std::cos(a), s2 * std::sin(b));
  // s1 and s2 already make the length 1; dividing removes the rounding error.
  return q / std::sqrt(glm::dot(q, q));
}

Rng& Random::generator() {
  static Rng rng(kDefaultSeed);
  return rng;
}

void Random::InitStateFromEntropy() {
  std::random_device rd;
  InitState(static_cast<int>(rd()));
}

}  // namespace engine
