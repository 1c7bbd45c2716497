#pragma once
// The finish volume over a track level's goal platform (its object is a grandchild of the
// LandingPlatform's). The player's car or the character's ragdoll entering it wins the level,
// once its landing on the platform has been predicted; AI cars are recorded but never win.
#include "platform/core/component.h"
#include "platform/math/types.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace tervane {

class CarVolumeWin : public engine::Component {
  ENGINE_COMPONENT(CarVolumeWin)
 public:
  // Longest flight the landing is predicted over, seconds.
  static constexpr float kPredictSeconds = 2;
  // Casting starts once the flight has come below this height over the volume.
  static constexpr float kGateHeight = 4;

  // The landing surface; without one the body's position at entry is the contact.
  engine::Ref<engine::Collider> predictCollider;
  // Predicted landing point (0 after a failed prediction).
  engine::Vector3 contactPosition{0, 0, 0};
  // The last body accepted: a car's or the ragdoll's hips.
  engine::Ref<engine::Rigidbody> contactRigidbody;
  // Seconds from entry to the predicted landing; -1 after a failed prediction.
  float contactTime = 0;

  // Steps the body's flight as a point under the physics settings and casts each step against
  // predictCollider once the point is under the gate. False (and the outputs 0 and -1) when it
  // does not land within maxTime.
  bool PredictDropPosition(const engine::Rigidbody& body, engine::Vector3& outContactPosition,
                           float& outContactTime, float maxTime) const;

  void OnTriggerEnter(engine::Collider& other) override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  // Hands this volume and its body to the platform; false without one.
  bool Register();
  // The landing point and time; false when the prediction found none.
  bool DetermineContact();
};

}  // namespace tervane
