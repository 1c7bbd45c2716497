#pragma once
// A character capsule moved by code: Move sweeps it through the world and slides it along what
// it hits; it never rotates and is not pushed by bodies. In the world it is a collider that
// others' queries and bodies see and that pairs with triggers like a kinematic body.
//
// Move(delta), in three passes against world up: up by stepOffset (plus any upward part of
// delta), across by the horizontal part sliding along walls, then down by what was raised (plus
// any downward part). So a ledge no higher than stepOffset is climbed and a higher one blocks.
// Landing on ground steeper than slopeLimit is not a step: the move is redone without the
// raise, and a downward move slides down such ground instead of resting on it. The capsule
// keeps skinWidth away from surfaces. Moves shorter than minMoveDistance do nothing.
//
// Flags report the pass that hit: Below from the downward pass (isGrounded), Sides from the
// horizontal one, Above from an upward move. Every hit is passed to OnControllerColliderHit on
// the object's enabled components after the move.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/types.h"
#include "platform/physics/collider.h"

class btCapsuleShape;

namespace engine {

class CharacterController;
class GameObject;
class Transform;
class Rigidbody;

enum class CollisionFlags : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

class ControllerColliderHit {
 public:
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  // The whole move's direction and the distance travelled in it before this hit.
  Vector3 moveDirection{0, 0, 0};
  float moveLength = 0;

  GameObject* gameObject() const;
  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

class CharacterController : public Collider {
  ENGINE_COMPONENT(CharacterController)
 public:
  CharacterController();
  CharacterController(const CharacterController& other);
  ~CharacterController() override;

  float radius() const { return radius_; }
  void SetRadius(float r);
  // Total height, caps included.
  float height() const { return height_; }
  void SetHeight(float h);
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& c);

  float skinWidth = 0.08f;
  float slopeLimit = 45;  // degrees
  float stepOffset = 0.3f;
  float minMoveDistance = 0.001f;
  // Pushes the capsule out of colliders it starts a move inside.
  bool enableOverlapRecovery = true;

  // When false, bodies pass through the capsule (its own moves still collide).
  bool detectCollisions() const { return detectCollisions_; }
  void SetDetectCollisions(bool detect);

  CollisionFlags Move(const Vector3& motion);
  // Moves at this speed (y ignored) for the frame, with gravity; returns isGrounded.
  bool SimpleMove(const Vector3& speed);

  bool isGrounded() const { return HasFlag(flags_, CollisionFlags::Below); }
  CollisionFlags collisionFlags() const { return flags_; }
  // Displacement of the last move over the frame time.
  Vector3 velocity() const { return velocity_; }

  void OnEnable() override;
  void Fields(FieldVisitor& v) override;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& lossyScale,
                                               btTransform& offset) override;
  bool movesKinematically() const override { return true; }

 private:
  struct Cast {
    bool hit = false;
    float distance = 0;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    Collider* collider = nullptr;
  };
  struct Attempt {
    Vector3 center{0, 0, 0};
    CollisionFlags flags = CollisionFlags::None;
    std::vector<ControllerColliderHit> hits;
    bool steepLanding = false;
    bool onWalkable = false;
  };

  void Dimensions(float& r, float& cylinder) const;
  void EnsureSweepShape();
  void ApplyResponse();
  Cast Sweep(const Vector3& from, const Vector3& dir, float distance) const;
  bool WalkableAt(const Vector3& point, const Vector3& normal, float maxEdgeHeight) const;
  Attempt Try(const Vector3& start, const Vector3& horizontal, float vertical, float stepUp,
              const Vector3& moveDir) const;
  Vector3 Recover(const Vector3& c) const;

  float radius_ = 0.5f;
  float height_ = 2.0f;
  Vector3 center_{0, 0, 0};
  bool detectCollisions_ = true;

  CollisionFlags flags_ = CollisionFlags::None;
  Vector3 velocity_{0, 0, 0};
  float fallSpeed_ = 0;
  bool onWalkable_ = false;
  std::unique_ptr<btCapsuleShape> sweepShape_;
  float sweepRadius_ = -1, sweepCylinder_ = -1;
};

}  // namespace engine
