#pragma once
// Lights and the scene's render settings (ambient, fog, sky). The frame lights lit shaders with
// one directional sun: RenderSettings::sun when set, else the brightest enabled directional
// light. Point and spot lights are kept as data; lit shaders do not use them yet.
#include <memory>

#include "platform/core/component.h"
#include "platform/render/material.h"

namespace engine {

class Light : public Component {
  ENGINE_COMPONENT(Light)
 public:
  LightType type = LightType::Directional;
  Color color{1, 0.957f, 0.839f, 1};
  float intensity = 1;
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1;
  float shadowBias = 0.05f;
  // Pushes receivers along their normal before the shadow test, in shadow-map texels.
  float shadowNormalBias = 0.4f;
  float range = 10;
  float spotAngle = 30;
  uint32_t cullingMask = ~0u;

  void OnEnable() override;
  void OnDisable() override;
};

class RenderSettings {
 public:
  static inline AmbientMode ambientMode = AmbientMode::Trilight;
  static inline Color ambientSkyColor{0.55f, 0.65f, 0.80f, 1};
  static inline Color ambientEquatorColor{0.45f, 0.48f, 0.52f, 1};
  static inline Color ambientGroundColor{0.30f, 0.28f, 0.25f, 1};
  static inline float ambientIntensity = 1;
  // Flat ambient; reading it in Trilight mode gives the sky colour.
  static Color ambientLight() { return ambientSkyColor; }
  static void SetAmbientLight(const Color& c) { ambientSkyColor = c; }

  static inline bool fog = false;
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
  static inline FogMode fogMode = FogMode::ExponentialSquared;
  static inline float fogDensity = 0.01f;
  static inline float fogStartDistance = 0;
  static inline float fogEndDistance = 300;

  static inline MaterialPtr skybox;
  // The sun used by lit shaders; null picks the brightest directional light.
  static inline Ref<Light> sun;

  static void Reset();
};

}  // namespace engine
