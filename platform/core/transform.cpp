/*
 * Keeps each pose as local position, rotation and scale, and derives world matrix, inverse and
 * scale lazily into caches. Setters change the local values and call MarkDirty, which flags the
 * subtree and reports watched transforms to one global watcher. Getters go through UpdateWorld,
 * which brings the parent up to date first. World-space setters convert into the parent's space
 * and end in the same local fields. Reparenting and sibling order edit the parent's child list or,
 * for parentless objects, the scene's root list.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine_internal.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/math/quaternion_math.h"

namespace engine {

// Copies the local pose only. Parent, children, watches and cached world values are not taken
// over, so the copy starts outside the source's hierarchy.
Transform::Transform(const Transform& o)
    : Component(o),
      localRotation_(o.localRotation_),
      localPosition_(o.localPosition_),
      localScale_(o.localScale_) {}

namespace {
Transform::ChangeWatcher* gChangeWatcher = nullptr;

// The inverse of an affine matrix: its 3x3 part inverted, the translation carried back through
// it. A quarter of a full 4x4 inverse, and the last row stays exactly (0, 0, 0, 1).
Matrix4x4 AffineInverse(const Matrix4x4& m) {
  const glm::mat3 inv = glm::inverse(glm::mat3(m));
  Matrix4x4 out(inv);
  // From p' = M * p + t follows p = inv * p' - inv * t. With scale 2 and translation (4, 0, 0),
  // the inverse has scale 0.5 and translation (-2, 0, 0), so 6 maps back to 1.
  out[3] = glm::vec4(-(inv * Vector3(m[3])), 1.0f);
  return out;
}
}  // namespace

Transform::~Transform() {
  // A reported transform was handed to the watcher by pointer, so the watcher is told even if no
  // watch is left.
  if ((watches_ > 0 || changeReported_) && gChangeWatcher) gChangeWatcher->TransformGone(this);
}

void Transform::SetChangeWatcher(ChangeWatcher* watcher) { gChangeWatcher = watcher; }

void Transform::Report() {
  changeReported_ = true;
  if (gChangeWatcher) gChangeWatcher->TransformChanged(this);
}

void Transform::MarkDirty() {
  // Nobody can tell one unread bump from two.
  if (versionSeen_) {
    ++version_;
    versionSeen_ = false;
  }
  // Tested before the early return below, so a watch added to an already dirty transform still
  // gets its report. The flag limits it to one report until it is cleared.
  if (watches_ > 0 && !changeReported_) Report();
  // Children of a dirty transform are dirty already; unless one of them was read or has a
  // change to report since, this mark has nothing to tell them.
  if (dirty_ && !markBelow_) return;
  dirty_ = true;
  markBelow_ = false;
  for (Transform* c : children_) c->MarkDirty();
}

// Reading a transform cleans its ancestors first, so a clean transform never sits below a dirty
// one. MarkDirty relies on this when it stops early.
void Transform::UpdateWorld() const {
  if (!dirty_) return;
  // Inverse and scale are only invalidated here; each is rebuilt when somebody asks for it.
  inverseValid_ = false;
  scaleValid_ = false;
  // Translation * rotation * scale, written out: the same entries without two 4x4 products.
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  // Each rotation column is multiplied by its own axis scale, and the position forms the last
  // column.
  Matrix4x4 local(glm::vec4(r[0] * localScale_.x, 0.0f), glm::vec4(r[1] * localScale_.y, 0.0f),
                  glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f));
  if (parent_) {
    world_ = parent_->localToWorldMatrix() * local;
    // Rotation is multiplied separately instead of being extracted from the matrix, where scale is
    // mixed in.
    worldRotation_ = parent_->rotation() * localRotation_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
Vector3 Transform::localEulerAngles() const { return Quat::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(Quat::Euler(d)); }

const Matrix4x4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}
Matrix4x4 Transform::worldToLocalMatrix() const { return worldInverse(); }

// The returned reference points into the cache; a read after a later change overwrites it.
const Matrix4x4& Transform::worldInverse() const {
  UpdateWorld();
  if (!inverseValid_) {
    worldInverse_ = AffineInverse(world_);
    inverseValid_ = true;
  }
  return worldInverse_;
}

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }
Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}
Vector3 Transform::lossyScale() const {
  UpdateWorld();
  if (!scaleValid_) {
    Quaternion inv = glm::inverse(worldRotation_);
    // Undoing the world rotation leaves scale on the diagonal: an unrotated child of scale 3 under
    // a parent of scale 2 gives 6. A rotated child under an unevenly scaled parent can also have
    // shear, which the diagonal leaves out.
    glm::mat3 rs = glm::mat3_cast(inv) * glm::mat3(world_);
    lossyScale_ = {rs[0][0], rs[1][1], rs[2][2]};
    scaleValid_ = true;
  }
  return lossyScale_;
}

void Transform::SetPosition(const Vector3& p) {
  if (parent_)
    localPosition_ = Vector3(parent_->worldInverse() * glm::vec4(p, 1.0f));
  else
    localPosition_ = p;
  MarkDirty();
}
void Transform::SetRotation(const Quaternion& q) {
  Quaternion n = glm::normalize(q);
  // World is parent * local, so local is inverse(parent) * world. For a parent turned 90 degrees
  // about Y, a requested 120 leaves a local 30.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * n) : n;
  MarkDirty();
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  // Both locals from the parent's pose, then one pass over the subtree.
  Quaternion n = glm::normalize(q);
  if (parent_) {
    localPosition_ = Vector3(parent_->worldInverse() * glm::vec4(p, 1.0f));
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * n);
  } else {
    localPosition_ = p;
    localRotation_ = n;
  }
  MarkDirty();
}
Vector3 Transform::eulerAngles() const { return Quat::EulerAngles(rotation()); }
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(Quat::Euler(d)); }

Vector3 Transform::forward() const { return rotation() * Vector3(0, 0, 1); }
Vector3 Transform::right() const { return rotation() * Vector3(1, 0, 0); }
Vector3 Transform::up() const { return rotation() * Vector3(0, 1, 0); }
void Transform::SetForward(const Vector3& f) {
  SetRotation(Quat::LookRotation(f, Vector3(0, 1, 0)));
}
// Turns the present rotation by the difference between the two up directions instead of building a
// new one. Directions closer than about a quarter of a degree count as equal and change nothing.
void Transform::SetUp(const Vector3& u) {
  Vector3 from = up();
  float d = glm::dot(glm::normalize(from), glm::normalize(u));
  if (d > 0.99999f) return;
  Quaternion delta = Quat::FromToRotation(from, u);
  SetRotation(delta * rotation());
}
void Transform::SetRight(const Vector3& r) {
  Vector3 from = right();
  if (glm::dot(glm::normalize(from), glm::normalize(r)) > 0.99999f) return;
  SetRotation(Quat::FromToRotation(from, r) * rotation());
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  return Vector3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(worldInverse() * glm::vec4(p, 1.0f));
}
// Uses rotation alone, so neither scale nor position affects the result and the length is kept.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
  return glm::inverse(rotation()) * d;
}
// A w of 0 drops the translation, while scale still applies, unlike TransformDirection.
Vector3 Transform::TransformVector(const Vector3& v) const {
  return Vector3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return Vector3(worldInverse() * glm::vec4(v, 0.0f));
}

// A local delta is only rotated, not scaled: moving by (0, 0, 1) covers one world unit even on an
// object of scale 5.
void Transform::Translate(const Vector3& delta, bool worldSpace) {
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}
void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
  Quaternion q = Quat::Euler(eulerDegrees);
  // Multiplying on the left turns about the world axes, on the right about the object's own axes.
  if (worldSpace)
    SetRotation(q * rotation());
  else
    SetLocalRotation(localRotation_ * q);
}
void Transform::Rotate(const Vector3& axis, float degrees, bool worldSpace) {
  // An axis of almost no length has no direction to normalize, so the call does nothing.
  if (glm::length(axis) < 1e-6f) return;
  Quaternion q = Quat::AngleAxis(degrees, glm::normalize(axis));
  if (worldSpace)
    SetRotation(q * rotation());
  else
    SetLocalRotation(localRotation_ * q);
}
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  if (glm::length(axis) < 1e-6f) return;
  Quaternion q = Quat::AngleAxis(degrees, glm::normalize(axis));
  // Swings the offset from the pivot: at (2, 0, 0) around (1, 0, 0), 180 degrees about Y lands on
  // the origin. The rotation below then turns the object by the same amount.
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}
void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 dir = target - position();
  // A target at our own position gives no direction, so the rotation stays as it is.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(Quat::LookRotation(dir, worldUp));
}
void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
  LookAt(target.position(), worldUp);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Log::Error("Transform child out of bounds");
    return nullptr;
  }
  return children_[index];
}

// Walks one name per level and takes the first child that matches, without backtracking: if two
// children are named "Arm", "Arm/Hand" searches only the first. An empty path returns this
// transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : current->children_)
      if (c->gameObject()->name() == name) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

// Parentless objects are counted in their scene's root list; one with no scene reads as 0.
int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* list = nullptr;
  if (parent_) {
    list = &parent_->children_;
  } else if (Scene* s = gameObject()->scene()) {
    const auto& roots = s->GetRootGameObjects();
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i] == gameObject()) return static_cast<int>(i);
    return 0;
  } else {
    return 0;
  }
  auto it = std::find(list->begin(), list->end(), this);
  return static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    if (Scene* s = gameObject()->scene()) {
      auto& roots = CoreAccess::RootsOf(s);
      auto it = std::find(roots.begin(), roots.end(), gameObject());
      if (it == roots.end()) return;
      roots.erase(it);
      index = std::clamp(index, 0, static_cast<int>(roots.size()));
      roots.insert(roots.begin() + index, gameObject());
    }
    return;
  }
  auto& list = parent_->children_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // Clamped after the erase, so the index refers to the list without this transform. Moving A to 2
  // in A, B, C gives B, C, A.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

// Any index past the end is clamped to the last place.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// A transform counts as its own child here, so SetParent also rejects a transform as its own
// parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

void Transform::DetachChildren() {
  // SetParent erases from children_, so the loop needs its own copy.
  auto copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& list = parent_->children_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error("SetParent: a transform cannot become a child of its own descendant");
    return;
  }
  GameObject* go = gameObject();
  // The world pose must be read before unlinking, since it is computed through the old parent.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();

  Scene* oldScene = go->scene();
  // Only parentless objects are in a root list; DetachFromParent handles the others.
  if (!parent_) CoreAccess::RemoveRoot(go);
  DetachFromParent();
  CoreAccess::StructureChanged();
  if (newParent) {
    parent_ = newParent;
    newParent->children_.push_back(this);
    go->isTemplate_ = newParent->gameObject()->isTemplate_;
  } else {
    CoreAccess::AddRoot(go, oldScene);
  }
  // Solves for locals that reproduce the saved world pose. Otherwise the locals stay and the
  // object moves with its new parent.
  if (worldPositionStays) {
    localPosition_ =
        parent_ ? Vector3(parent_->worldInverse() * glm::vec4(worldPos, 1.0f)) : worldPos;
    localRotation_ =
        parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * worldRot) : worldRot;
    if (parent_) {
      Vector3 ps = parent_->lossyScale();
      // A world scale of 6 under a parent of 2 becomes 3. A zero parent axis yields 0 instead of
      // dividing by zero.
      localScale_ =
          Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                  ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      localScale_ = worldScale;
    }
  }
  // With the flag set, MarkDirty could return early and leave the children unvisited.
  dirty_ = false;  // force a full re-mark
  MarkDirty();
  CoreAccess::SetTemplateFlag(go, go->isTemplate_);
  go->RefreshActive();
}

}  // namespace engine
