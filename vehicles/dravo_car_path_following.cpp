// Path following, lateral offsets and race progress of Dravo_CarController.
//
// A level's baked path is an array of FollowPoints along the course's centre line. A following
// car steers at a point some metres ahead of itself, shifted sideways by its lateral offset; the
// race progress index creeps one point per frame towards the car. An empty or missing path and
// zero-length segments give neutral answers (index 0, progress 0, no sideways pull) instead of
// reading past the array or dividing by zero.
#include <algorithm>
#include <cmath>

#include "modes/track_game_play.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/physics/collider.h"
#include "vehicles/car_ai_handler.h"
#include "vehicles/dravo_car_controller.h"

namespace tervane {

using engine::Quaternion;
using engine::Vector3;
using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;

namespace {
// Look-ahead: 9 m standing, 20 m from 45 km/h up.
constexpr float kLookAheadStanding = 9;
constexpr float kLookAheadGain = 11;
constexpr float kLookAheadFullSpeed = 45;
// Gravity bends fully towards the path's down from 30 km/h.
constexpr float kGravityBlendFullSpeed = 30;
constexpr float kGravityPerStep = 0.196f;
// The coarse pass of the nearest-point search reads every tenth point, the fine pass the ten
// either side of the coarse winner.
constexpr int kCoarseStride = 10;

int Count(const std::shared_ptr<const std::vector<FollowPoint>>& points) {
  return points ? static_cast<int>(points->size()) : 0;
}
}  // namespace

Dravo_CarController* Dravo_CarController::FromCollider(const engine::Collider& collider) {
  if (!collider.CompareTag(kVehicleTag)) return nullptr;
  engine::Rigidbody* body = collider.attachedRigidbody();
  return body ? body->GetComponent<Dravo_CarController>() : nullptr;
}

float Dravo_CarController::DistanceSqr(const Vector3& a, const Vector3& b) {
  return engine::Vec3::SqrMagnitude(a - b);
}

void Dravo_CarController::StopFollowingPath() {
  isFollowingPath = false;
  gravityTimeStep = standardGravityTimeStep;
}

void Dravo_CarController::FindClosestPoint() {
  pointIndex = 0;
  const int n = Count(points);
  if (n == 0) {
    progressIndex = 0;
    return;
  }
  const std::vector<FollowPoint>& path = *points;
  const Vector3 p = rigid ? rigid->position() : transform()->position();
  int best = -1;
  float bestSqr = 0;
  for (int i = 0; i < n; i += kCoarseStride) {
    float d = DistanceSqr(path[i].position, p);
    if (best < 0 || d < bestSqr) {
      best = i;
      bestSqr = d;
    }
  }
  const int from = std::max(best - kCoarseStride, 0);
  const int to = std::min(best + kCoarseStride, n);
  float fineSqr = 0;
  for (int i = from; i < to; ++i) {
    float d = DistanceSqr(path[i].position, p);
    if (i == from || d < fineSqr) {
      pointIndex = i;
      fineSqr = d;
    }
  }
  progressIndex = pointIndex;
}

void Dravo_CarController::GetForwardTransform(int fromIndex, float distance, Vector3& position,
                                              Quaternion& rotation) const {
  const int n = Count(points);
  if (n == 0) {
    position = Vector3(0);
    rotation = Quaternion(1, 0, 0, 0);
    return;
  }
  const std::vector<FollowPoint>& path = *points;
  int i = Clamp(fromIndex, 0, n - 1);
  while (path[i].distanceForward < distance) {
    if (i == n - 1) break;
    distance -= path[i].distanceForward;
    ++i;
  }
  position = path[i].position + path[i].forward * distance;
  if (i == n - 1) {
    rotation = path[i].rotation;
    return;
  }
  const float length = path[i].distanceForward;
  rotation = engine::Quat::Slerp(path[i].rotation, path[i + 1].rotation,
                                 length > 0 ? distance / length : 0);
}

void Dravo_CarController::GetBackwardTransform(int fromIndex, float distance, Vector3& position,
                                               Quaternion& rotation) const {
  const int n = Count(points);
  if (n == 0) {
    position = Vector3(0);
    rotation = Quaternion(1, 0, 0, 0);
    return;
  }
  const std::vector<FollowPoint>& path = *points;
  int i = Clamp(fromIndex, 0, n - 1);
  // Walk back over the segments that end at point i.
  while (i > 0 && path[i - 1].distanceForward < distance) {
    distance -= path[i - 1].distanceForward;
    --i;
  }
  if (i == 0) {
    position = path[0].position - path[0].forward * distance;
    rotation = path[0].rotation;
    return;
  }
  const float length = path[i - 1].distanceForward;
  position = path[i].position - path[i - 1].forward * distance;
  rotation = engine::Quat::Slerp(path[i].rotation, path[i - 1].rotation,
                                 length > 0 ? distance / length : 0);
}

float Dravo_CarController::GetCurrentLateralOffset() const {
  if (!trackGameplay) return 0;
  const std::vector<float>& list = trackGameplay->latteralOffetAIList;
  if (list.empty()) return 0;
  if (index < 0 || index >= static_cast<int>(list.size())) return list.back();
  return list[index] * (carAIHandler ? carAIHandler->lateralFactor : 1.0f);
}

void Dravo_CarController::UpdateLateralOffset(float steer) {
  if (steer < 0)
    lateralOffset -= lateralOffsetSpeed * deltaTime;
  else if (steer > 0)
    lateralOffset += lateralOffsetSpeed * deltaTime;
}

void Dravo_CarController::FollowPath() {
  const int n = Count(points);
  if (n == 0) {
    StopFollowingPath();
    return;
  }
  const std::vector<FollowPoint>& path = *points;
  pointIndex = Clamp(pointIndex, 0, n - 1);

  // 1. Touch-down re-finds the car's place on the path; in the air it only falls.
  if (followingPathGroundCheck != isGrounded) {
    followingPathGroundCheck = isGrounded;
    if (isGrounded) {
      FindClosestPoint();
      calculateLateralOffset = true;
    } else {
      gravityTimeStep = standardGravityTimeStep;
    }
  }
  if (!followingPathGroundCheck) return;

  // 2. Head for the first point not yet passed; passing the last one ends the path.
  const Vector3 position = transform()->position();
  while (engine::Vec3::Dot(path[pointIndex].rotation * engine::Vec3::forward,
                           position - path[pointIndex].position) > 0) {
    if (pointIndex == n - 1) {
      StopFollowingPath();
      return;
    }
    ++pointIndex;
  }

  // 3. How far along its segment the car is.
  const int startIndex = std::max(pointIndex - 1, 0);
  const FollowPoint& S = path[startIndex];
  const FollowPoint& E = path[pointIndex];
  const float forwardLength = engine::Vec3::Magnitude(S.forward);
  const float s =
      forwardLength > 0
          ? std::fabs(engine::Vec3::Dot(position - S.position, S.forward)) / forwardLength
          : 0;

  // 4. The target pose ahead.
  const float lookAhead =
      s + kLookAheadStanding + kLookAheadGain * Clamp01(speed / kLookAheadFullSpeed);
  Vector3 targetPosition;
  Quaternion targetRotation;
  GetForwardTransform(startIndex, lookAhead, targetPosition, targetRotation);

  // 5. The path pose level with the car.
  const float t = S.distanceForward > 0 ? s / S.distanceForward : 0;
  currentPathPosition = engine::Vec3::Lerp(S.position, E.position, Clamp01(t));
  currentPathRotation = engine::Quat::Slerp(S.rotation, E.rotation, t);

  // 6. Lateral offset.
  if (isAI) {
    lateralOffset =
        Clamp(engine::Mathf::MoveTowards(lateralOffset, GetCurrentLateralOffset(), deltaTime),
              -maxLateralOffset, maxLateralOffset);
  } else if (calculateLateralOffset) {
    // Keep the sideways place the car landed at.
    const Vector3 local =
        engine::Quat::Inverse(currentPathRotation) * (position - currentPathPosition);
    lateralOffset = Clamp(local.x, -maxLateralOffset, maxLateralOffset);
    calculateLateralOffset = false;
  } else {
    // The HUD's input works against this pull back to the centre line.
    lateralOffset = engine::Mathf::MoveTowards(lateralOffset, 0, deltaTime);
  }

  // 7. Gravity towards the track's down, so loops and tubes hold the car.
  if (gravityBlending) {
    const Vector3 pathDown = (currentPathRotation * -engine::Vec3::up) * kGravityPerStep;
    gravityTimeStep = engine::Vec3::Lerp(standardGravityTimeStep, pathDown,
                                         Clamp01(speed / kGravityBlendFullSpeed));
  } else {
    gravityTimeStep = standardGravityTimeStep;
  }

  // 8. Steer at the aim point.
  const Vector3 aim = targetPosition + (targetRotation * engine::Vec3::right) * lateralOffset;
  const float sideways = transform()->InverseTransformPoint(aim).x;
  autoSteerInput = Clamp(followPathSteeringSensitivity * sideways / (lookAhead + 1), -1.0f, 1.0f);
}

void Dravo_CarController::UpdateRaceProgressIndex() {
  const int n = Count(points);
  if (n == 0) {
    progressIndex = 0;
    return;
  }
  progressIndex = Clamp(progressIndex, 0, n - 1);
  const FollowPoint& P = (*points)[progressIndex];
  const Vector3 velocity = rigid ? engine::Vec3::Normalize(rigid->velocity()) : engine::Vector3(0);
  const float c = engine::Vec3::Dot(P.forward, transform()->position() - P.position);
  if (engine::Vec3::Dot(P.forward, velocity) > 0) {
    if (c > 0 && progressIndex < n - 1) ++progressIndex;
  } else if (c <= 0 && progressIndex > 0) {
    --progressIndex;
  }
}

float Dravo_CarController::GetCarRaceProgress() const {
  const int n = Count(points);
  if (n == 0) return 0;
  return static_cast<float>(Clamp(progressIndex, 0, n - 1) + 1) / static_cast<float>(n);
}

}  // namespace tervane
