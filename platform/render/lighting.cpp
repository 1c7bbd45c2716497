/*
 * Registers lights with the render system as they are enabled and disabled, and holds the defaults
 * and presets of the scene's render and quality settings. SetQualityLevel copies one row of a
 * fixed table into the static quality fields, and ShadowMapSize reads those fields rather than the
 * table, so a field changed by hand counts until the next level change.
 */
#include <algorithm>

#include "platform/render/light.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"

namespace engine {

void Light::OnEnable() { RenderSystem::Get().AddLight(this); }
void Light::OnDisable() { RenderSystem::Get().RemoveLight(this); }

// These values repeat the initialisers in the class, so a changed default has to be changed in
// both places.
void RenderSettings::Reset() {
  ambientMode = AmbientMode::Trilight;
  ambientSkyColor = {0.55f, 0.65f, 0.80f, 1};
  ambientEquatorColor = {0.45f, 0.48f, 0.52f, 1};
  ambientGroundColor = {0.30f, 0.28f, 0.25f, 1};
  ambientIntensity = 1;
  fog = false;
  fogColor = {0.5f, 0.5f, 0.5f, 1};
  fogMode = FogMode::ExponentialSquared;
  fogDensity = 0.01f;
  fogStartDistance = 0;
  fogEndDistance = 300;
  skybox.reset();
  sun = nullptr;
}

namespace {
// Index into levels(); 2 is "High", the same level Reset selects.
int gLevel = 2;
}

const std::vector<QualityLevel>& QualitySettings::levels() {
  // A row's position is its level number, so reordering rows changes what a stored level means.
  static const std::vector<QualityLevel> table = {
      {"Low", ShadowQuality::Disable, ShadowResolution::Low, ShadowProjection::StableFit, 20, 1, 0,
       1},
      {"Medium", ShadowQuality::HardOnly, ShadowResolution::Medium, ShadowProjection::StableFit, 40,
       1, 0, 1},
      {"High", ShadowQuality::All, ShadowResolution::High, ShadowProjection::StableFit, 60, 1, 0,
       1},
  };
  return table;
}

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (const auto& l : levels()) out.push_back(l.name);
  return out;
}

int QualitySettings::GetQualityLevel() { return gLevel; }

void QualitySettings::SetQualityLevel(int level, bool) {
  const auto& table = levels();
  // Out-of-range levels go to the nearest end: -1 becomes 0 and 7 becomes 2.
  gLevel = std::clamp(level, 0, static_cast<int>(table.size()) - 1);
  const QualityLevel& q = table[gLevel];
  shadows = q.shadows;
  shadowResolution = q.shadowResolution;
  shadowProjection = q.shadowProjection;
  shadowDistance = q.shadowDistance;
  shadowCascades = q.shadowCascades;
  antiAliasing = q.antiAliasing;
  vSyncCount = q.vSyncCount;
}

int QualitySettings::ShadowMapSize() {
  switch (shadowResolution) {
    case ShadowResolution::Low:
      return 512;
    case ShadowResolution::Medium:
      return 1024;
    case ShadowResolution::High:
      return 2048;
    // No row of the table uses this size, so it applies only when shadowResolution is set
    // directly.
    case ShadowResolution::VeryHigh:
      return 4096;
  }
  return 1024;
}

void QualitySettings::Reset() { SetQualityLevel(2); }

}  // namespace engine
