#pragma once
// World-wide physics: materials, hits, contacts, queries, the layer matrix and gravity.
//
// Queries see colliders at their transforms' current poses (pending transform writes are synced
// first). Contact and trigger callbacks run inside the physics step, after the simulation, on
// every enabled component of the collider's object and of its body's object (when different).
// Disabling or destroying a collider drops its contacts silently: no Exit callback is raised.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "platform/math/types.h"
#include "platform/physics/geometry.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

// How two materials' values combine; when the two differ, the later one in this list wins
// (Average < Minimum < Multiply < Maximum).
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

// Surface settings, shared by identity: colliders hold the same instance, and a hit's collider
// hands back that instance. The simulation uses dynamicFriction for sliding and resting alike.
class PhysicMaterial : public Object {
 public:
  PhysicMaterial() = default;
  explicit PhysicMaterial(std::string n) : name(std::move(n)) {}
  std::string GetName() const override { return name; }

  std::string name;
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  static float Combine(float a, PhysicMaterialCombine ca, float b, PhysicMaterialCombine cb);
};

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  float distance = 0;
  Collider* collider = nullptr;
  // The collider's body, or null for a static collider.
  Rigidbody* rigidbody = nullptr;
  // The body's transform, else the collider's.
  Transform* transform = nullptr;
  // Triangle of a mesh collider, else -1.
  int triangleIndex = -1;
};

struct ContactPoint {
  Vector3 point{0, 0, 0};
  // Points away from the other collider, towards this one.
  Vector3 normal{0, 0, 0};
  // Negative while penetrating.
  float separation = 0;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What one side of a contact is told; every field describes the other side, except the contacts.
struct Collision {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  // The other body's transform, else the other collider's.
  Transform* transform = nullptr;
  GameObject* gameObject = nullptr;
  // This body's velocity minus the other's, both as they were before the step's solver ran.
  Vector3 relativeVelocity{0, 0, 0};
  // Total normal impulse the step applied to this side (N s).
  Vector3 impulse{0, 0, 0};
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  ContactPoint GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr uint32_t kDefaultMask = LayerMask::kDefaultRaycastLayers;

  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
  // What UseGlobal means for queries; Collide by default.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // The 32x32 layer matrix: every pair collides until told otherwise.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Per collider pair, reversible; forgotten when either collider is destroyed.
  static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider* a, const Collider* b);

  // Applies pending transform writes to the simulation (queries do this themselves).
  static void SyncTransforms();

  static bool Raycast(const Vector3& origin, const Vector3& direction,
                      float maxDistance = kInfinity, uint32_t layerMask = kDefaultMask,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, uint32_t layerMask = kDefaultMask,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      uint32_t layerMask = kDefaultMask,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, float maxDistance = kInfinity,
                      uint32_t layerMask = kDefaultMask,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                       uint32_t layerMask = kDefaultMask,
                       QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Every hit along the ray, nearest first; one per collider.
  static std::vector<RaycastHit> RaycastAll(
      const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
      uint32_t layerMask = kDefaultMask,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(
      const Ray& ray, float maxDistance = kInfinity, uint32_t layerMask = kDefaultMask,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  // Sweeps a sphere; colliders the sphere already overlaps at the origin are not hit.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance = kInfinity,
                         uint32_t layerMask = kDefaultMask,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit,
                         float maxDistance = kInfinity, uint32_t layerMask = kDefaultMask,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Nearest first. Colliders overlapping at the origin come first with distance 0, point zero
  // and the normal opposite to the sweep.
  static std::vector<RaycastHit> SphereCastAll(
      const Vector3& origin, float radius, const Vector3& direction, float maxDistance = kInfinity,
      uint32_t layerMask = kDefaultMask,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> SphereCastAll(
      const Ray& ray, float radius, float maxDistance = kInfinity,
      uint32_t layerMask = kDefaultMask,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  static bool CheckSphere(const Vector3& position, float radius, uint32_t layerMask = kDefaultMask,
                          QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Every collider touching or inside the sphere (query masks default to all layers here).
  static std::vector<Collider*> OverlapSphere(
      const Vector3& position, float radius, uint32_t layerMask = LayerMask::kAllLayers,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
