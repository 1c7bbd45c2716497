#pragma once
// The walking character: moves its capsule by the joystick, relative to the on-foot camera's yaw,
// only while a small sphere under the feet touches the ground; the moment it does not, the
// character is handed to its ragdoll. There is no gravity and no jump. A scripted walk along a
// list of points (around a car to its door) suspends the ordinary walk while it runs.
#include <functional>
#include <vector>

#include "character/ragdoll_controller.h"
#include "character/tps_input.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"
#include "platform/math/types.h"
#include "platform/physics/character_controller.h"

namespace tervane {

class TPSController : public engine::Component {
  ENGINE_COMPONENT(TPSController)
 public:
  // The animator parameters the walk writes.
  static constexpr const char* kSpeedParameter = "Speed";
  static constexpr const char* kGroundedParameter = "Grounded";
  static constexpr const char* kMotionSpeedParameter = "MotionSpeed";
  static constexpr const char* kFallParameter = "Fall";

  // One segment of a scripted walk.
  struct FollowPath {
    engine::Vector3 position{0, 0, 0};
    engine::Vector3 forward{0, 0, 0};  // unit direction to the next point
    float distanceForward = 0;         // 0 for the last point
  };

  int index = 0;
  engine::Ref<engine::Animator> animator;
  float MoveSpeed = 3;
  float SprintSpeed = 5.335f;
  float RotationSmoothTime = 0.12f;
  float SpeedChangeRate = 10;
  float Gravity = 2;
  bool Grounded = true;
  // The check sphere's centre lies this far below the character's position (so above the feet).
  float GroundedOffset = -0.14f;
  float GroundedRadius = 0.28f;
  uint32_t GroundLayers = 0;
  float speed = 0;
  float animationBlend = 0;
  float targetRotation = 0;
  float rotationVelocity = 0;
  float verticalVelocity = 0;
  engine::Ref<engine::CharacterController> controller;
  engine::Ref<engine::Transform> mainCameraTransform;
  engine::Ref<TPSInput> input;
  bool isFollowingPath = false;
  engine::Ref<RagdollController> ragdollController;

  // Walks through the points (the last is where the character ends, facing targetDirection) and
  // then calls OnReachedTarget once.
  void MovePath(const std::vector<engine::Vector3>& points, const engine::Vector3& targetDirection,
                std::function<void()> OnReachedTarget);
  // Hands the character to its ragdoll with the capsule's last velocity; nothing until the mode
  // has bound one.
  void ForceActiveRagdoll();
  void SetSpeed(float value);

  // The segments of a walk from `from` through `points` to their last item, facing
  // targetDirection on arrival.
  static std::vector<FollowPath> BuildFollowPath(const engine::Vector3& from,
                                                 const std::vector<engine::Vector3>& points,
                                                 const engine::Vector3& targetDirection);

  void Start() override;
  void Update() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  static int animIDSpeed();
  static int animIDGrounded();
  static int animIDMotionSpeed();
  static int animIDFall();

  bool GroundedCheck();
  void Move();
  void WriteMoveParameters(float speedValue, float motionSpeed);
  engine::Routine MovePathRoutine(std::vector<engine::Vector3> points,
                                  engine::Vector3 targetDirection,
                                  std::function<void()> OnReachedTarget);

  engine::RoutineHandle pathRoutine_;
};

}  // namespace tervane
