/*
 * Implements the Vec3 operations that need trigonometry or carry a velocity from step to step.
 * Interpolation and turning split a vector into length and unit direction, treat the two
 * separately and multiply them back together. The direction part measures the angle, finds a
 * perpendicular axis and rotates about it; vectors too short to have a direction take a linear
 * path instead.
 */
#include "platform/math/vector_math.h"

namespace engine::Vec3 {
namespace {

// atan2 keeps precision at small and near-180 angles where acos of the dot does not.
float AngleRadians(const Vector3& a, const Vector3& b) {
  // Both arguments carry the same factor, the product of the two lengths, so it cancels and the
  // inputs need not be unit length.
  return std::atan2(Magnitude(Cross(a, b)), Dot(a, b));
}

// Unit axis turning a towards b; any perpendicular when they are (anti)parallel.
Vector3 TurnAxis(const Vector3& a, const Vector3& b) {
  const Vector3 axis = Cross(a, b);
  const float mag = Magnitude(axis);
  if (mag > 1e-6f) return axis / mag;
  // A helper axis nearly parallel to a would give a cross product near zero, so right is used only
  // while a points well away from it.
  const Vector3 other = Mathf::Abs(a.x) < 0.9f ? right : up;
  return glm::normalize(Cross(a, other));
}

// Turns unit vector v about unit axis k (perpendicular to v) by angle radians.
Vector3 Turn(const Vector3& v, const Vector3& k, float angle) {
  // Rodrigues' rotation without its third term, which is zero because k is perpendicular to v.
  return v * std::cos(angle) + Cross(k, v) * std::sin(angle);
}

}  // namespace

float Angle(const Vector3& from, const Vector3& to) {
  if (SqrMagnitude(from) < 1e-20f || SqrMagnitude(to) < 1e-20f) return 0.0f;
  return AngleRadians(from, to) * Mathf::Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
  const float lenA = Magnitude(a);
  const float lenB = Magnitude(b);
  if (lenA < kNormalizeEpsilon || lenB < kNormalizeEpsilon) return LerpUnclamped(a, b, t);
  const Vector3 dirA = a / lenA;
  const Vector3 dirB = b / lenB;
  const float mag = lenA + (lenB - lenA) * t;
  const float angle = AngleRadians(dirA, dirB);
  if (angle < 1e-6f) return Normalize(LerpUnclamped(dirA, dirB, t)) * mag;
  return Turn(dirA, TurnAxis(dirA, dirB), angle * t) * mag;
}

Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                      float maxMagnitudeDelta) {
  const float lenC = Magnitude(current);
  const float lenT = Magnitude(target);
  if (lenC < kNormalizeEpsilon || lenT < kNormalizeEpsilon) {
    return MoveTowards(current, target, maxMagnitudeDelta);
  }
  const Vector3 dirC = current / lenC;
  const Vector3 dirT = target / lenT;
  const float mag = Mathf::MoveTowards(lenC, lenT, maxMagnitudeDelta);
  const float angle = AngleRadians(dirC, dirT);
  // Within reach the target direction is taken exactly, so the turn cannot overshoot.
  if (angle <= maxRadiansDelta) return dirT * mag;
  return Turn(dirC, TurnAxis(dirC, dirT), maxRadiansDelta) * mag;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& targetIn, Vector3& currentVelocity,
                   float smoothTime, float maxSpeed, float deltaTime) {
  // Also catches NaN, and leaves currentVelocity as it was.
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Rational approximation of e^-x: x = 1 gives 1 / 2.715 = 0.368.
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

  Vector3 change = current - targetIn;
  const float maxChange = maxSpeed * smoothTime;
  const float sqr = SqrMagnitude(change);
  if (sqr > maxChange * maxChange) change = change / std::sqrt(sqr) * maxChange;
  const Vector3 target = current - change;

  const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  Vector3 output = target + (change + temp) * exp;

  // A positive dot means the output lies beyond the target, so it is pinned there and the velocity
  // dropped to stop oscillation.
  if (Dot(targetIn - current, output - targetIn) > 0.0f) {
    output = targetIn;
    currentVelocity = zero;
  }
  return output;
}

}  // namespace engine::Vec3
