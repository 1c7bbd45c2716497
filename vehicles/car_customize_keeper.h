#pragma once
// Binds a car template to its customisation record. The record is shared (the catalogue's
// template, every car built from it and the saved profile hold the same one), so a copy of the
// car keeps pointing at it.
#include <memory>

#include "foundation/profile/car_customize_property.h"
#include "platform/core/component.h"
#include "platform/render/renderer.h"

namespace tervane {

class CarCustomizeKeeper : public engine::Component {
  ENGINE_COMPONENT(CarCustomizeKeeper)
 public:
  static constexpr const char* kMainColorProperty = "_MainColor";
  static constexpr const char* kDecalColorProperty = "_DecalColor";
  static constexpr const char* kDecalTextureProperty = "_MainTex";

  std::shared_ptr<CarCustomizeProperty> property = std::make_shared<CarCustomizeProperty>();
  // The body renderer and its painted material slot.
  engine::Ref<engine::Renderer> renderer;
  int materialIndex = 0;

  // The record's paint, decal colour and decal (none: a clear mask, so only the paint shows) in
  // the painted slot's property block.
  void UpdateMaterialProperty();

  void Fields(engine::FieldVisitor& v) override {
    v("renderer", renderer);
    v("materialIndex", materialIndex);
  }
};

}  // namespace tervane
