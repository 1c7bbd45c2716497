/*
 * Returns a vector with one component replaced, or an axis direction of a rotation. The vector is
 * taken by value, so the caller's stays unchanged; each direction is the engine's axis vector
 * turned by the quaternion.
 */
#pragma once
#include "platform/math/types.h"

namespace tervane {

class VectorExtension {
 public:
  static engine::Vector3 SetX(engine::Vector3 v, float x) { return {x, v.y, v.z}; }
  static engine::Vector3 SetY(engine::Vector3 v, float y) { return {v.x, y, v.z}; }
  static engine::Vector3 SetZ(engine::Vector3 v, float z) { return {v.x, v.y, z}; }

  static engine::Vector3 Foward(const engine::Quaternion& rotation) {
    return rotation * engine::Vec3::forward;
  }
  static engine::Vector3 Right(const engine::Quaternion& rotation) {
    return rotation * engine::Vec3::right;
  }
  static engine::Vector3 Up(const engine::Quaternion& rotation) {
    return rotation * engine::Vec3::up;
  }
};

}  // namespace tervane
