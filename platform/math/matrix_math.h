#pragma once
// 4x4 transforms for the transform hierarchy: column vectors, so parent * child.
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "platform/math/types.h"

namespace engine::Mat4 {

inline const Matrix4x4 identity{1.0f};

// Scale first, then rotation, then translation.
Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
// Inverse of TRS built directly; a zero scale component maps to zero instead of infinity.
Matrix4x4 InverseTRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
inline Matrix4x4 Inverse(const Matrix4x4& m) { return glm::inverse(m); }
inline Matrix4x4 Transpose(const Matrix4x4& m) { return glm::transpose(m); }

// With the projective divide, for matrices that carry one.
inline Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& p) {
  const Vector4 r = m * Vector4(p, 1.0f);
  return r.w != 0.0f ? Vector3(r) / r.w : Vector3(r);
}
// Affine only: ignores the bottom row.
inline Vector3 MultiplyPoint3x4(const Matrix4x4& m, const Vector3& p) {
  return Vector3(m * Vector4(p, 1.0f));
}
inline Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& v) { return glm::mat3(m) * v; }

inline Vector3 GetPosition(const Matrix4x4& m) { return Vector3(m[3]); }
// Lengths of the basis columns, negative x when the basis is mirrored.
Vector3 GetLossyScale(const Matrix4x4& m);
// Rotation of the basis with its scale (and mirroring) removed.
Quaternion GetRotation(const Matrix4x4& m);

}  // namespace engine::Mat4
