#pragma once
// Pulls a particle system's particles to a target and calls back once for each one that arrives
// (the coins that fly into the currency panel count up its balance this way). A particle under
// the pull does not die of age: it is kept alive until it arrives, so every emitted particle
// reports exactly once.
#include <functional>

#include "platform/core/component.h"

namespace engine {

class ParticleSystem;
class Transform;

class ParticleAttractor : public Component {
  ENGINE_COMPONENT(ParticleAttractor)
 public:
  Ref<ParticleSystem> system;  // none: the particle system on this object
  Ref<Transform> target;
  // The pull starts after this share of a particle's lifetime and then draws it in at a speed
  // that grows to maxSpeed (m/s).
  float delay = 0.2f;
  float maxSpeed = 15;
  float arriveDistance = 0.05f;
  std::function<void()> OnParticleArrived;

  // Particles that have not arrived yet.
  int pending() const;
  // One step (the particle simulation calls it after the systems).
  void Attract(float dt);

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  ParticleSystem* Source() const;
};

}  // namespace engine
