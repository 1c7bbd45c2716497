/*
 * Provides a ray and an axis-aligned box as plain values; the box is stored as centre and
 * half-size, and growing it to include something goes through its corners and SetMinMax.
 */
#pragma once
// Rays and axis-aligned boxes, as queries and colliders use them.
#include <glm/glm.hpp>

#include "platform/math/types.h"

namespace engine {

struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};

  Ray() = default;
  // The direction is normalised (a zero direction stays zero).
  Ray(const Vector3& o, const Vector3& d) : origin(o) {
    float len = glm::length(d);
    direction = len > 1e-12f ? d / len : Vector3(0, 0, 0);
  }
  // `distance` is in world units only while the direction is unit length; a direction assigned by
  // hand is not normalised.
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A default box is a single point at the origin, so encapsulating into it keeps the origin inside.
struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 extents{0, 0, 0};

  Bounds() = default;
  Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(const Vector3& mn, const Vector3& mx) {
    center = (mn + mx) * 0.5f;
    extents = (mx - mn) * 0.5f;
  }
  bool Contains(const Vector3& p) const {
    Vector3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  // Boxes that merely touch count as intersecting.
  bool Intersects(const Bounds& o) const {
    Vector3 d = glm::abs(o.center - center);
    Vector3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
  void Encapsulate(const Vector3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
  void Encapsulate(const Bounds& b) {
    SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
  }
  // `amount` is the growth of the full size: 2 moves each face out by 1.
  void Expand(float amount) { extents += Vector3(amount * 0.5f); }
  Vector3 ClosestPoint(const Vector3& p) const { return glm::clamp(p, min(), max()); }
  // Zero for a point inside or on the box.
  float SqrDistance(const Vector3& p) const {
    Vector3 d = ClosestPoint(p) - p;
    return glm::dot(d, d);
  }
};

}  // namespace engine
