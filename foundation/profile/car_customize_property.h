#pragma once
// One car's saved look. The profile's list and the catalogue's car templates hold the same record
// per car, so it is shared, not copied.
#include <string>

#include "platform/core/fields.h"
#include "platform/math/types.h"

namespace tervane {

class CarCustomizeProperty {
 public:
  static constexpr const char* kDefaultRimId = "Rim_010";
  static constexpr const char* kDefaultTireId = "Tire_010";
  static constexpr const char* kDefaultWheelId = "Wheel_01";
  // Metres of body lift at suspension 1.
  static constexpr float maxSuspensionDistance = 0.1f;

  std::string carId;
  engine::Color mainColor{1, 0, 0, 1};
  engine::Color decorColor{1, 1, 1, 1};
  std::string decalTextureId;
  std::string rimId = kDefaultRimId;
  std::string tireId = kDefaultTireId;
  std::string wheelId = kDefaultWheelId;
  float suspension = 0;

  void Fields(engine::FieldVisitor& v) {
    v("carId", carId);
    v("mainColor", mainColor);
    v("decorColor", decorColor);
    v("decalTextureId", decalTextureId);
    v("rimId", rimId);
    v("tireId", tireId);
    v("wheelId", wheelId);
    v("suspension", suspension);
  }
};

}  // namespace tervane
