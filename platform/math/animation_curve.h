#pragma once
// Keyframed curves: cubic Hermite between keys, held flat outside them.
#include <initializer_list>
#include <vector>

namespace engine {

// Tangents are slopes (value per unit of time).
struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
  bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  // Sorted by time; Evaluate relies on it (AddKey keeps it so).
  std::vector<Keyframe> keys;

  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> k);
  explicit AnimationCurve(std::vector<Keyframe> k);

  // Index of the new key, or -1 when a key already sits at that time.
  int AddKey(float time, float value);
  int AddKey(const Keyframe& key);
  void RemoveKey(int index);
  // Replaces key `index`, keeping the order; returns its new index (-1 on a time clash).
  int MoveKey(int index, const Keyframe& key);

  // First value before the first key, last value after the last; 0 when empty. An infinite
  // tangent holds the left key's value across the segment (a step).
  float Evaluate(float time) const;
  int length() const { return static_cast<int>(keys.size()); }

  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  bool operator==(const AnimationCurve&) const = default;
};

}  // namespace engine
