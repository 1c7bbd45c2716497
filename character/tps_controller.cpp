/*
 * Walks the character in one of two ways. Ordinarily Update tests the ground and then either runs
 * Move, which turns the input and the camera's yaw into a capsule step, or calls
 * ForceActiveRagdoll, which disables the capsule and this component. MovePath instead starts a
 * routine that sets the transform directly along the segments from BuildFollowPath. The flag
 * isFollowingPath keeps Update out until that routine ends. Start has to run before the first
 * ground test, since it sets the layer mask the test uses.
 */
#include "character/tps_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/util/game_layers.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/physics/physics.h"

namespace tervane {

using engine::Vector3;
using engine::Mathf::Clamp01;

namespace {

// Below this squared length the joystick counts as released.
constexpr float kIdleInputSqr = 1e-10f;
// Within this of the target the walking speed snaps to it.
constexpr float kSpeedOffset = 0.1f;

// The scripted walk.
constexpr float kPathMaxSpeed = 4;
constexpr float kPathAcceleration = 6;
constexpr float kPathStartLookAhead = 1.5f;
// The carrot runs ahead at full rate while within the near distance and stops beyond the far one.
constexpr float kCarrotNear = 1.5f;
constexpr float kCarrotFar = 2.25f;
constexpr float kCarrotRate = 2;
// Turn smoothing: the standing value, less this much at full speed.
constexpr float kPathTurnTime = 0.3f;
// The turn time falls from 0.3 s at a standstill to 0.1 s at kPathMaxSpeed.
constexpr float kPathTurnTimeAtSpeed = 0.2f;
constexpr float kSlowingDistance = 1.25f;
constexpr float kGlideTurnTime = 0.2f;
constexpr float kGlideTime = 0.125f;
constexpr float kGlideStopSpeed = 0.1f;
// The walk comes in straight along the wanted facing: from this far out it aims at a point this
// far before the end.
constexpr float kStraightRun = 2.5f;
constexpr float kApproach = 1.5f;

// Degrees from +z towards +x: (0, 0, 1) gives 0 and (1, 0, 0) gives 90. The y part is ignored, so
// points at different heights do not disturb the turn.
float YawOf(const Vector3& direction) {
  return std::atan2(direction.x, direction.z) * engine::Mathf::Rad2Deg;
}

}  // namespace

int TPSController::animIDSpeed() {
  static const int id = engine::Animator::StringToHash(kSpeedParameter);
  return id;
}
int TPSController::animIDGrounded() {
  static const int id = engine::Animator::StringToHash(kGroundedParameter);
  return id;
}
int TPSController::animIDMotionSpeed() {
  static const int id = engine::Animator::StringToHash(kMotionSpeedParameter);
  return id;
}
int TPSController::animIDFall() {
  static const int id = engine::Animator::StringToHash(kFallParameter);
  return id;
}

// The layer mask is set whatever was loaded into GroundLayers, while controller and input are
// looked up on this object only if they are still empty.
void TPSController::Start() {
  GroundLayers = engine::LayerMask::GetMask({kTrackLayerName, kGroundLayerName, kWaterLayerName});
  if (!controller) controller = GetComponent<engine::CharacterController>();
  if (!input) input = GetComponent<TPSInput>();
}

void TPSController::Update() {
  // This comes before the ground test, so a scripted walk cannot drop the character into its
  // ragdoll.
  if (isFollowingPath) return;
  if (!GroundedCheck()) {
    ForceActiveRagdoll();
    return;
  }
  Move();
}

bool TPSController::GroundedCheck() {
  const Vector3 p = transform()->position();
  // GroundedOffset is negative, so subtracting it raises the centre: with -0.14 and a radius of
  // 0.28 the sphere spans from 0.14 below the position to 0.42 above it.
  const Vector3 centre(p.x, p.y - GroundedOffset, p.z);
  Grounded = engine::Physics::CheckSphere(centre, GroundedRadius, GroundLayers,
                                          engine::QueryTriggerInteraction::Ignore);
  return Grounded;
}

void TPSController::Move() {
  const float dt = engine::Time::deltaTime();
  const TPSInput* in = input.get();
  const engine::Vector2 move = in ? in->move : engine::Vector2(0, 0);
  const bool idle = glm::dot(move, move) < kIdleInputSqr;

  float targetSpeed = in && in->sprint ? SprintSpeed : MoveSpeed;
  if (idle) targetSpeed = 0;
  const float inputMagnitude = in && in->analogMovement ? glm::length(move) : 1.0f;

  engine::CharacterController* capsule = controller.get();
  Vector3 velocity = capsule ? capsule->velocity() : Vector3(0);
  velocity.y = 0;
  const float currentSpeed = engine::Vec3::Magnitude(velocity);
  // The clamp keeps a long frame from overshooting: at a SpeedChangeRate of 10, a frame of 0.1 s
  // or more covers the whole difference at once.
  const float rate = Clamp01(dt * SpeedChangeRate);
  // Starts from the speed the capsule really had, so a blocked character builds up again from
  // there. From rest towards 3 with dt 0.02, rate is 0.2 and speed becomes 0.6.
  if (currentSpeed < targetSpeed - kSpeedOffset || currentSpeed > targetSpeed + kSpeedOffset)
    speed = currentSpeed + (targetSpeed * inputMagnitude - currentSpeed) * rate;
  else
    speed = targetSpeed;
  // The blend eases from its own last value, not from the capsule's speed, so the animation does
  // not jerk when the capsule is stopped by an obstacle.
  animationBlend += (targetSpeed - animationBlend) * rate;

  engine::Transform* t = transform();
  if (!idle) {
    const Vector3 direction = engine::Vec3::Normalize(Vector3(move.x, 0, move.y));
    const float cameraYaw = mainCameraTransform ? mainCameraTransform->eulerAngles().y : 0.0f;
    // Joystick right, (1, 0), is 90 degrees; with the camera at yaw 90 the target is 180. With no
    // input the field keeps its last value, which gives a character that is slowing down its
    // direction.
    targetRotation = YawOf(direction) + cameraYaw;
    const float yaw = engine::Mathf::SmoothDampAngle(t->eulerAngles().y, targetRotation,
                                                     rotationVelocity, RotationSmoothTime, dt);
    t->SetRotation(engine::Quat::Euler(0, yaw, 0));
  }
  // The step follows the target yaw, not the smoothed one, so the path changes direction at once
  // while the body is still turning.
  const Vector3 heading = engine::Quat::Euler(0, targetRotation, 0) * engine::Vec3::forward;
  if (capsule) capsule->Move(heading * (speed * dt) + Vector3(0, verticalVelocity, 0) * dt);
  if (engine::Animator* a = animator.get()) {
    a->SetFloat(animIDSpeed(), animationBlend);
    a->SetFloat(animIDMotionSpeed(), inputMagnitude);
  }
}

void TPSController::ForceActiveRagdoll() {
  RagdollController* ragdoll = ragdollController.get();
  if (!ragdoll) return;  // bound by the mode a frame after the pick; the check runs again
  engine::CharacterController* capsule = controller.get();
  // The velocity is read before the capsule is disabled below, because it is what the ragdoll's
  // bodies are to carry on with.
  const Vector3 velocity = capsule ? capsule->velocity() : Vector3(0);
  ragdoll->SetActive(true);
  if (capsule) capsule->SetEnabled(false);
  SetEnabled(false);
  // Each body's velocity is replaced here, unlike in ApplyVelocity, which adds to it. The ragdoll
  // has been activated by this point.
  for (MuscleLite& muscle : ragdoll->muscles)
    if (engine::Rigidbody* body = muscle.rigidbody.get()) body->SetVelocity(velocity);
  if (engine::Animator* a = animator.get()) a->SetBool(animIDFall(), true);
}

// Move works speed out afresh from the capsule, so of these two values the blend is the one that
// carries into its next result.
void TPSController::SetSpeed(float value) {
  speed = value;
  animationBlend = value;
}

void TPSController::WriteMoveParameters(float speedValue, float motionSpeed) {
  if (engine::Animator* a = animator.get()) {
    a->SetFloat(animIDSpeed(), speedValue);
    a->SetFloat(animIDMotionSpeed(), motionSpeed);
  }
}

// Builds the start, the points before the end, an optional straight-run point, the approach point
// and the end. From (0, 0, 0) to the single point (0, 0, 10) facing (1, 0, 0), the positions are
// (0, 0, 0), (0, 0, 7.5), (-1.5, 0, 10) and (0, 0, 10).
std::vector<TPSController::FollowPath> TPSController::BuildFollowPath(
    const Vector3& from, const std::vector<Vector3>& points, const Vector3& targetDirection) {
  if (points.empty()) return {};
  std::vector<Vector3> list;
  list.push_back(from);
  list.insert(list.end(), points.begin(), points.end());
  const Vector3 end = list.back();
  list.pop_back();
  const Vector3 before = points.size() >= 2 ? points[points.size() - 2] : from;
  if (engine::Vec3::Distance(before, end) > kStraightRun)
    list.push_back(end + kStraightRun * engine::Vec3::Normalize(before - end));
  list.push_back(end - kApproach * targetDirection);
  list.push_back(end);

  std::vector<FollowPath> path(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    path[i].position = list[i];
    if (i + 1 < list.size()) {
      path[i].forward = engine::Vec3::Normalize(list[i + 1] - list[i]);
      path[i].distanceForward = engine::Vec3::Distance(list[i], list[i + 1]);
    } else {
      // The last point has no successor and takes the previous direction, which is targetDirection
      // normalized. Index i - 1 is valid because a non-empty input always yields at least three
      // positions.
      path[i].forward = path[i - 1].forward;
      path[i].distanceForward = 0;
    }
  }
  return path;
}

void TPSController::MovePath(const std::vector<Vector3>& points, const Vector3& targetDirection,
                             std::function<void()> OnReachedTarget) {
  // An empty list returns before StopRoutine: a walk already running goes on, and the new callback
  // is not called.
  if (points.empty()) return;
  // One walk at a time: a new one takes over from where the character stands.
  StopRoutine(pathRoutine_);
  pathRoutine_ = StartRoutine(MovePathRoutine(points, targetDirection, std::move(OnReachedTarget)));
}

// The parameters are taken by value because the routine outlives the call that started it;
// references would dangle after the first wait.
engine::Routine TPSController::MovePathRoutine(std::vector<Vector3> points, Vector3 targetDirection,
                                               std::function<void()> OnReachedTarget) {
  engine::Transform* t = transform();
  const std::vector<FollowPath> path = BuildFollowPath(t->position(), points, targetDirection);
  size_t segment = 0;
  float lookAhead = kPathStartLookAhead;
  float walkSpeed = 0;
  float turnVelocity = 0;
  bool reachedEnd = false;
  bool slowing = false;
  Vector3 glideVelocity(0);
  isFollowingPath = true;

  while (!slowing) {
    const float dt = engine::Time::deltaTime();
    // A paused game gives frames of no time: the walk waits for it.
    if (dt > 0) {
      walkSpeed = std::min(kPathMaxSpeed, walkSpeed + kPathAcceleration * dt);
      const FollowPath* current = &path[segment];
      Vector3 carrot = current->position + current->forward * lookAhead;
      // The pull is 1 up to a distance of 1.5, 0.5 at 1.875 and 0 from 2.25 on, so the carrot
      // waits for a character that has fallen behind.
      const float pull = Clamp01((engine::Vec3::Distance(carrot, t->position()) - kCarrotFar) /
                                 (kCarrotNear - kCarrotFar));
      if (!reachedEnd) lookAhead += dt * pull * walkSpeed * kCarrotRate;
      // Past the segment's end the surplus moves to the next one: a lookAhead of 1.7 on a segment
      // 1.5 long becomes 0.2. The last entry has length 0, so there any positive lookAhead marks
      // the end reached, which stops the carrot from advancing.
      if (lookAhead > current->distanceForward) {
        if (segment + 1 < path.size()) {
          lookAhead -= current->distanceForward;
          ++segment;
        } else {
          reachedEnd = true;
          carrot = current->position + current->forward * lookAhead;
          if (engine::Vec3::Distance(carrot, t->position()) < kSlowingDistance) slowing = true;
        }
      }
      current = &path[segment];
      carrot = current->position + current->forward * lookAhead;
      const float turnTime =
          kPathTurnTime - kPathTurnTimeAtSpeed * Clamp01(walkSpeed / kPathMaxSpeed);
      const float yaw = engine::Mathf::SmoothDampAngle(
          t->eulerAngles().y, YawOf(carrot - t->position()), turnVelocity, turnTime, dt);
      t->SetRotation(engine::Quat::Euler(0, yaw, 0));
      // Steps along the body's own forward, not straight at the carrot, so corners are rounded by
      // the turn smoothing.
      t->SetPosition(t->position() + t->forward() * (walkSpeed * dt));
      if (slowing) {
        // Seeds the glide with the present walking velocity, so that the change of loop causes no
        // jump in speed.
        glideVelocity = t->forward() * walkSpeed;
        break;
      }
      WriteMoveParameters(walkSpeed, 1);
    }
    co_await engine::NextFrame();
  }

  const FollowPath& last = path.back();
  while (walkSpeed > kGlideStopSpeed) {
    const float dt = engine::Time::deltaTime();
    // The glide speed is the distance of the frame over its time: a paused frame has neither.
    if (dt > 0) {
      const float yaw = engine::Mathf::SmoothDampAngle(t->eulerAngles().y, YawOf(last.forward),
                                                       turnVelocity, kGlideTurnTime, dt);
      t->SetRotation(engine::Quat::Euler(0, yaw, 0));
      const Vector3 before = t->position();
      const Vector3 after = engine::Vec3::SmoothDamp(before, last.position, glideVelocity,
                                                     kGlideTime, kPathMaxSpeed, dt);
      t->SetPosition(after);
      // From here walkSpeed is measured from the movement, so it drops as the damping nears the
      // last point and ends the loop below 0.1.
      walkSpeed = engine::Vec3::Distance(before, after) / dt;
      WriteMoveParameters(walkSpeed, 1);
    }
    co_await engine::NextFrame();
  }

  if (engine::Vec3::SqrMagnitude(last.forward) > 0)
    t->SetRotation(engine::Quat::LookRotation(last.forward, engine::Vec3::up));
  // The glide stops just short of its target, so the exact end position is set here.
  t->SetPosition(last.position);
  // The flag is cleared before the callback, which therefore finds the walk already over.
  isFollowingPath = false;
  if (OnReachedTarget) OnReachedTarget();
}

void TPSController::Fields(engine::FieldVisitor& v) {
  // The mask goes through a signed 64-bit local, which holds every 32-bit value, and is written
  // back at the end so that a visitor that loads can change it.
  int64_t layers = GroundLayers;
  v("index", index);
  v("animator", animator);
  v("MoveSpeed", MoveSpeed);
  v("SprintSpeed", SprintSpeed);
  v("RotationSmoothTime", RotationSmoothTime);
  v("SpeedChangeRate", SpeedChangeRate);
  v("Gravity", Gravity);
  v("Grounded", Grounded);
  v("GroundedOffset", GroundedOffset);
  v("GroundedRadius", GroundedRadius);
  v("GroundLayers", layers);
  v("speed", speed);
  v("animationBlend", animationBlend);
  v("targetRotation", targetRotation);
  v("rotationVelocity", rotationVelocity);
  v("verticalVelocity", verticalVelocity);
  v("controller", controller);
  v("mainCameraTransform", mainCameraTransform);
  v("input", input);
  v("isFollowingPath", isFollowingPath);
  v("ragdollController", ragdollController);
  GroundLayers = static_cast<uint32_t>(layers);
}

}  // namespace tervane
