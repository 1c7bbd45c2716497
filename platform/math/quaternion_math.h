#pragma once
// Rotations with the engine's conventions: left-handed, +Y up, +Z forward, +X right; a positive
// angle turns clockwise seen from the tip of the axis (about up: forward towards right).
// Euler angles are degrees applied Z, then X, then Y: Euler(x, y, z) == qY * qX * qZ.
#include <glm/gtc/quaternion.hpp>

#include "platform/math/types.h"

namespace engine::Quat {

Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
// Each angle in [0, 360); at gimbal lock (x = +-90) the whole yaw goes to y and z is 0.
Vector3 EulerAngles(const Quaternion& q);
// EulerAngles(q).y alone, without the pitch and roll.
float EulerYaw(const Quaternion& q);

// A zero axis gives identity.
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Angle in degrees and unit axis; identity gives 0 and +X.
void ToAngleAxis(const Quaternion& q, float& degrees, Vector3& axis);

// Rotation whose forward is `forward` and whose up is as close to `up` as it can be. Identity for
// a zero forward; a forward parallel to up turns straight from +Z.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
// Shortest rotation taking direction `from` to direction `to`.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

inline float Dot(const Quaternion& a, const Quaternion& b) { return glm::dot(a, b); }
inline Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
// Unit length; identity when q is (nearly) zero.
Quaternion Normalize(const Quaternion& q);
inline Vector3 Mul(const Quaternion& q, const Vector3& v) { return q * v; }

// Smallest angle in degrees between the two orientations, in [0, 180].
float Angle(const Quaternion& a, const Quaternion& b);
// Turns from towards to by at most maxDegreesDelta.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

// Both take the short way round and return a unit quaternion, also for equal inputs.
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
// Normalized linear blend, short way round.
Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);

}  // namespace engine::Quat
