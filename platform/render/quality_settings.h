#pragma once
// Quality levels and the shadow settings the frame uses. Setting a level applies its preset; the
// individual values may be changed afterwards (they stay until the next level change).
#include <string>
#include <vector>

#include "platform/render/render_types.h"

namespace engine {

struct QualityLevel {
  std::string name;
  ShadowQuality shadows = ShadowQuality::All;
  ShadowResolution shadowResolution = ShadowResolution::Medium;
  ShadowProjection shadowProjection = ShadowProjection::StableFit;
  float shadowDistance = 60;
  int shadowCascades = 1;
  int antiAliasing = 0;  // samples, 0 for none
  int vSyncCount = 1;
};

class QualitySettings {
 public:
  static const std::vector<QualityLevel>& levels();
  static std::vector<std::string> names();
  static int GetQualityLevel();
  // Out-of-range levels are clamped.
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);

  static inline ShadowQuality shadows = ShadowQuality::All;
  static inline ShadowResolution shadowResolution = ShadowResolution::High;
  static inline ShadowProjection shadowProjection = ShadowProjection::StableFit;
  static inline float shadowDistance = 60;
  static inline int shadowCascades = 1;
  static inline int antiAliasing = 0;
  static inline int vSyncCount = 1;

  // Side of the square shadow map for the current resolution setting.
  static int ShadowMapSize();
  static void Reset();
};

}  // namespace engine
