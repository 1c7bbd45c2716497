#pragma once
// A band of light sweeping over a button, over and over while the component is enabled. It
// writes the sweep material's properties directly (the material is shared, not copied).
#include <memory>

#include "platform/core/component.h"
#include "platform/math/animation_curve.h"
#include "platform/render/material.h"
#include "platform/tween/tween.h"

namespace tervane {

class ButtonLightingEffect : public engine::Component {
  ENGINE_COMPONENT(ButtonLightingEffect)

 public:
  static constexpr const char* kBrightnessProperty = "_Brightness";
  static constexpr const char* kCosAngleProperty = "_CosAngle";
  static constexpr const char* kSinAngleProperty = "_SinAngle";
  static constexpr const char* kLightTilingOffsetProperty = "_LightTilingOffset";

  std::shared_ptr<engine::Material> material;
  int angle = 0;  // degrees
  float brightness = 1;
  float scaleX = 1;
  float scaleY = 1;
  engine::Vector2 startOffset{0, 0};
  engine::Vector2 endOffset{0, 0};
  float duration = 1;
  float delay = 0;  // once, before the first sweep
  engine::AnimationCurve offsetCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  engine::AnimationCurve brightCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);

  ButtonLightingEffect() = default;
  ButtonLightingEffect(const ButtonLightingEffect& o);

  void OnEnable() override;
  void OnDisable() override;
  void StartTween();
  // Writes the sweep at t (0 to 1) into the material.
  void Apply(float t);
  void Fields(engine::FieldVisitor& v) override;

  engine::Tween runningTween() const { return tween_; }

 private:
  engine::Tween tween_;
};

}  // namespace tervane
