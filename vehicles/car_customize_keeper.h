#pragma once
// Binds a car template to its customisation record. The record is shared (the catalogue's
// template, every car built from it and the saved profile hold the same one), so a copy of the
// car keeps pointing at it.
#include <memory>

#include "foundation/profile/car_customize_property.h"
#include "platform/core/component.h"

namespace tervane {

class CarCustomizeKeeper : public engine::Component {
  ENGINE_COMPONENT(CarCustomizeKeeper)
 public:
  std::shared_ptr<CarCustomizeProperty> property = std::make_shared<CarCustomizeProperty>();
  int materialIndex = 0;

  void Fields(engine::FieldVisitor& v) override { v("materialIndex", materialIndex); }
};

}  // namespace tervane
