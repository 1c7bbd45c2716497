/*
 * Copies four global shadow settings into a struct and back. To restore the previous shadows, call
 * Get before anything changes them; Set on a fresh struct writes its defaults, distance 0 with
 * shadows disabled.
 */
#include "world/rendering/shadow_settings.h"

#include "platform/render/quality_settings.h"

namespace tervane {

void ShadowSettings::Get() {
  distance = engine::QualitySettings::shadowDistance;
  projection = engine::QualitySettings::shadowProjection;
  resolution = engine::QualitySettings::shadowResolution;
  quality = engine::QualitySettings::shadows;
}

void ShadowSettings::Set() const {
  engine::QualitySettings::shadowDistance = distance;
  engine::QualitySettings::shadowProjection = projection;
  engine::QualitySettings::shadowResolution = resolution;
  engine::QualitySettings::shadows = quality;
}

}  // namespace tervane
