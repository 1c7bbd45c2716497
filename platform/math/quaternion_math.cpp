#include "platform/math/quaternion_math.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/math/mathf.h"
#include "platform/math/vector_math.h"

namespace engine::Quat {
namespace {

// Degrees into [0, 360) as a float: a double just below 360 may round up to 360.0f.
float WrapDegrees(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360.0;
  float f = static_cast<float>(r);
  if (f >= 360.0f) f -= 360.0f;
  if (f == 0.0f) f = 0.0f;  // no -0
  return f;
}

Vector3 AnyPerpendicular(const Vector3& v) {
  const Vector3 other = Mathf::Abs(v.x) < 0.9f ? Vec3::right : Vec3::up;
  return glm::normalize(glm::cross(v, other));
}

}  // namespace

Quaternion Euler(float x, float y, float z) {
  // A turn of +0 degrees is exactly (1, +0, +0, +0): a yaw alone, the common case, takes one sine
  // and cosine instead of three. The products below are the same either way.
  auto turn = [](float degrees, const Vector3& axis) {
    return std::bit_cast<uint32_t>(degrees) == 0 ? Quaternion(1, 0, 0, 0)
                                                 : glm::angleAxis(degrees * Mathf::Deg2Rad, axis);
  };
  const Quaternion qx = turn(x, Vec3::right);
  const Quaternion qy = turn(y, Vec3::up);
  const Quaternion qz = turn(z, Vec3::forward);
  return qy * qx * qz;
}

namespace {
constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

// Entries of R = Ry * Rx * Rz (row, column) of a unit quaternion:
//   m12 = -sin(pitch); m02, m22 = sin/cos(yaw) * cos(pitch)
struct YawColumn {
  double m02, m22, cosPitch;
  YawColumn(double x, double y, double z, double w)
      : m02(2.0 * (x * z + w * y)),
        m22(1.0 - 2.0 * (x * x + y * y)),
        cosPitch(std::sqrt(m02 * m02 + m22 * m22)) {}
  bool locked() const { return !(cosPitch > 1e-6); }
};

// Gimbal lock: yaw and roll turn about the same axis, so yaw carries it all.
double LockedYaw(double x, double y, double z, double w) {
  const double m00 = 1.0 - 2.0 * (y * y + z * z);
  const double m20 = 2.0 * (x * z - w * y);
  return std::atan2(-m20, m00);
}
}  // namespace

float EulerYaw(const Quaternion& qIn) {
  const Quaternion q = Normalize(qIn);
  const double x = q.x, y = q.y, z = q.z, w = q.w;
  const YawColumn c(x, y, z, w);
  const double yaw = c.locked() ? LockedYaw(x, y, z, w) : std::atan2(c.m02, c.m22);
  return WrapDegrees(yaw * kRad2Deg);
}

Vector3 EulerAngles(const Quaternion& qIn) {
  const Quaternion q = Normalize(qIn);
  const double x = q.x, y = q.y, z = q.z, w = q.w;
  const double m12 = 2.0 * (y * z - w * x);
  const YawColumn c(x, y, z, w);
  const double m02 = c.m02, m22 = c.m22, cosPitch = c.cosPitch;
  const double pitch = std::atan2(-m12, cosPitch);
  double yaw, roll;
  if (!c.locked()) {
    yaw = std::atan2(m02, m22);
    // Roll from what is left after undoing yaw and pitch: near gimbal lock yaw is noisy, and
    // this way the roll absorbs that noise instead of adding its own.
    const double cy = std::cos(yaw / 2), sy = std::sin(yaw / 2);
    const double cx = std::cos(pitch / 2), sx = std::sin(pitch / 2);
    const double pw = cy * cx, px = cy * sx, py = sy * cx, pz = -sy * sx;  // qY * qX
    const double rw = pw * w + px * x + py * y + pz * z;
    const double rz = pw * z - w * pz - px * y + py * x;
    roll = 2.0 * std::atan2(rz, rw);
  } else {
    yaw = LockedYaw(x, y, z, w);
    roll = 0.0;
  }
  return {WrapDegrees(pitch * kRad2Deg), WrapDegrees(yaw * kRad2Deg), WrapDegrees(roll * kRad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  // A unit axis, as most callers pass, normalizes to itself: skip the root and the divisions.
  const Vector3 n = Vec3::SqrMagnitude(axis) == 1.0f ? axis : Vec3::Normalize(axis);
  if (n == Vec3::zero) return identity;
  return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}

void ToAngleAxis(const Quaternion& qIn, float& degrees, Vector3& axis) {
  const Quaternion q = Normalize(qIn);
  const float w = Mathf::Clamp(q.w, -1.0f, 1.0f);
  degrees = 2.0f * std::acos(w) * Mathf::Rad2Deg;
  const float s = std::sqrt(1.0f - w * w);
  axis = s < 1e-6f ? Vec3::right : Vector3(q.x, q.y, q.z) / s;
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = Vec3::Normalize(forward);
  if (f == Vec3::zero) return identity;
  const Vector3 r = glm::cross(Vec3::Normalize(up), f);
  const float rMag = Vec3::Magnitude(r);
  if (rMag < 1e-6f) return FromToRotation(Vec3::forward, f);
  const Vector3 right = r / rMag;
  const Vector3 u = glm::cross(f, right);
  return Normalize(glm::quat_cast(glm::mat3(right, u, f)));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = Vec3::Normalize(from);
  const Vector3 b = Vec3::Normalize(to);
  if (a == Vec3::zero || b == Vec3::zero) return identity;
  const float d = glm::dot(a, b);
  if (d < -1.0f + 1e-6f) return glm::angleAxis(Mathf::PI, AnyPerpendicular(a));
  const Vector3 c = glm::cross(a, b);
  return Normalize(Quaternion(1.0f + d, c.x, c.y, c.z));
}

Quaternion Normalize(const Quaternion& q) {
  const float len = std::sqrt(glm::dot(q, q));
  if (len < 1e-6f) return identity;
  return q / len;
}

float Angle(const Quaternion& a, const Quaternion& b) {
  const Quaternion d = glm::conjugate(a) * b;
  const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return 2.0f * std::atan2(s, Mathf::Abs(d.w)) * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
  Quaternion b = bIn;
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0.0f) {
    b = -b;
    cosTheta = -cosTheta;
  }
  // Nearly equal: sin(theta) vanishes and the weights below would be 0/0.
  if (cosTheta > 1.0f - 1e-6f) return Normalize(a + (b - a) * t);
  const float theta = std::acos(cosTheta);
  const float sinTheta = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / sinTheta;
  const float wb = std::sin(t * theta) / sinTheta;
  return Normalize(a * wa + b * wb);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
  const Quaternion b = glm::dot(a, bIn) < 0.0f ? -bIn : bIn;
  return Normalize(a + (b - a) * t);
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

}  // namespace engine::Quat
