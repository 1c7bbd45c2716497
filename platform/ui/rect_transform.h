#pragma once
// The rectangle of a UI object, placed in its parent's rectangle by anchors and a pivot.
//
// Anchors (0..1 of the parent's rectangle) give a reference point, or stretch with the parent
// when min and max differ; the pivot (0..1 of the own rectangle) is the point the anchored
// position moves and the transform's rotation and scale turn around. The rectangle's size is the
// anchors' span of the parent plus sizeDelta. A UI object carries one RectTransform next to its
// Transform; the RectTransform writes the Transform's local x and y, which stay the local pose
// the engine uses (world corners, hit tests, drawing). Sizes that come out NaN or negative read as
// zero, so a bad value can never turn a rectangle inside out.
//
// Coordinates: local units of the canvas (a screen-space canvas has one unit per reference pixel,
// scaled to the screen by the canvas scaler); x right, y up.
#include <array>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/math/types.h"
#include "platform/ui/rect.h"

namespace engine {

class Camera;
class Canvas;
class CanvasGroup;
class GameObject;
class Graphic;
class LayoutElement;
class Mask;
class RectMask2D;

class RectTransform : public Component {
  ENGINE_COMPONENT(RectTransform)

 public:
  enum class Axis : int { Horizontal, Vertical };
  enum class Edge : int { Left, Right, Top, Bottom };

  RectTransform() = default;
  RectTransform(const RectTransform& o);

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  Vector3 anchoredPosition3D() const;
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(const Vector2& v);
  void SetAnchorMax(const Vector2& v);
  void SetAnchors(const Vector2& min, const Vector2& max);
  void SetPivot(const Vector2& v);
  void SetAnchoredPosition(const Vector2& v);
  void SetAnchoredPosition3D(const Vector3& v);
  void SetSizeDelta(const Vector2& v);
  // Offsets of the lower-left and upper-right corners from their anchors.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(const Vector2& v);
  void SetOffsetMax(const Vector2& v);

  // In local space, relative to the pivot.
  Rect rect() const;
  // Sets the size along one axis, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors on one parent edge, inset from it, with the given size.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Stretches over the whole parent (anchors 0..1, no offsets).
  void Stretch();

  // Lower-left, upper-left, upper-right, lower-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

  // The RectTransform of the parent object, or null at a root.
  RectTransform* parentRect() const;
  // Writes the local position of this rectangle and its whole subtree from the anchors (the
  // canvas does this before drawing; setters do it for what they change).
  void ForceUpdateRectTransforms();

  void Fields(FieldVisitor& v) override;

  // Bumped by every change of any rectangle; rect() caches against it.
  static uint64_t layoutVersion() { return layoutVersion_; }
  static void MarkLayoutChanged() { ++layoutVersion_; }

 public:  // the UI's own bookkeeping, read by the canvas step
  // The UI components on this object that the canvas step reads, registered by them while
  // enabled, so the step never searches components.
  struct Node {
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    RectMask2D* rectMask = nullptr;
    Mask* mask = nullptr;
    Canvas* canvas = nullptr;
    LayoutElement* layoutElement = nullptr;
  };
  Node& node() { return node_; }
  // The children's RectTransforms in sibling order (null for a child without one).
  const std::vector<RectTransform*>& childRects();
  void ApplyLocalPosition();
  void Awake() override { ApplyLocalPosition(); }

 private:
  void Changed(bool subtree);

  Node node_;
  std::vector<const Transform*> cachedChildren_;
  std::vector<RectTransform*> childRects_;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};

  mutable Rect cachedRect_;
  mutable uint64_t cachedVersion_ = 0;
  mutable const Transform* cachedParentTransform_ = nullptr;
  mutable RectTransform* cachedParent_ = nullptr;

  static inline uint64_t layoutVersion_ = 1;
};

// Screen-point helpers. Screen points are pixels from the bottom-left corner. The camera is the
// canvas's camera for a screen-space camera canvas, or null for an overlay canvas; UI of both
// kinds is laid out in screen pixels, so it serves only to tell the kinds apart.
namespace RectTransformUtility {
// True when the point lies inside the rectangle (rotation and scale included).
bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                  const Camera* camera = nullptr);
// The point in the rectangle's local space (relative to its pivot); false when the rectangle
// is turned edge-on and the point cannot be mapped.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                        const Camera* camera, Vector2& localPoint);
bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                        const Camera* camera, Vector3& worldPoint);
Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint);
}  // namespace RectTransformUtility

// The RectTransform of an object, added when it has none.
RectTransform* EnsureRectTransform(GameObject* go);

}  // namespace engine
