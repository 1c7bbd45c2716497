#pragma once
// A snapshot of the shadow quality settings: taken from the engine and written back whole, so a
// scene can apply its own shadows and put the previous ones back when it leaves.
#include "platform/core/fields.h"
#include "platform/render/render_types.h"

namespace tervane {

struct ShadowSettings {
  float distance = 0;
  engine::ShadowProjection projection = engine::ShadowProjection::CloseFit;
  engine::ShadowResolution resolution = engine::ShadowResolution::Low;
  engine::ShadowQuality quality = engine::ShadowQuality::Disable;

  // Copies the engine's current shadow distance, projection, resolution and quality.
  void Get();
  // Writes the four values into the engine's quality settings, in that order.
  void Set() const;

  void Fields(engine::FieldVisitor& v) {
    v("distance", distance);
    v("projection", projection);
    v("resolution", resolution);
    v("quality", quality);
  }
};

}  // namespace tervane
