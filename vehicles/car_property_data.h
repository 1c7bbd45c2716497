#pragma once
// A car's stats as the garage shows them, raw; the garage maps each stat onto its bar between the
// fixed bounds below.
#include "platform/assets/scriptable_object.h"

namespace tervane {

class CarPropertyData : public engine::ScriptableObject {
  ENGINE_ASSET(CarPropertyData)
 public:
  static constexpr int maxSpeed = 830;
  static constexpr int minSpeed = 630;
  static constexpr int maxAcceleration = 6500;
  static constexpr int minAcceleration = 5950;
  static constexpr int maxHandling = 6000;
  static constexpr int minHandling = 4000;
  static constexpr int maxBraking = 100;
  static constexpr int minBraking = 0;

  int speed = 0;
  int acceleration = 0;
  int handling = 0;
  int braking = 0;

  void Fields(engine::FieldVisitor& v) override {
    v("speed", speed);
    v("acceleration", acceleration);
    v("handling", handling);
    v("braking", braking);
  }
};

}  // namespace tervane
