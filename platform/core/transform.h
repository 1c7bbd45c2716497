#pragma once
// Position, rotation and scale in a parent chain. The world matrix is cached behind a dirty flag;
// moving a parent marks its subtree, so a child's world pose is valid right after its parent moves.
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/types.h"

namespace engine {

class alignas(64) Transform : public Component {
  ENGINE_COMPONENT(Transform)

 public:
  Transform() = default;
  Transform(const Transform& o);
  ~Transform() override;

  // Local pose.
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& q);
  void SetLocalScale(const Vector3& s);
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& degrees);
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

  // World pose.
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& degrees);

  Vector3 forward() const;
  Vector3 right() const;
  Vector3 up() const;
  void SetForward(const Vector3& f);
  void SetUp(const Vector3& u);
  void SetRight(const Vector3& r);

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;

  void Translate(const Vector3& delta, bool worldSpace = false);
  void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
  void Rotate(const Vector3& axis, float degrees, bool worldSpace = false);
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void LookAt(const Vector3& target, const Vector3& worldUp = Vector3(0, 1, 0));
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3(0, 1, 0));

  // Hierarchy.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // A path of child names separated by '/'.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* ancestor) const;
  void DetachChildren();

  // Bumped whenever this transform's world pose may have changed (own or an ancestor's write).
  uint64_t version() const {
    if (!versionSeen_) {
      versionSeen_ = true;
      NoteBelow();
    }
    return version_;
  }

  // Engine side: the one change watcher (the physics world) hears of the first change to a
  // watched transform's world pose, parent or layer after each TakeChange, so it visits only
  // what moved; and of a watched or reported transform's end.
  class ChangeWatcher {
   public:
    virtual void TransformChanged(Transform* t) = 0;
    virtual void TransformGone(Transform* t) = 0;

   protected:
    ~ChangeWatcher() = default;
  };
  static void SetChangeWatcher(ChangeWatcher* watcher);
  void AddWatch() {
    ++watches_;
    NoteBelow();
  }
  void RemoveWatch() {
    if (watches_ > 0) --watches_;
  }
  // Re-arms the report; true when a change had been reported.
  bool TakeChange() {
    bool was = changeReported_;
    changeReported_ = false;
    if (was) NoteBelow();
    return was;
  }
  // Reports a change that is not a move (the object's layer).
  void ReportChange() {
    if (watches_ > 0 && !changeReported_) Report();
  }

 private:
  // Engine bookkeeping, kept consistent by the core's own classes and CoreAccess: a write that
  // skips the dirty flag or the version would hide a move from physics.
  friend struct CoreAccess;
  friend class GameObject;
  void MarkDirty();
  // Tells the ancestors that a mark must reach this transform again (its version was read, or
  // its change report was taken or is wanted): until then a mark of a dirty ancestor stops there.
  void NoteBelow() const {
    for (Transform* p = parent_; p && !p->markBelow_; p = p->parent_) p->markBelow_ = true;
  }
  void UpdateWorld() const;
  // The world matrix's inverse, kept until the world pose changes.
  const Matrix4x4& worldInverse() const;
  void DetachFromParent();
  void Report();

  // Laid out by cache line (the object is line-aligned): the rotation read and the parent link
  // beside the component's own fields; what a mark reads on the next line; the world matrix on a
  // line of its own; the rest after.
  mutable Quaternion worldRotation_{1, 0, 0, 0};
  Transform* parent_ = nullptr;
  mutable bool dirty_ = true;
  mutable bool inverseValid_ = false;
  mutable bool scaleValid_ = false;
  bool changeReported_ = false;
  // version_ was read since its last bump: only then does a mark need to bump it again.
  mutable bool versionSeen_ = true;
  // Some descendant's version was read, or its change report taken or wanted, since this
  // transform's last mark. Set on every ancestor of such a descendant up to the first one set.
  mutable bool markBelow_ = true;
  uint32_t watches_ = 0;
  uint64_t version_ = 1;
  std::vector<Transform*> children_;
  Quaternion localRotation_{1, 0, 0, 0};
  mutable Matrix4x4 world_{1.0f};
  Vector3 localPosition_{0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  mutable Matrix4x4 worldInverse_{1.0f};
  // lossyScale(), kept until the world pose changes.
  mutable Vector3 lossyScale_{1, 1, 1};
};

}  // namespace engine
