/*
 * Blends quaternions component by component and unit vectors along an arc. Both quaternion blends
 * build on ScalarMultiply and Add, and Slerp hands nearly parallel inputs to Lerp.
 */
#include "foundation/util/quaternion_extension.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace tervane {

namespace {

float Dot(const engine::Quaternion& p, const engine::Quaternion& q) {
  return p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
}

}  // namespace

engine::Quaternion QuaternionExtension::Lerp(engine::Quaternion p, const engine::Quaternion& q,
                                             float t, bool shortWay) {
  // A quaternion and its negative are the same rotation, so flipping p when the dot is negative
  // takes the shorter arc.
  if (shortWay && Dot(p, q) < 0) p = ScalarMultiply(p, -1);
  return Add(ScalarMultiply(p, 1 - t), ScalarMultiply(q, t));
}

engine::Quaternion QuaternionExtension::Slerp(engine::Quaternion p, const engine::Quaternion& q,
                                              float t, bool shortWay) {
  float dot = Dot(p, q);
  if (shortWay && dot < 0) {
    p = ScalarMultiply(p, -1);
    dot = -dot;
  }
  // Rounding can push the dot of unit inputs just past 1, where acos would give NaN.
  float a = std::acos(std::clamp(dot, -1.0f, 1.0f));
  float sinA = std::sin(a);
  // p is already flipped if it had to be, hence false here.
  if (std::fabs(sinA) < 1e-6f) return Lerp(p, q, t, false);
  return ScalarMultiply(
      Add(ScalarMultiply(p, std::sin((1 - t) * a)), ScalarMultiply(q, std::sin(t * a))), 1 / sinA);
}

engine::Vector3 QuaternionExtension::Slerp(const engine::Vector3& start, const engine::Vector3& end,
                                           float percent, bool /*shortestWay*/) {
  float d = glm::dot(start, end);
  float theta = std::acos(std::clamp(d, -1.0f, 1.0f)) * percent;
  // The part of end at right angles to start; with unit inputs, start and the normalised r span
  // the arc. Equal inputs leave r zero and return start.
  engine::Vector3 r = end - start * d;
  float length = glm::length(r);
  r = length > 0.00001f ? r / length : engine::Vector3(0, 0, 0);
  return start * std::cos(theta) + r * std::sin(theta);
}

engine::Quaternion QuaternionExtension::ScalarMultiply(const engine::Quaternion& q, float scalar) {
  // The constructor takes w first.
  return engine::Quaternion(q.w * scalar, q.x * scalar, q.y * scalar, q.z * scalar);
}

engine::Quaternion QuaternionExtension::Add(const engine::Quaternion& p,
                                            const engine::Quaternion& q) {
  return engine::Quaternion(p.w + q.w, p.x + q.x, p.y + q.y, p.z + q.z);
}

}  // namespace tervane
