/*
 * Moves an upright capsule through the physics world by sweeping it, without forces. Move pushes
 * the capsule out of overlaps, then Try works out a path in three legs, up, across and down, each
 * stopping a skin width short of what it hits. Try changes no member, so Move can drop a result
 * and ask again without the step. Only then are the transform, flags and velocity written and the
 * hits reported to the object's components. The sweeps use a capsule of their own, which has to be
 * built before Recover, Sweep or Try runs.
 */
#include "platform/physics/character_controller.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_world_internal.h"
#include "platform/physics/rigidbody.h"

namespace engine {

namespace {
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
// Sweeps look this much past the skin so a capsule resting at the skin still finds its ground.
constexpr float kContactOffset = 0.01f;
// An edge under the capsule counts as ground only this far below its lower sphere's centre
// (as a fraction of the radius); a contact beside the capsule is a wall.
constexpr float kMinEdgeNormalY = 0.3f;
const Vector3 kUp(0, 1, 0);

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

Vector3 Horizontal(const Vector3& v) { return v - kUp * glm::dot(v, kUp); }

// What the capsule collides with: every layer, no triggers, not itself.
PhysicsWorld::QueryFilter SolidsBut(const Collider* self) {
  PhysicsWorld::QueryFilter f;
  f.layerMask = LayerMask::kAllLayers;
  f.triggers = QueryTriggerInteraction::Ignore;
  f.ignoreCollider = self;
  return f;
}

// The capsule's radius and cylinder length at this scale; the radius follows the wider of x, z.
void CapsuleSize(float radius, float height, const Vector3& scale, float& r, float& cylinder) {
  // The lower bound keeps the capsule valid at zero scale. Bullet wants the length between the
  // sphere centres, so radius 0.5 and height 2 at scale 1 give 2 - 1 = 1; a height below the
  // diameter gives a sphere.
  r = std::max(1e-3f, std::fabs(radius) * MaxAbs(scale.x, scale.z));
  cylinder = std::max(0.0f, std::fabs(height) * std::fabs(scale.y) - 2.0f * r);
}

// Closest hit of a capsule sweep that moves into a surface; touching surfaces the sweep moves
// away from do not block it.
struct CapsuleSweep : btCollisionWorld::ConvexResultCallback {
  const PhysicsWorld* world;
  const Collider* self;
  const btCollisionObject* selfObject;
  PhysicsWorld::QueryFilter filter;
  btVector3 dir;
  Collider* collider = nullptr;
  btVector3 point, normal;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != selfObject &&
           btCollisionWorld::ConvexResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    Collider* c = physics_internal::HitCollider(*world, r.m_hitCollisionObject, r.m_localShapeInfo);
    if (!c || c == self || !world->Accepts(c, filter) || !world->ShouldCollide(self, c))
      return m_closestHitFraction;
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // dir points along the motion, so a negative dot means the surface faces the capsule. Without
    // this test, ground already in contact could stop a sweep along it or away from it.
    if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    collider = c;
    // Bullet passes this point in world space in spite of its name.
    point = r.m_hitPointLocal;
    normal = n;
    return r.m_hitFraction;
  }
};
}  // namespace

GameObject* ControllerColliderHit::gameObject() const {
  return collider ? collider->gameObject() : nullptr;
}
Transform* ControllerColliderHit::transform() const {
  return collider ? collider->transform() : nullptr;
}
Rigidbody* ControllerColliderHit::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}

CharacterController::CharacterController() = default;

// The sweep shape and the results of past moves are not copied; the copy builds its own shape when
// it first moves.
CharacterController::CharacterController(const CharacterController& o)
    : Collider(o),
      skinWidth(o.skinWidth),
      slopeLimit(o.slopeLimit),
      stepOffset(o.stepOffset),
      minMoveDistance(o.minMoveDistance),
      enableOverlapRecovery(o.enableOverlapRecovery),
      radius_(o.radius_),
      height_(o.height_),
      center_(o.center_),
      detectCollisions_(o.detectCollisions_) {}

CharacterController::~CharacterController() = default;

void CharacterController::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
  ApplyResponse();
}
void CharacterController::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
  ApplyResponse();
}
void CharacterController::SetCenter(const Vector3& c) {
  center_ = c;
  ShapeChanged();
  ApplyResponse();
}

void CharacterController::SetDetectCollisions(bool detect) {
  detectCollisions_ = detect;
  ApplyResponse();
}

// Without contact response the object still takes part in collision detection but pushes nothing.
// Triggers are left alone, so their flag is not cleared here.
void CharacterController::ApplyResponse() {
  btCollisionObject* o = collisionObject();
  if (!o || isTrigger()) return;
  int flags = o->getCollisionFlags();
  if (detectCollisions_)
    flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
  else
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
}

void CharacterController::OnEnable() {
  Collider::OnEnable();
  ApplyResponse();
}

void CharacterController::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("radius", radius_);
  v("height", height_);
  v("center", center_);
  v("skinWidth", skinWidth);
  v("slopeLimit", slopeLimit);
  v("stepOffset", stepOffset);
  v("minMoveDistance", minMoveDistance);
  v("enableOverlapRecovery", enableOverlapRecovery);
  v("detectCollisions", detectCollisions_);
}

void CharacterController::Dimensions(float& r, float& cylinder) const {
  CapsuleSize(radius_, height_, transform()->lossyScale(), r, cylinder);
}

std::unique_ptr<btCollisionShape> CharacterController::BuildShape(const Vector3& scale,
                                                                  btTransform& offset) {
  float r, cylinder;
  CapsuleSize(radius_, height_, scale, r, cylinder);
  offset = btTransform(btQuaternion::getIdentity(), ToBt(center_ * scale));
  return std::make_unique<btCapsuleShape>(r, cylinder);
}

// Compares the scaled sizes, so a change of the transform's scale rebuilds the shape as well as a
// new radius or height.
void CharacterController::EnsureSweepShape() {
  float r, cylinder;
  Dimensions(r, cylinder);
  if (sweepShape_ && r == sweepRadius_ && cylinder == sweepCylinder_) return;
  sweepShape_ = std::make_unique<btCapsuleShape>(r, cylinder);
  sweepRadius_ = r;
  sweepCylinder_ = cylinder;
}

// dir must be unit length, since the hit fraction is turned back into a distance by multiplying
// with distance. The identity rotation keeps the capsule upright however the transform is turned.
CharacterController::Cast CharacterController::Sweep(const Vector3& from, const Vector3& dir,
                                                     float distance) const {
  Cast out;
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w || distance <= 0) return out;
  CapsuleSweep cb;
  cb.world = w;
  cb.self = this;
  cb.selfObject = collisionObject();
  cb.filter = SolidsBut(this);
  cb.dir = ToBt(dir);
  btTransform a(btQuaternion::getIdentity(), ToBt(from));
  btTransform b(btQuaternion::getIdentity(), ToBt(from + dir * distance));
  w->world()->convexSweepTest(sweepShape_.get(), a, b, cb, 0);
  if (!cb.collider) return out;
  out.hit = true;
  out.distance = cb.m_closestHitFraction * distance;
  out.point = FromBt(cb.point);
  out.normal = glm::normalize(FromBt(cb.normal));
  out.collider = cb.collider;
  return out;
}

bool CharacterController::WalkableAt(const Vector3& point, const Vector3& normal,
                                     float maxEdgeHeight) const {
  // A limit of 45 degrees asks for a normal with y of at least 0.707; the 1e-4 lets a slope
  // exactly at the limit pass despite rounding.
  float limit = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
  if (glm::dot(normal, kUp) >= limit - 1e-4f) return true;
  // A capsule resting on an edge sees a tilted normal: look at the surface under the point.
  if (glm::dot(normal, kUp) < kMinEdgeNormalY || point.y > maxEdgeHeight) return false;
  Vector3 h = Horizontal(normal);
  float len = glm::length(h);
  if (len < 1e-4f) return false;
  PhysicsWorld* w = PhysicsWorld::Current();
  PhysicsWorld::QueryFilter f = SolidsBut(this);
  // The normal points from the surface to the capsule, so going 0.02 against it puts the probe
  // over the surface behind the edge. The ray starts 0.05 above the contact and ends 0.05 below
  // it.
  Vector3 probe = point - h / len * 0.02f + kUp * 0.05f;
  RaycastHit hit;
  if (!w || !w->Raycast(probe, -kUp, 0.1f, f, &hit)) return false;
  return glm::dot(hit.normal, kUp) >= limit - 1e-4f;
}

// Pushes out of the deepest overlap, then queries again because each push changes the others.
// Depth is negative inside a solid: -0.05 moves the centre by 0.051. Some overlap can remain after
// the last pass.
Vector3 CharacterController::Recover(const Vector3& start) const {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w || !enableOverlapRecovery) return start;
  PhysicsWorld::QueryFilter f = SolidsBut(this);
  Vector3 c = start;
  for (int i = 0; i < kRecoverIterations; ++i) {
    btTransform pose(btQuaternion::getIdentity(), ToBt(c));
    const PhysicsWorld::Overlap* deepest = nullptr;
    auto overlaps = w->OverlapShape(*sweepShape_, pose, f);
    for (const auto& o : overlaps)
      if (o.depth < -1e-4f && o.collider != this && w->ShouldCollide(this, o.collider) &&
          (!deepest || o.depth < deepest->depth))
        deepest = &o;
    if (!deepest) break;
    c += deepest->normal * (-deepest->depth + 1e-3f);
  }
  return c;
}

// Going up first lets the across leg pass over low obstacles, and the down leg then takes the lift
// back. start is the capsule's centre, not the transform's position.
CharacterController::Attempt CharacterController::Try(const Vector3& start,
                                                      const Vector3& horizontal, float vertical,
                                                      float stepUp, const Vector3& moveDir) const {
  Attempt a;
  Vector3 c = start;
  float skin = std::max(0.0f, skinWidth);
  // Edges the capsule may stand on are no higher than a step above where it started.
  float groundLevel = start.y - sweepShape_->getHalfHeight() - sweepShape_->getRadius() - skin;
  float travelled = 0;
  auto record = [&](const Cast& cast) {
    ControllerColliderHit h;
    h.controller = const_cast<CharacterController*>(this);
    h.collider = cast.collider;
    h.point = cast.point;
    h.normal = cast.normal;
    h.moveDirection = moveDir;
    h.moveLength = travelled;
    a.hits.push_back(h);
  };

  // Up.
  float raise = 0;
  float upward = std::max(0.0f, vertical);
  if (stepUp + upward > 0) {
    float want = stepUp + upward;
    Cast r = Sweep(c, kUp, want + skin + kContactOffset);
    float moved = r.hit ? std::clamp(r.distance - skin, 0.0f, want) : want;
    c += kUp * moved;
    travelled += moved;
    // Only the lift made for stepping is given back on the way down. A ceiling that merely cuts
    // the step short is not flagged as Above.
    raise = std::min(stepUp, moved);
    if (r.hit && upward > 0 && moved < want) {
      a.flags = a.flags | CollisionFlags::Above;
      record(r);
    }
  }

  // Moves the capsule along motion up to the skin of the first surface in the way. Empty when
  // the whole motion was made (or there was next to none); else the hit, recorded under flag.
  struct Leg {
    Cast hit;
    Vector3 dir;
    float len, moved;
  };
  auto slide = [&](const Vector3& motion, CollisionFlags flag) -> std::optional<Leg> {
    float len = glm::length(motion);
    if (len < 1e-6f) return std::nullopt;
    Vector3 dir = motion / len;
    Cast r = Sweep(c, dir, len + skin + kContactOffset);
    if (!r.hit) {
      c += motion;
      travelled += len;
      return std::nullopt;
    }
    // With len 0.1 and skin 0.08 the sweep covers 0.19, and a hit at 0.15 allows 0.07. A hit at
    // 0.185 allows the whole 0.1 and is still recorded, which is how ground at the skin gets
    // noticed. A hit nearer than the skin gives 0, not a move backwards.
    float moved = std::clamp(r.distance - skin, 0.0f, len);
    c += dir * moved;
    travelled += moved;
    a.flags = a.flags | flag;
    record(r);
    return Leg{r, dir, len, moved};
  };

  // Across.
  Vector3 remaining = horizontal;
  for (int i = 0; i < kSlideIterations; ++i) {
    std::optional<Leg> leg = slide(remaining, CollisionFlags::Sides);
    if (!leg) break;
    const Cast& r = leg->hit;
    // The normal is flattened so that a slope met from the side deflects the motion horizontally
    // and does not lift the capsule.
    Vector3 n = Horizontal(r.normal);
    float nl = glm::length(n);
    n = nl > 1e-4f ? n / nl : r.normal;
    remaining = leg->dir * (leg->len - leg->moved);
    // Removes the part going into the wall: (1,0,1) against normal (-1,0,0) leaves (0,0,1).
    remaining -= n * glm::dot(remaining, n);
    // Stops in corners, where sliding on would carry the capsule back against the requested
    // direction.
    if (glm::dot(remaining, horizontal) <= 0) break;
  }

  // Down.
  float down = raise + std::max(0.0f, -vertical);
  if (down > 0) {
    Vector3 motion = -kUp * down;
    bool first = true;
    for (int i = 0; i < kSlideIterations; ++i) {
      std::optional<Leg> leg = slide(motion, CollisionFlags::Below);
      if (!leg) break;
      const Cast& r = leg->hit;
      bool walkable = WalkableAt(r.point, r.normal, groundLevel + std::max(0.0f, stepOffset));
      if (first && !walkable && stepUp > 0) a.steepLanding = true;
      first = false;
      // Stopping here keeps the capsule from creeping down a slope it can stand on; on steeper
      // ground the rest of the motion follows the surface.
      if (walkable) {
        a.onWalkable = true;
        break;
      }
      motion = leg->dir * (leg->len - leg->moved);
      motion -= r.normal * glm::dot(motion, r.normal);
    }
  }
  a.center = c;
  return a;
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
  if (!isActiveAndEnabled() || gameObject()->isTemplate()) return CollisionFlags::None;
  PhysicsWorld* w = PhysicsWorld::Get();
  if (!w || !w->world()) return CollisionFlags::None;
  float dt = Time::deltaTime();
  // Leaves flags_ and onWalkable_ from the last full move in place.
  if (glm::length(motion) < minMoveDistance) {
    velocity_ = Vector3(0);
    return CollisionFlags::None;
  }
  w->SyncTransforms();
  EnsureSweepShape();
  ApplyResponse();

  Transform* t = transform();
  Vector3 startPosition = t->position();
  Vector3 c0 = t->TransformPoint(center_);
  Vector3 c = Recover(c0);

  Vector3 horizontal = Horizontal(motion);
  float vertical = glm::dot(motion, kUp);
  Vector3 moveDir = glm::normalize(motion);
  // Resting at the skin, the capsule's bottom rises to stepOffset above the ground.
  float step = glm::length(horizontal) > 1e-6f ? std::max(0.0f, stepOffset - skinWidth) : 0.0f;
  Attempt a = Try(c, horizontal, vertical, step, moveDir);
  // The lift brought the capsule onto ground too steep to stand on. The second attempt starts from
  // the same centre and replaces the flags and hits of the first, so no component hears of them.
  if (a.steepLanding) a = Try(c, horizontal, vertical, 0, moveDir);

  // Applying the centre's displacement moves the transform without having to undo center_ and its
  // scale. It includes the push from Recover, and so does velocity_.
  t->SetPosition(startPosition + (a.center - c0));
  flags_ = a.flags;
  onWalkable_ = a.onWalkable;
  velocity_ = dt > 0 ? (a.center - c0) / dt : Vector3(0);
  if (!a.hits.empty()) {
    // Callbacks may add or remove components, so the receivers are listed first and checked again
    // before each call. Position and flags are already up to date when they run.
    std::vector<Component*> targets;
    for (auto& comp : gameObject()->components())
      if (comp->enabled() && comp->IsAlive()) targets.push_back(comp.get());
    for (const ControllerColliderHit& hit : a.hits)
      for (Component* comp : targets)
        if (comp->IsAlive()) comp->OnControllerColliderHit(hit);
  }
  return flags_;
}

// speed.y is ignored and the vertical speed kept in fallSpeed_. With gravity -9.81 and a dt of
// 0.02, standing on walkable ground holds it at -0.196, while each call in the air or on steep
// ground adds another -0.196. A second call in the same frame would add gravity twice.
bool CharacterController::SimpleMove(const Vector3& speed) {
  float dt = Time::deltaTime();
  float g = PhysicsWorld::Get()->gravity().y;
  // Resting on walkable ground keeps a small push down; steep ground lets it slide faster.
  fallSpeed_ = isGrounded() && onWalkable_ ? g * dt : fallSpeed_ + g * dt;
  Move(Vector3(speed.x, fallSpeed_, speed.z) * dt);
  return isGrounded();
}

}  // namespace engine
