/*
 * Installs a level's shadow settings and puts its props on a layer that a camera can cull by
 * distance. RegisterLevelRendering has to run before a LevelShadows is enabled, since OnEnable
 * loads by name the asset registered there. BuildLevelRendering needs the landscape to exist
 * already, because it finds the props by their path.
 */
#include "content/levels/level_rendering.h"

#include <functional>
#include <memory>

#include "content/levels/level_scenery.h"
#include "modes/track_level.h"
#include "platform/assets/resources.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "world/rendering/camera_culling_distances.h"
#include "world/rendering/material_color_control.h"

namespace tervane::content {

namespace {
constexpr const char* kPropsPath = "Landscape/Props";
// Sharp car shadows a long way down the road; the sun's shadow map is stable as the view turns.
constexpr float kShadowDistance = 90;

void SetLayerInChildren(engine::Transform* t, int layer) {
  t->gameObject()->SetLayer(layer);
  for (int i = 0; i < t->childCount(); ++i) SetLayerInChildren(t->GetChild(i), layer);
}
}  // namespace

void LevelShadows::OnEnable() {
  auto* asset = engine::Resources::Load<LevelShadowSettings>(kLevelShadowSettingsName);
  if (!asset) return;
  // The current settings are saved before the asset's replace them; OnDisable has no other source
  // to restore from.
  previous_.Get();
  asset->settings.Set();
  applied_ = true;
}

void LevelShadows::OnDisable() {
  // Without the flag, a failed load would end with a previous_ that was never filled being written
  // over the live settings.
  if (applied_) previous_.Set();
  applied_ = false;
}

void RegisterLevelRendering() {
  engine::LayerMask::SetLayerName(kPropsLayer, kPropsLayerName);
  engine::Resources::RegisterAsset(
      kLevelShadowSettingsName, []() -> std::unique_ptr<engine::ScriptableObject> {
        auto asset = std::make_unique<LevelShadowSettings>();
        asset->name = kLevelShadowSettingsName;
        asset->settings.distance = kShadowDistance;
        asset->settings.projection = engine::ShadowProjection::StableFit;
        asset->settings.resolution = engine::ShadowResolution::High;
        asset->settings.quality = engine::ShadowQuality::All;
        return asset;
      });
}

void TintProp(engine::GameObject* prop, const engine::Color& color) {
  auto* renderer = prop->GetComponent<engine::Renderer>();
  if (!renderer) return;
  auto* tint = prop->AddComponent<MaterialColorControl>();
  tint->renderers.emplace_back(renderer);
  tint->color = color;
}

void BuildLevelRendering(engine::GameObject* root) {
  root->AddComponent<LevelShadows>();
  if (engine::Transform* props = root->transform()->Find(kPropsPath))
    SetLayerInChildren(props, kPropsLayer);
}

void CullLevelProps(engine::Camera& camera, const TrackLevel& level) {
  const auto* atmosphere = level.GetComponent<LevelAtmosphere>();
  if (!atmosphere) return;
  auto* culling = camera.gameObject()->AddComponent<CameraCullingDistances>();
  // The data takes a layer mask, not a layer number: layer 11 becomes bit value 2048. Linear fog
  // is complete at fogEnd, so a prop dropped there had already taken the fog's colour.
  culling->datas.push_back(LayerCullingDistanceData{1u << kPropsLayer, atmosphere->fogEnd});
}

}  // namespace tervane::content
