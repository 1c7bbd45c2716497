#include "platform/math/matrix_math.h"

#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"

namespace engine::Mat4 {

Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  const glm::mat3 r = glm::mat3_cast(rotation);
  Matrix4x4 m(1.0f);
  m[0] = Vector4(r[0] * scale.x, 0.0f);
  m[1] = Vector4(r[1] * scale.y, 0.0f);
  m[2] = Vector4(r[2] * scale.z, 0.0f);
  m[3] = Vector4(position, 1.0f);
  return m;
}

Matrix4x4 InverseTRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  const auto inv = [](float s) { return s != 0.0f ? 1.0f / s : 0.0f; };
  const Vector3 invScale(inv(scale.x), inv(scale.y), inv(scale.z));
  // S^-1 * R^T: row i of R^T (column i of R) scaled by invScale[i].
  const glm::mat3 rt = glm::transpose(glm::mat3_cast(rotation));
  glm::mat3 m3;
  for (int c = 0; c < 3; ++c) m3[c] = rt[c] * invScale;
  Matrix4x4 m(1.0f);
  m[0] = Vector4(m3[0], 0.0f);
  m[1] = Vector4(m3[1], 0.0f);
  m[2] = Vector4(m3[2], 0.0f);
  m[3] = Vector4(m3 * -position, 1.0f);
  return m;
}

Vector3 GetLossyScale(const Matrix4x4& m) {
  const glm::mat3 b(m);
  Vector3 s(Vec3::Magnitude(b[0]), Vec3::Magnitude(b[1]), Vec3::Magnitude(b[2]));
  if (glm::determinant(b) < 0.0f) s.x = -s.x;
  return s;
}

Quaternion GetRotation(const Matrix4x4& m) {
  // Built from forward and up only, which tolerates zero or skewed columns.
  return Quat::LookRotation(Vector3(m[2]), Vector3(m[1]));
}

}  // namespace engine::Mat4
