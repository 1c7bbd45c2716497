/*
 * Turns anchors, pivot, anchored position and size delta into a rectangle and a local position
 * within the parent. Sizes are pulled: rect() asks the parent's rect() first and caches the
 * result. Positions are pushed: setters go through Changed, which writes the transform and, when
 * size, anchors or pivot are set, those of the rectangles below. The utility functions map screen
 * points into the rectangle's own space for hit tests.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>

#include "platform/core/game_object.h"

namespace engine {
namespace {

// NaN and infinity become 0; negative values pass, since positions and size deltas may be
// negative.
float Sane(float v) { return std::isfinite(v) ? v : 0.0f; }
Vector2 Sane(const Vector2& v) { return {Sane(v.x), Sane(v.y)}; }
float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

}  // namespace

// Leaves out the cached parent, children and rectangle, which belong to the source's place in the
// hierarchy.
RectTransform::RectTransform(const RectTransform& o)
    : Component(o),
      anchorMin_(o.anchorMin_),
      anchorMax_(o.anchorMax_),
      pivot_(o.pivot_),
      anchoredPosition_(o.anchoredPosition_),
      sizeDelta_(o.sizeDelta_) {}

void RectTransform::Fields(FieldVisitor& v) {
  v("anchorMin", anchorMin_);
  v("anchorMax", anchorMax_);
  v("pivot", pivot_);
  v("anchoredPosition", anchoredPosition_);
  v("sizeDelta", sizeDelta_);
}

// Looks the component up only when the parent transform differs from the last one seen. rect()
// compares against the cachedParentTransform_ stored here.
RectTransform* RectTransform::parentRect() const {
  const Transform* parent = transform()->parent();
  if (parent != cachedParentTransform_) {
    cachedParentTransform_ = parent;
    cachedParent_ = parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
  }
  return cachedParent_;
}

Rect RectTransform::rect() const {
  if (cachedVersion_ == layoutVersion_ && cachedParentTransform_ == transform()->parent())
    return cachedRect_;
  Vector2 parentSize(0, 0);
  if (RectTransform* p = parentRect()) parentSize = p->rect().size();
  Vector2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
  // A negative size delta can exceed the anchored span, so the size stops at 0.
  size = {NonNegative(size.x), NonNegative(size.y)};
  cachedRect_ = Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
  cachedVersion_ = layoutVersion_;
  return cachedRect_;
}

Vector3 RectTransform::anchoredPosition3D() const {
  return {anchoredPosition_.x, anchoredPosition_.y, transform()->localPosition().z};
}

// The pivot is placed relative to a point between the anchors. With a parent spanning -400 to 400,
// both anchors at 1 and anchored position -30, local x is -400 + 800 - 30 = 370. z is kept.
void RectTransform::ApplyLocalPosition() {
  Rect parent;
  if (RectTransform* p = parentRect()) parent = p->rect();
  Vector2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  Vector2 xy = parent.min() + parent.size() * anchor + anchoredPosition_;
  Vector3 local = transform()->localPosition();
  if (local.x != xy.x || local.y != xy.y) transform()->SetLocalPosition({xy.x, xy.y, local.z});
}

// Entries match the transform's children by index and are null for a child without a
// RectTransform. A null entry forces a rebuild on the next call, so a component added later is
// found.
const std::vector<RectTransform*>& RectTransform::childRects() {
  const auto& children = transform()->children();
  bool same = children.size() == cachedChildren_.size();
  for (size_t i = 0; same && i < children.size(); ++i)
    same = children[i] == cachedChildren_[i] && childRects_[i];
  if (!same) {
    cachedChildren_.assign(children.begin(), children.end());
    childRects_.clear();
    for (const Transform* c : children)
      childRects_.push_back(c->gameObject()->GetComponent<RectTransform>());
  }
  return childRects_;
}

// Descent stops at a child without a RectTransform, even if deeper objects have one.
void RectTransform::ForceUpdateRectTransforms() {
  ApplyLocalPosition();
  for (Transform* child : transform()->children())
    if (auto* rt = child->gameObject()->GetComponent<RectTransform>())
      rt->ForceUpdateRectTransforms();
}

// Marking comes first because the repositioning reads rect(), whose cache depends on
// layoutVersion_. Without a game object the values are just stored. A pure move passes false, as
// children are placed relative to this pivot and keep their local positions.
void RectTransform::Changed(bool subtree) {
  MarkLayoutChanged();
  if (!gameObject()) return;
  if (subtree)
    ForceUpdateRectTransforms();
  else
    ApplyLocalPosition();
}

void RectTransform::SetAnchorMin(const Vector2& v) {
  anchorMin_ = Sane(v);
  Changed(true);
}
void RectTransform::SetAnchorMax(const Vector2& v) {
  anchorMax_ = Sane(v);
  Changed(true);
}
void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
  anchorMin_ = Sane(min);
  anchorMax_ = Sane(max);
  Changed(true);
}
// The anchored position stays, so the rectangle shifts around its pivot point instead of holding
// its place.
void RectTransform::SetPivot(const Vector2& v) {
  pivot_ = Sane(v);
  Changed(true);
}
void RectTransform::SetAnchoredPosition(const Vector2& v) {
  Vector2 s = Sane(v);
  if (s == anchoredPosition_) return;
  anchoredPosition_ = s;
  Changed(false);
}
void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
  anchoredPosition_ = Sane(Vector2(v.x, v.y));
  Vector3 local = transform()->localPosition();
  // Only z matters in this write; Changed then derives x and y from the anchored position.
  transform()->SetLocalPosition({local.x, local.y, Sane(v.z)});
  Changed(false);
}
void RectTransform::SetSizeDelta(const Vector2& v) {
  Vector2 s = Sane(v);
  if (s == sizeDelta_) return;
  sizeDelta_ = s;
  Changed(true);
}

// Distance of the lower-left corner from the anchorMin point: position 10, size delta 100 and
// pivot 0.5 give -40, and offsetMax gives 60.
Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
Vector2 RectTransform::offsetMax() const {
  return anchoredPosition_ + sizeDelta_ * (Vector2(1, 1) - pivot_);
}
// Moves one corner and leaves offsetMax alone. From the values -40 and 60, setting -60 makes
// offset -20, size delta 120 and position 0, so offsetMax is still 60.
void RectTransform::SetOffsetMin(const Vector2& v) {
  Vector2 offset = Sane(v) - offsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += offset * (Vector2(1, 1) - pivot_);
  Changed(true);
}
void RectTransform::SetOffsetMax(const Vector2& v) {
  Vector2 offset = Sane(v) - offsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += offset * pivot_;
  Changed(true);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  Vector2 parentSize(0, 0);
  if (RectTransform* p = parentRect()) parentSize = p->rect().size();
  Vector2 delta = sizeDelta_;
  // Solves the size formula of rect() for the delta: 300 wide in an 800 wide parent with anchors 0
  // and 1 needs -500.
  delta[i] = Sane(size) - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(delta);
}

// Both anchors collapse onto the edge, so the size no longer follows the parent. For Right with
// inset 20, size 100 and pivot 0.5 the position is -20 - 50 = -70.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float anchor = end ? 1.0f : 0.0f;
  anchorMin_[axis] = anchor;
  anchorMax_[axis] = anchor;
  sizeDelta_[axis] = Sane(size);
  anchoredPosition_[axis] =
      end ? -Sane(inset) - size * (1 - pivot_[axis]) : Sane(inset) + size * pivot_[axis];
  Changed(true);
}

void RectTransform::Stretch() {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  anchoredPosition_ = {0, 0};
  sizeDelta_ = {0, 0};
  Changed(true);
}

// Order is xMin/yMin, xMin/yMax, xMax/yMax, xMax/yMin.
std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  Rect r = rect();
  return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0),
          Vector3(r.xMax(), r.yMax(), 0), Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  auto corners = GetLocalCorners();
  const Matrix4x4& m = transform()->localToWorldMatrix();
  // The w of 1 makes the matrix's translation apply.
  for (Vector3& c : corners) c = Vector3(m * Vector4(c, 1));
  return corners;
}

namespace RectTransformUtility {

bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                        const Camera*, Vector3& worldPoint) {
  if (!rect) return false;
  // UI of screen-space canvases lives in the z = 0 plane of screen pixels; a tilted rectangle
  // is met where a ray straight into the screen crosses its plane.
  const Transform* t = rect->transform();
  Vector3 normal = t->TransformDirection(Vector3(0, 0, 1));
  Vector3 origin(screenPoint.x, screenPoint.y, 0);
  Vector3 dir(0, 0, 1);
  float denom = glm::dot(dir, normal);
  // A rectangle seen edge-on has no single crossing point; worldPoint is then left untouched.
  if (std::fabs(denom) < 1e-6f) return false;
  // May be negative, so planes on either side of z = 0 are met.
  float dist = glm::dot(t->position() - origin, normal) / denom;
  worldPoint = origin + dir * dist;
  return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                        const Camera* camera, Vector2& localPoint) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  Vector3 local = rect->transform()->InverseTransformPoint(world);
  localPoint = {local.x, local.y};
  return true;
}

// Testing in local space handles rotation and scale. A null rect already fails in the conversion,
// before it is dereferenced here.
bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                  const Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  return rect->rect().Contains(local);
}

Vector2 WorldToScreenPoint(const Camera*, const Vector3& worldPoint) {
  return {worldPoint.x, worldPoint.y};
}

}  // namespace RectTransformUtility

// Null comes back only for a null object; otherwise a missing component is added, so even a query
// can change the object.
RectTransform* EnsureRectTransform(GameObject* go) {
  if (!go) return nullptr;
  if (auto* rt = go->GetComponent<RectTransform>()) return rt;
  return go->AddComponent<RectTransform>();
}

}  // namespace engine
