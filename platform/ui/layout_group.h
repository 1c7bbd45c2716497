#pragma once
// Automatic layout. Elements report min, preferred and flexible sizes (LayoutElement overrides
// what graphics and groups report); layout groups place and size their active children in a
// row, a column or a grid; a content size fitter sizes its own rectangle to what its content
// prefers. The UI step runs every enabled controller each frame, parents before children, so
// layouts follow text and sprite changes without being asked.
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"
#include "platform/ui/rect_transform.h"

namespace engine {

// What the UI step runs: it sizes or places rectangles.
class LayoutController : public Component {
 public:
  virtual void ApplyLayout() = 0;
  // On one object, lower runs first (the fitter before the group).
  virtual int layoutOrder() const { return 1; }
  void OnEnable() override;
  void OnDisable() override;
};

class LayoutElement : public Component, public ILayoutElement {
  ENGINE_COMPONENT(LayoutElement)

 public:
  bool ignoreLayout = false;
  float minWidthValue = -1, minHeightValue = -1;
  float preferredWidthValue = -1, preferredHeightValue = -1;
  float flexibleWidthValue = -1, flexibleHeightValue = -1;
  int priority = 1;

  float minWidth() const override { return minWidthValue; }
  float preferredWidth() const override { return preferredWidthValue; }
  float flexibleWidth() const override { return flexibleWidthValue; }
  float minHeight() const override { return minHeightValue; }
  float preferredHeight() const override { return preferredHeightValue; }
  float flexibleHeight() const override { return flexibleHeightValue; }
  int layoutPriority() const override { return priority; }
  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
};

namespace LayoutUtility {
// axis 0 horizontal, 1 vertical. Sizes of the object's layout elements; 0 when it has none.
float GetMinSize(const RectTransform* rect, int axis);
float GetPreferredSize(const RectTransform* rect, int axis);
float GetFlexibleSize(const RectTransform* rect, int axis);
inline float GetPreferredWidth(const RectTransform* r) { return GetPreferredSize(r, 0); }
inline float GetPreferredHeight(const RectTransform* r) { return GetPreferredSize(r, 1); }
}  // namespace LayoutUtility

class LayoutGroup : public LayoutController, public ILayoutElement {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void ApplyLayout() override;
  float minWidth() const override { return Calc(0).min; }
  float preferredWidth() const override { return Calc(0).preferred; }
  float flexibleWidth() const override { return Calc(0).flexible; }
  float minHeight() const override { return Calc(1).min; }
  float preferredHeight() const override { return Calc(1).preferred; }
  float flexibleHeight() const override { return Calc(1).flexible; }

 protected:
  struct Sizes {
    float min = 0, preferred = 0, flexible = 0;
  };
  virtual Sizes Calc(int axis, const std::vector<RectTransform*>& children) const = 0;
  virtual void SetChildren(int axis, const std::vector<RectTransform*>& children) = 0;
  Sizes Calc(int axis) const { return Calc(axis, Children()); }
  // Active children taking part in the layout.
  std::vector<RectTransform*> Children() const;
  RectTransform* rect() const;
  // Where the content starts along an axis, from the top-left, for content this long.
  float StartOffset(int axis, float requiredWithoutPadding) const;
  // Places a child from the top-left corner (pos along the axis; size when given).
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size = -1);
  void Fields(FieldVisitor& v) override;

 private:
  mutable RectTransform* rect_ = nullptr;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = false;
  bool childControlHeight = false;

  void Fields(FieldVisitor& v) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool isVertical) : isVertical_(isVertical) {}
  using LayoutGroup::Calc;
  Sizes Calc(int axis, const std::vector<RectTransform*>& children) const override;
  void SetChildren(int axis, const std::vector<RectTransform*>& children) override;

 private:
  void ChildSizes(RectTransform* child, int axis, float& min, float& preferred,
                  float& flexible) const;
  bool isVertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  ENGINE_COMPONENT(HorizontalLayoutGroup)
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  ENGINE_COMPONENT(VerticalLayoutGroup)
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
  ENGINE_COMPONENT(GridLayoutGroup)

 public:
  enum class Corner : int { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis : int { Horizontal, Vertical };
  enum class Constraint : int { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void Fields(FieldVisitor& v) override;

 protected:
  using LayoutGroup::Calc;
  Sizes Calc(int axis, const std::vector<RectTransform*>& children) const override;
  void SetChildren(int axis, const std::vector<RectTransform*>& children) override;

 private:
  void CellCounts(int n, int& x, int& y) const;
};

class ContentSizeFitter : public LayoutController {
  ENGINE_COMPONENT(ContentSizeFitter)

 public:
  enum class FitMode : int { Unconstrained, MinSize, PreferredSize };

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void ApplyLayout() override;
  int layoutOrder() const override { return 0; }
  void Fields(FieldVisitor& v) override;
};

// Runs the layout controllers in and under rect now (instead of at the next UI step).
namespace LayoutRebuilder {
void ForceRebuildLayoutImmediate(RectTransform* rect);
}

}  // namespace engine
