#pragma once
// Canvases: the roots of UI trees. A root canvas of a screen-space kind covers the screen: its
// RectTransform is sized to the screen divided by the scale factor and placed so that its world
// space is screen pixels (origin bottom-left, z = 0). Canvases draw after the cameras in
// ascending sortingOrder (ties in the order they were enabled); inside a canvas, children draw
// after their parents and later siblings on top of earlier ones.
//
// A canvas inside another canvas draws as part of it (its own sortingOrder is not used).
#include "platform/core/component.h"
#include "platform/math/types.h"
#include "platform/ui/rect.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode : int { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
  ENGINE_COMPONENT(Canvas)

 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  // The camera of a screen-space camera canvas; the UI draws in front of its picture.
  Camera* worldCamera = nullptr;
  float planeDistance = 100;

  // Set by the canvas scaler (1 without one).
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float f);
  bool isRootCanvas() const;
  // The outermost canvas this one draws in (itself for a root).
  Canvas* rootCanvas() const;
  RectTransform* rectTransform() const;
  // Pixel size of what the canvas covers.
  Rect pixelRect() const;

  // Scales, sizes and lays out every enabled canvas now (the UI step does it before drawing).
  static void ForceUpdateCanvases();

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Sizes the root rectangle to the screen (screen-space kinds only).
  void FitToScreen();

 private:
  float scaleFactor_ = 1;
};

// Turns the screen size into the canvas's scale factor.
class CanvasScaler : public Component {
  ENGINE_COMPONENT(CanvasScaler)

 public:
  enum class ScaleMode : int { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode : int { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;  // for ConstantPixelSize
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // 0 matches the width, 1 the height, in between blends them on a log scale.
  float matchWidthOrHeight = 0;

  // The scale for a screen of this size.
  float ComputeScale(const Vector2& screenSize) const;
  // Applies the scale to the canvas on the same object.
  void Handle();

  void Fields(FieldVisitor& v) override;
};

// Fades a subtree and switches its touch handling. Groups multiply down the tree until one with
// ignoreParentGroups set.
class CanvasGroup : public Component {
  ENGINE_COMPONENT(CanvasGroup)

 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
