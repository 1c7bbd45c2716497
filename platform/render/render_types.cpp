/*
 * Small maths helpers for rendering: colour quantising, frustum planes taken from a clip matrix,
 * and bounds moved by a matrix.
 */
#include "platform/render/render_types.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color32 Color32::FromColor(const Color& c) {
  auto q = [](float v) {
    // Clamped first so the cast cannot wrap; 0.5 becomes 127.5 and rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

FrustumPlanes FrustumPlanes::FromMatrix(const Matrix4x4& m) {
  // Rows of the clip matrix (glm is column-major): clip = row . p.
  auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  FrustumPlanes f;
  // From -w <= x, y, z <= w: a point is inside when all six plane values are non-negative.
  f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (auto& p : f.planes) {
    // Unit normals make plane values true distances, which Intersects needs to compare with a
    // radius.
    float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    if (len > 0) p /= len;
  }
  return f;
}

bool FrustumPlanes::Intersects(const Vector3& c, float radius) const {
  for (const auto& p : planes)
    if (glm::dot(Vector3(p), c) + p.w + radius < 0) return false;
  return true;
}

Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
  Vector3 c = Vector3(m * Vector4(local.center, 1));
  Vector3 e(0);
  // Absolute values keep the box enclosing: a quarter turn about z takes extents (1, 2, 3) to (2,
  // 1, 3).
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * local.extents[j];
  Bounds out;
  out.center = c;
  out.extents = e;
  return out;
}

}  // namespace engine
