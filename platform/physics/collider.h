#pragma once
// Colliders. Without a Rigidbody in its parents a collider is a static collision object at its
// transform; under a body, the body's colliders form one compound shape. Triggers report overlaps
// instead of colliding. Shapes bake in the transform's lossy scale.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/types.h"
#include "platform/physics/geometry.h"
#include "platform/physics/physics.h"

class btCollisionShape;
class btCollisionObject;
class btTransform;
class btTriangleIndexVertexArray;
struct btTriangleInfoMap;

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
 public:
  Collider();
  // Copies the settings; the copy builds its own shape.
  Collider(const Collider& other);
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);

  // Null means the default material.
  const std::shared_ptr<PhysicMaterial>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<PhysicMaterial> material);
  // The same instance as sharedMaterial (materials are not copied per collider).
  const std::shared_ptr<PhysicMaterial>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<PhysicMaterial> m) { SetSharedMaterial(std::move(m)); }

  // The body this collider belongs to (its own or a parent's), or null.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the shape (empty at the transform's position while disabled).
  Bounds bounds() const;
  // Against this collider only (even while it is a trigger).
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;

  // Engine side (physics-internal and sibling physics components).
  // This collider's shape: a child of its body's compound, or the root of its own object.
  btCollisionShape* shape() const { return shape_.get(); }
  // The object the shape lives in: the body's for a compound child, else the collider's own.
  btCollisionObject* collisionObject() const;
  // Index in the body's compound, or -1.
  int childIndex() const { return childIndex_; }
  // Slot in the world's collider table while registered, else -1.
  int slot() const { return slot_; }
  bool inWorld() const { return slot_ >= 0; }

 protected:
  // Builds the shape for this scale. `offset` is set to the shape's pose relative to the
  // transform's position and rotation, in world units (a centre, a capsule direction).
  virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& lossyScale,
                                                       btTransform& offset) = 0;
  // Colliders that are moved by their own code, like a character capsule, pair with static
  // triggers and colliders the way a kinematic body does.
  virtual bool movesKinematically() const { return false; }
  // Colliders without a shape (a raycast wheel) never enter the world.
  virtual bool hasShape() const { return true; }
  // Volume that shares out the body's mass among its colliders (default: the shape's box).
  virtual float MassWeight() const;
  // Subclasses call this when a setting that shapes the collider changes.
  void ShapeChanged();
  // Takes the collider out of the world now (a subclass whose arrays the shape reads calls it
  // from its destructor).
  void LeaveWorld();
  // The lossy scale the current shape was built for.
  Vector3 builtScale() const { return builtScale_; }

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;

  // Runtime, owned here; the world adds and removes them. What every sync, write-back and
  // pairing test reads comes first, together.
  int slot_ = -1;
  int builtLayer_ = -1;
  uint64_t syncedVersion_ = 0;
  Transform* resolvedParent_ = nullptr;  // parent when the body was resolved
  Rigidbody* body_ = nullptr;            // attached body (compound child or trigger)
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // own object (static, trigger), else null
  int childIndex_ = -1;
  bool isTrigger_ = false;
  bool shapeDirty_ = true;
  Vector3 builtScale_{0, 0, 0};
  std::unique_ptr<btTransform> offset_;  // shape in the transform's frame
  Transform* watched_ = nullptr;         // the transform the world watches for it
  // attachedRigidbody() as of a structure version (0: not looked up yet).
  mutable Rigidbody* attachedCache_ = nullptr;
  mutable uint64_t attachedStamp_ = 0;
  std::shared_ptr<PhysicMaterial> material_;
};

class BoxCollider : public Collider {
  ENGINE_COMPONENT(BoxCollider)
 public:
  BoxCollider() = default;
  BoxCollider(const BoxCollider&) = default;

  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& c);
  Vector3 size() const { return size_; }
  void SetSize(const Vector3& s);
  void Fields(FieldVisitor& v) override;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, btTransform& offset) override;
  float MassWeight() const override;

 private:
  Vector3 center_{0, 0, 0};
  Vector3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
  ENGINE_COMPONENT(SphereCollider)
 public:
  SphereCollider() = default;
  SphereCollider(const SphereCollider&) = default;

  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& c);
  float radius() const { return radius_; }
  void SetRadius(float r);
  void Fields(FieldVisitor& v) override;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, btTransform& offset) override;
  float MassWeight() const override;

 private:
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
};

// Height is the total length, caps included; direction 0, 1, 2 = X, Y, Z axis.
class CapsuleCollider : public Collider {
  ENGINE_COMPONENT(CapsuleCollider)
 public:
  CapsuleCollider() = default;
  CapsuleCollider(const CapsuleCollider&) = default;

  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& c);
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  int direction() const { return direction_; }
  void SetDirection(int axis);
  void Fields(FieldVisitor& v) override;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, btTransform& offset) override;
  float MassWeight() const override;

 private:
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// Triangle soup in the collider's local space; three indices per triangle.
struct MeshData {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
};

// Concave (a static or kinematic triangle mesh) or convex (the hull of the vertices).
class MeshCollider : public Collider {
  ENGINE_COMPONENT(MeshCollider)
 public:
  MeshCollider();
  MeshCollider(const MeshCollider& other);
  ~MeshCollider() override;

  // Shared between copies; the collider keeps its own copy of the arrays it hands to the shape.
  const std::shared_ptr<const MeshData>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<const MeshData> mesh);
  bool convex() const { return convex_; }
  void SetConvex(bool convex);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, btTransform& offset) override;

 private:
  friend class PhysicsWorld;
  std::shared_ptr<const MeshData> mesh_;
  bool convex_ = false;
  // Arrays the concave shape reads from, with the scale baked in.
  std::vector<float> builtVertices_;
  std::vector<int> builtIndices_;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface_;
  std::unique_ptr<btTriangleInfoMap> edgeInfo_;
};

}  // namespace engine
