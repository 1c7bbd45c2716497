#pragma once
// How a level tunes its rendering: its shadow settings while it is loaded (from one shared
// asset), props that share one material and wear their own colours, and props that the level
// camera stops drawing where the fog has swallowed them.
#include "platform/assets/scriptable_object.h"
#include "platform/core/component.h"
#include "platform/math/types.h"
#include "world/rendering/shadow_settings.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace tervane {
class TrackLevel;
}

namespace tervane::content {

inline constexpr const char* kLevelShadowSettingsName = "LevelShadowSettings";
inline constexpr const char* kPropsLayerName = "Props";
inline constexpr int kPropsLayer = 11;

// The shadows every track and ramp level plays with.
class LevelShadowSettings : public engine::ScriptableObject {
 public:
  const char* TypeName() const override { return "LevelShadowSettings"; }
  ShadowSettings settings;
  void Fields(engine::FieldVisitor& v) override { v("settings", settings); }
};

// Applies the level's shadows while the level is in the scene and puts the previous ones back
// when it leaves.
class LevelShadows : public engine::Component {
  ENGINE_COMPONENT(LevelShadows)
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  ShadowSettings previous_;
  bool applied_ = false;
};

// The shadow asset and the props layer's name.
void RegisterLevelRendering();
// Gives the prop's renderer `color` through its property block.
void TintProp(engine::GameObject* prop, const engine::Color& color);
// The level's shadows, and its props (everything under the landscape's "Props") on the props
// layer.
void BuildLevelRendering(engine::GameObject* root);
// The camera stops drawing props beyond the level's fog end.
void CullLevelProps(engine::Camera& camera, const TrackLevel& level);

}  // namespace tervane::content
