/*
 * Supplies the small vector operations inline and declares the longer arc and damping ones.
 * Lengths are built on the squared magnitude, and both Normalize versions share one epsilon, at or
 * below which they return zero instead of dividing. Lerp and Slerp clamp t and pass on to their
 * unclamped versions. Nothing is stored here: SmoothDamp keeps its velocity in a variable that the
 * caller owns and passes back on the next step.
 */
#pragma once
// Vector helpers with the engine's semantics. Angles in degrees unless the name says radians.
#include <glm/geometric.hpp>

#include "platform/math/mathf.h"
#include "platform/math/types.h"

namespace engine::Vec3 {

// Below this magnitude a vector has no usable direction.
inline constexpr float kNormalizeEpsilon = 1e-5f;

inline float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
// Left-handed frame: Cross(right, up) == forward.
inline Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
// Avoids the square root; compare it with a squared limit.
inline float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
inline float Magnitude(const Vector3& v) { return std::sqrt(SqrMagnitude(v)); }
// The zero result is not unit length, so a caller that relies on length 1 must check for it.
inline Vector3 Normalize(const Vector3& v) {
  const float mag = Magnitude(v);
  return mag > kNormalizeEpsilon ? v / mag : zero;
}
inline float Distance(const Vector3& a, const Vector3& b) { return Magnitude(b - a); }
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
  return a + (b - a) * t;
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
inline Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
inline Vector3 Min(const Vector3& a, const Vector3& b) { return glm::min(a, b); }
inline Vector3 Max(const Vector3& a, const Vector3& b) { return glm::max(a, b); }

// Returns target itself once it is within reach, so repeated calls arrive exactly instead of
// hovering around it. A negative maxDistanceDelta moves away from target; the test for zero
// distance then prevents a division by zero.
inline Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  const Vector3 delta = target - current;
  const float dist = Magnitude(delta);
  if (dist <= maxDistanceDelta || dist == 0.0f) return target;
  return current + delta / dist * maxDistanceDelta;
}

// Dividing by the squared length makes up for an onNormal that is not unit: (3,4,0) onto (2,0,0)
// is 6 / 4 = 1.5 times (2,0,0), which is (3,0,0). A nearly zero onNormal gives zero.
inline Vector3 Project(const Vector3& v, const Vector3& onNormal) {
  const float sqr = SqrMagnitude(onNormal);
  if (sqr < 1e-15f) return zero;
  return onNormal * (Dot(v, onNormal) / sqr);
}
// With a nearly zero planeNormal the projection is zero and v comes back unchanged.
inline Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  return v - Project(v, planeNormal);
}
// inNormal is expected to be unit length.
inline Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal) {
  // Takes away the normal part twice: (1,-1,0) against (0,1,0) has dot -1 and gives (1,1,0).
  return inDirection - 2.0f * Dot(inDirection, inNormal) * inNormal;
}

// Comparing squares saves the square root for vectors already short enough, and a zero vector
// never reaches the division.
inline Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
  const float sqr = SqrMagnitude(v);
  if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
  return v;
}

// Unsigned, in [0, 180]; 0 when either vector is (nearly) zero.
float Angle(const Vector3& from, const Vector3& to);
// Positive for a clockwise turn seen from the tip of axis: forward to right about up is +90.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

// Direction interpolated along the arc, magnitude linearly.
Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
inline Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}
// Turns the direction by at most maxRadiansDelta and moves the magnitude by at most
// maxMagnitudeDelta.
Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                      float maxMagnitudeDelta);

// currentVelocity is both input and output: keep one variable per smoothed value and pass it
// unchanged to the next call. smoothTime is raised to at least 0.0001.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                   float smoothTime, float maxSpeed, float deltaTime);
// Infinite maxSpeed makes the limit on the change infinite, so it never cuts in.
inline Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                          float smoothTime, float deltaTime) {
  return SmoothDamp(current, target, currentVelocity, smoothTime, Mathf::Infinity, deltaTime);
}

}  // namespace engine::Vec3

namespace engine::Vec2 {

inline float Dot(const Vector2& a, const Vector2& b) { return glm::dot(a, b); }
inline float SqrMagnitude(const Vector2& v) { return glm::dot(v, v); }
inline float Magnitude(const Vector2& v) { return std::sqrt(SqrMagnitude(v)); }
inline Vector2 Normalize(const Vector2& v) {
  const float mag = Magnitude(v);
  return mag > Vec3::kNormalizeEpsilon ? v / mag : zero;
}
inline float Distance(const Vector2& a, const Vector2& b) { return Magnitude(b - a); }
inline Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
  return a + (b - a) * t;
}
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
inline Vector2 Scale(const Vector2& a, const Vector2& b) { return a * b; }
inline Vector2 Min(const Vector2& a, const Vector2& b) { return glm::min(a, b); }
inline Vector2 Max(const Vector2& a, const Vector2& b) { return glm::max(a, b); }
inline Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
  const Vector2 delta = target - current;
  const float dist = Magnitude(delta);
  if (dist <= maxDistanceDelta || dist == 0.0f) return target;
  return current + delta / dist * maxDistanceDelta;
}
inline Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
  const float sqr = SqrMagnitude(v);
  if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
  return v;
}
// Counter-clockwise perpendicular.
inline Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }

// Unsigned, in [0, 180].
inline float Angle(const Vector2& from, const Vector2& to) {
  // The z component of the 3D cross product, positive when to lies counter-clockwise of from.
  const float cross = from.x * to.y - from.y * to.x;
  if (SqrMagnitude(from) < 1e-20f || SqrMagnitude(to) < 1e-20f) return 0.0f;
  return std::atan2(Mathf::Abs(cross), Dot(from, to)) * Mathf::Rad2Deg;
}
// Positive counter-clockwise (from right to up is +90).
inline float SignedAngle(const Vector2& from, const Vector2& to) {
  const float cross = from.x * to.y - from.y * to.x;
  return Angle(from, to) * Mathf::Sign(cross);
}

}  // namespace engine::Vec2
