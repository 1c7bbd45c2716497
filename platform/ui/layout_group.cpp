/*
 * Measures the children of layout groups and writes their sizes and positions, with axis 0
 * horizontal and axis 1 vertical throughout. A group's ApplyLayout gathers the children once and
 * calls SetChildren per axis; the horizontal and vertical groups get child sizes through
 * LayoutUtility, while the grid uses its fixed cell size. Both place children through
 * SetChildAlongAxis. Controllers register with UISystem while enabled, and
 * ForceRebuildLayoutImmediate runs those of one subtree directly. Parents must run before
 * children, since a nested group divides up the size its parent has just given it.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/ui_system.h"

namespace engine {
namespace {

float AlignmentOnAxis(TextAnchor a, int axis) {
  return axis == 0 ? AnchorX(a) : 1.0f - AnchorY(a);  // 0 at the top for the vertical axis
}

// The object's layout elements, highest priority first wins; within a priority the largest.
float ElementSize(const RectTransform* rect, int axis, int kind) {
  if (!rect) return 0;
  // Kind 0 asks for the minimum, 1 for the preferred and any other for the flexible size. The -1
  // stands for "nobody answered" and is returned as 0.
  float best = -1;
  int bestPriority = -1000000;
  for (auto& c : rect->gameObject()->components()) {
    if (!c->IsAlive() || !c->isActiveAndEnabled()) continue;
    auto* e = dynamic_cast<const ILayoutElement*>(c.get());
    if (!e) continue;
    float v;
    if (kind == 0)
      v = axis == 0 ? e->minWidth() : e->minHeight();
    else if (kind == 1)
      v = axis == 0 ? e->preferredWidth() : e->preferredHeight();
    else
      v = axis == 0 ? e->flexibleWidth() : e->flexibleHeight();
    // An element without an opinion is passed over before its priority counts, so a high-priority
    // one returning -1 leaves the choice to the others.
    if (v < 0 || !std::isfinite(v)) continue;
    int p = e->layoutPriority();
    // Priority beats size: 50 at priority 1 wins over 80 at priority 0, while at equal priority 80
    // wins.
    if (p > bestPriority) {
      bestPriority = p;
      best = v;
    } else if (p == bestPriority && v > best) {
      best = v;
    }
  }
  return best < 0 ? 0 : best;
}

bool IgnoresLayout(RectTransform* rt) {
  // The node's pointer is set only while the element is enabled, so disabling a LayoutElement also
  // ends its ignoreLayout.
  LayoutElement* e = rt->node().layoutElement;
  return e && e->ignoreLayout;
}

// Parents before children; on one object the lower layoutOrder first.
void CollectControllers(RectTransform* rt, std::vector<LayoutController*>& out) {
  std::vector<LayoutController*> own;
  for (auto& c : rt->gameObject()->components())
    if (auto* lc = dynamic_cast<LayoutController*>(c.get()))
      if (lc->IsAlive() && lc->isActiveAndEnabled()) own.push_back(lc);
  // Sorted per object, before joining the output, so layoutOrder never moves a child's controller
  // ahead of its parent's. Equal orders keep component order.
  std::stable_sort(own.begin(), own.end(), [](LayoutController* a, LayoutController* b) {
    return a->layoutOrder() < b->layoutOrder();
  });
  out.insert(out.end(), own.begin(), own.end());
  for (RectTransform* child : rt->childRects())
    if (child && child->gameObject()->activeInHierarchy()) CollectControllers(child, out);
}

}  // namespace

void LayoutController::OnEnable() { UISystem::Get().AddLayoutController(this); }
void LayoutController::OnDisable() { UISystem::Get().RemoveLayoutController(this); }

void LayoutElement::OnEnable() { EnsureRectTransform(gameObject())->node().layoutElement = this; }
void LayoutElement::OnDisable() {
  auto& node = EnsureRectTransform(gameObject())->node();
  // Another element on the same object may have taken the slot since; only the current holder
  // clears it.
  if (node.layoutElement == this) node.layoutElement = nullptr;
}

void LayoutElement::Fields(FieldVisitor& v) {
  v("ignoreLayout", ignoreLayout);
  v("minWidth", minWidthValue);
  v("minHeight", minHeightValue);
  v("preferredWidth", preferredWidthValue);
  v("preferredHeight", preferredHeightValue);
  v("flexibleWidth", flexibleWidthValue);
  v("flexibleHeight", flexibleHeightValue);
  v("layoutPriority", priority);
}

namespace LayoutUtility {
float GetMinSize(const RectTransform* rect, int axis) { return ElementSize(rect, axis, 0); }
float GetPreferredSize(const RectTransform* rect, int axis) {
  // Preferred never falls below the minimum: preferred 20 with minimum 50 gives 50.
  return std::max(ElementSize(rect, axis, 0), ElementSize(rect, axis, 1));
}
float GetFlexibleSize(const RectTransform* rect, int axis) { return ElementSize(rect, axis, 2); }
}  // namespace LayoutUtility

// ---- LayoutGroup ----

void LayoutGroup::Fields(FieldVisitor& v) {
  v("paddingLeft", padding.left);
  v("paddingRight", padding.right);
  v("paddingTop", padding.top);
  v("paddingBottom", padding.bottom);
  v("childAlignment", childAlignment);
}

RectTransform* LayoutGroup::rect() const {
  if (!rect_) rect_ = EnsureRectTransform(gameObject());
  return rect_;
}

// The children that take a slot, in sibling order. Inactive ones and those that ignore the layout
// leave no gap.
std::vector<RectTransform*> LayoutGroup::Children() const {
  std::vector<RectTransform*> out;
  for (RectTransform* c : rect()->childRects())
    if (c && c->gameObject()->activeSelf() && !IgnoresLayout(c)) out.push_back(c);
  return out;
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
  // Callers pass the content size without padding, as it is added here. With 200 available,
  // content 100 and padding 10 + 10, the surplus is 80; at alignment 0.5 the content starts at 10
  // + 40 = 50. A negative surplus moves the start back, so oversized content overflows according
  // to the alignment.
  float required = requiredWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
  float available = rect()->rect().size()[axis];
  float surplus = available - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(childAlignment, axis);
}

// Here pos is the distance from the parent's left or top edge to the child's near edge, and a
// negative size leaves the child's size alone.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  Vector2 min = child->anchorMin(), max = child->anchorMax();
  // Children are placed from the parent's top-left corner.
  min[axis] = max[axis] = axis == 0 ? 0.0f : 1.0f;
  if (min != child->anchorMin() || max != child->anchorMax()) child->SetAnchors(min, max);
  Vector2 delta = child->sizeDelta();
  // With both anchors at one point, sizeDelta is the size itself. That is why the anchors are set
  // first.
  if (size >= 0 && delta[axis] != size) {
    delta[axis] = size;
    child->SetSizeDelta(delta);
  }
  float s = child->sizeDelta()[axis];
  Vector2 p = child->anchoredPosition();
  float pivot = child->pivot()[axis];
  // The anchored position locates the pivot and y grows upwards, so the vertical case is negated.
  // For pos 10, size 40 and pivot 0.5, x becomes 30 and y becomes -30.
  p[axis] = axis == 0 ? pos + s * pivot : -pos - s * (1 - pivot);
  child->SetAnchoredPosition(p);
}

void LayoutGroup::ApplyLayout() {
  std::vector<RectTransform*> children = Children();
  // Widths go first, so a preferred height that depends on the width is read after the width is
  // written.
  SetChildren(0, children);
  SetChildren(1, children);
}

// ---- horizontal and vertical ----

void HorizontalOrVerticalLayoutGroup::Fields(FieldVisitor& v) {
  LayoutGroup::Fields(v);
  v("spacing", spacing);
  v("childForceExpandWidth", childForceExpandWidth);
  v("childForceExpandHeight", childForceExpandHeight);
  v("childControlWidth", childControlWidth);
  v("childControlHeight", childControlHeight);
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, float& min,
                                                 float& preferred, float& flexible) const {
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  // An uncontrolled child reports its present size as both minimum and preferred.
  if (!control) {
    min = preferred = child->sizeDelta()[axis];
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Forcing expansion gives a weight of at least 1. For an uncontrolled child this widens its
  // slot, not the child.
  if (expand) flexible = std::max(flexible, 1.0f);
}

LayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::Calc(
    int axis, const std::vector<RectTransform*>& children) const {
  float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  // True when the axis runs across the stacking direction, such as the width of a vertical group.
  // There the largest child decides; along the stack the sizes add up.
  bool alongOther = isVertical_ != (axis == 1);
  Sizes s{pad, pad, 0};
  for (RectTransform* c : children) {
    float min, pref, flex;
    ChildSizes(c, axis, min, pref, flex);
    if (alongOther) {
      s.min = std::max(min + pad, s.min);
      s.preferred = std::max(pref + pad, s.preferred);
      s.flexible = std::max(flex, s.flexible);
    } else {
      s.min += min + spacing;
      s.preferred += pref + spacing;
      s.flexible += flex;
    }
  }
  // The loop adds a spacing after each child, one too many. Three children of 50 with spacing 10
  // and padding 20 in total give 20 + 180 - 10 = 190.
  if (!alongOther && !children.empty()) {
    s.min -= spacing;
    s.preferred -= spacing;
  }
  s.preferred = std::max(s.min, s.preferred);
  return s;
}

void HorizontalOrVerticalLayoutGroup::SetChildren(int axis,
                                                  const std::vector<RectTransform*>& children) {
  float size = rect()->rect().size()[axis];
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool alongOther = isVertical_ != (axis == 1);
  float align = AlignmentOnAxis(childAlignment, axis);
  if (alongOther) {
    float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
    for (RectTransform* c : children) {
      float min, pref, flex;
      ChildSizes(c, axis, min, pref, flex);
      // Without flexibility a child stops at its preferred size; with it, it takes the inner
      // space. For inner 180, minimum 20 and preferred 50 that is 50 or 180. The max with min
      // keeps the upper bound from dropping below the lower one, which std::clamp requires.
      float required = std::clamp(inner, min, flex > 0 ? std::max(min, size) : std::max(min, pref));
      float start = StartOffset(axis, required);
      if (control)
        SetChildAlongAxis(c, axis, start, required);
      else
        SetChildAlongAxis(c, axis, start + (required - c->sizeDelta()[axis]) * align);
    }
    return;
  }
  Sizes total = Calc(axis, children);
  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float flexMultiplier = 0;
  float surplus = size - total.preferred;
  if (surplus > 0) {
    // With nobody to take the surplus, the block is aligned as a whole. StartOffset adds the
    // padding itself, so it is subtracted here. Otherwise the surplus is shared by weight: 60 over
    // weights 1 and 2 gives 20 and 40.
    if (total.flexible == 0)
      pos = StartOffset(axis,
                        total.preferred - (axis == 0 ? padding.horizontal() : padding.vertical()));
    else
      flexMultiplier = surplus / total.flexible;
  }
  float minMaxLerp = 0;
  // Between minimum and preferred, children grow in step: size 150 with totals 100 and 200 gives
  // 0.5, halfway for each. Below the minimum it stays 0 and the children overflow. The test avoids
  // dividing by zero when the totals match.
  if (total.min != total.preferred)
    minMaxLerp = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
  for (RectTransform* c : children) {
    float min, pref, flex;
    ChildSizes(c, axis, min, pref, flex);
    float childSize = min + (pref - min) * minMaxLerp + flex * flexMultiplier;
    if (control)
      SetChildAlongAxis(c, axis, pos, childSize);
    else
      SetChildAlongAxis(c, axis, pos + (childSize - c->sizeDelta()[axis]) * align);
    // Advances by the slot, not by the child's own size, so an uncontrolled child never shifts the
    // next one.
    pos += childSize + spacing;
  }
}

// ---- grid ----

void GridLayoutGroup::Fields(FieldVisitor& v) {
  LayoutGroup::Fields(v);
  v("cellSize", cellSize);
  v("spacing", spacing);
  v("startCorner", startCorner);
  v("startAxis", startAxis);
  v("constraint", constraint);
  v("constraintCount", constraintCount);
}

void GridLayoutGroup::CellCounts(int n, int& x, int& y) const {
  Vector2 size = rect()->rect().size();
  int count = std::max(1, constraintCount);
  if (constraint == Constraint::FixedColumnCount) {
    x = count;
    // Rounds up: 7 children in 3 columns need 3 rows.
    y = (n + x - 1) / x;
  } else if (constraint == Constraint::FixedRowCount) {
    y = count;
    x = (n + y - 1) / y;
  } else {
    // One extra spacing is added because n cells have only n - 1 gaps. Width 320 with cells of 100
    // and spacing 10 gives 330 / 110 = 3 columns; the 0.001 saves an exact fit from rounding down
    // to 2.
    float w = size.x - padding.horizontal() + spacing.x + 0.001f;
    float h = size.y - padding.vertical() + spacing.y + 0.001f;
    x = cellSize.x + spacing.x <= 0 ? 1
                                    : std::max(1, static_cast<int>(w / (cellSize.x + spacing.x)));
    y = cellSize.y + spacing.y <= 0 ? 1
                                    : std::max(1, static_cast<int>(h / (cellSize.y + spacing.y)));
  }
  x = std::max(1, x);
  y = std::max(1, y);
}

LayoutGroup::Sizes GridLayoutGroup::Calc(int axis,
                                         const std::vector<RectTransform*>& children) const {
  int n = static_cast<int>(children.size());
  float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  int cells;
  if (axis == 0) {
    // The wanted width does not depend on the current one. Without a constraint it aims at a
    // square: 10 children ask for 4 columns. An empty grid still asks for one cell.
    if (constraint == Constraint::FixedColumnCount)
      cells = std::max(1, constraintCount);
    else if (constraint == Constraint::FixedRowCount)
      cells = std::max(1, (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount));
    else
      cells = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
  } else {
    int x, y;
    // Uses the rectangle's present width, so with no fixed count the height is right only once the
    // width has been set.
    CellCounts(n, x, y);
    if (constraint == Constraint::FixedRowCount)
      cells = std::max(1, constraintCount);
    else
      cells = std::max(1, (n + x - 1) / x);
  }
  float length = pad + cellSize[axis] * cells + spacing[axis] * (cells - 1);
  return {length, length, 0};
}

void GridLayoutGroup::SetChildren(int axis, const std::vector<RectTransform*>& children) {
  int n = static_cast<int>(children.size());
  // Besides saving work, this keeps the upper bounds of the clamps below from falling to 0, under
  // their lower bound of 1.
  if (n == 0) return;
  int countX, countY;
  CellCounts(n, countX, countY);
  int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
  int perMain, actualX, actualY;
  if (startAxis == Axis::Horizontal) {
    // perMain is how many cells fill one line before wrapping. The actual counts cover only cells
    // in use, so two children in a five-column grid are aligned as a block two cells wide.
    perMain = countX;
    actualX = std::clamp(countX, 1, n);
    actualY = std::clamp(countY, 1, (n + perMain - 1) / perMain);
  } else {
    perMain = countY;
    actualY = std::clamp(countY, 1, n);
    actualX = std::clamp(countX, 1, (n + perMain - 1) / perMain);
  }
  Vector2 required(actualX * cellSize.x + (actualX - 1) * spacing.x,
                   actualY * cellSize.y + (actualY - 1) * spacing.y);
  float start = StartOffset(axis, required[axis]);
  for (int i = 0; i < n; ++i) {
    int px, py;
    if (startAxis == Axis::Horizontal) {
      px = i % perMain;
      py = i / perMain;
    } else {
      px = i / perMain;
      py = i % perMain;
    }
    // Mirrors the cell within the used block: with 3 columns, column 0 becomes 2.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    int p = axis == 0 ? px : py;
    SetChildAlongAxis(children[i], axis, start + (cellSize[axis] + spacing[axis]) * p,
                      cellSize[axis]);
  }
}

// ---- fitter ----

void ContentSizeFitter::Fields(FieldVisitor& v) {
  v("horizontalFit", horizontalFit);
  v("verticalFit", verticalFit);
}

void ContentSizeFitter::ApplyLayout() {
  RectTransform* rt = EnsureRectTransform(gameObject());
  const FitMode fits[2] = {horizontalFit, verticalFit};
  for (int axis = 0; axis < 2; ++axis) {
    if (fits[axis] == FitMode::Unconstrained) continue;
    float size = fits[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                                : LayoutUtility::GetPreferredSize(rt, axis);
    // A size already within 1e-4 is not written again. The cast relies on the enum listing
    // horizontal before vertical, like the axis index.
    if (std::fabs(rt->rect().size()[axis] - size) > 1e-4f)
      rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
  }
}

namespace LayoutRebuilder {
void ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (!rect) return;
  std::vector<LayoutController*> controllers;
  // The list is complete before the first ApplyLayout, so a controller enabled during the run is
  // not part of it.
  CollectControllers(rect, controllers);
  for (LayoutController* c : controllers) c->ApplyLayout();
}
}  // namespace LayoutRebuilder

}  // namespace engine
