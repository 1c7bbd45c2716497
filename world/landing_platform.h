#pragma once
// The goal platform of a track level: its celebration effects, and where the win camera stands
// to watch the landing recorded by the finish volume above it.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/types.h"

namespace engine {
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace tervane {

class CarVolumeWin;

class LandingPlatform : public engine::Component {
  ENGINE_COMPONENT(LandingPlatform)
 public:
  // The win camera stands this far from the landing point, and this high over the platform.
  static constexpr float kCameraOffset = 6;
  static constexpr float kCameraHeight = 4;
  // A standing point further than this from the platform is pulled in towards it.
  static constexpr float kCameraReach = 28;

  std::vector<engine::Ref<engine::ParticleSystem>> particleFXs;
  // The finish volume that last accepted a body, and that body.
  engine::Ref<CarVolumeWin> carVolumeWin;
  engine::Ref<engine::Rigidbody> contactRigidbody;

  // Beside the landing point, ahead along the body's course, away from the platform's centre.
  engine::Vector3 GetCameraViewPosition() const;
  void PlayVFX();
  void StopVFX();

  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace tervane
