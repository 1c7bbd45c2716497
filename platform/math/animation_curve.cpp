/*
 * Builds and samples curves from keys held in time order. The constructors sort their input and
 * AddKey inserts at the sorted place, which lets both AddKey and Evaluate use binary search.
 * Evaluate deals with an empty curve and times outside the keys first, then blends the two
 * surrounding keys. Linear, EaseInOut and Constant just pick keys and tangents that give that
 * blend the wanted shape.
 */
#include "platform/math/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> k) : keys(k) {
  // Stable, so keys that share a time stay in the order given; unlike AddKey, the constructors
  // keep such duplicates.
  std::stable_sort(keys.begin(), keys.end(), EarlierKey);
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
  std::stable_sort(keys.begin(), keys.end(), EarlierKey);
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }

int AnimationCurve::AddKey(const Keyframe& key) {
  const auto it = std::lower_bound(keys.begin(), keys.end(), key, EarlierKey);
  if (it != keys.end() && it->time == key.time) return -1;
  const auto index = it - keys.begin();
  keys.insert(it, key);
  return static_cast<int>(index);
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) return;
  keys.erase(keys.begin() + index);
}

// The old key comes out before AddKey runs, so the new one may reuse its time. On a clash with
// another key the old one goes back at the same index, leaving the curve as it was.
int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= length()) return -1;
  const Keyframe old = keys[index];
  keys.erase(keys.begin() + index);
  const int at = AddKey(key);
  if (at < 0) keys.insert(keys.begin() + index, old);
  return at;
}

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0.0f;
  if (!(time > keys.front().time)) return keys.front().value;  // also NaN
  // Past this check time lies strictly inside the curve, so the search below finds neither begin()
  // nor end(), and k0.time <= time < k1.time keeps width above zero.
  if (time >= keys.back().time) return keys.back().value;

  // First key strictly after time; the segment is [hi - 1, hi].
  const auto hi = std::upper_bound(keys.begin(), keys.end(), time,
                                   [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k0 = *(hi - 1);
  const Keyframe& k1 = *hi;
  const float width = k1.time - k0.time;
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

  const float s = (time - k0.time) / width;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are per unit of time while s runs 0 to 1, hence the factor width. Halfway, the
  // weights are 0.5, 0.125, 0.5 and -0.125.
  return h00 * k0.value + h10 * k0.outTangent * width + h01 * k1.value + h11 * k1.inTangent * width;
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve{Keyframe{timeStart, valueStart}};
  const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve{Keyframe{timeStart, valueStart, slope, slope},
                        Keyframe{timeEnd, valueEnd, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve{Keyframe{timeStart, valueStart}};
  // Tangents default to 0, which leaves a smoothstep: from 0 to 10, a quarter of the way gives
  // 1.5625.
  return AnimationCurve{Keyframe{timeStart, valueStart}, Keyframe{timeEnd, valueEnd}};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  if (timeStart == timeEnd) return AnimationCurve{Keyframe{timeStart, value}};
  return AnimationCurve{Keyframe{timeStart, value}, Keyframe{timeEnd, value}};
}

}  // namespace engine
