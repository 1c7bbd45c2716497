#pragma once
// Steps every enabled particle system once a frame with the scaled frame time, in the animators'
// phase, then the attractors that pull their particles. Registers itself with the engine the
// first time a system is enabled.
#include <vector>

#include "platform/core/engine.h"

namespace engine {

class ParticleSystem;
class ParticleAttractor;

class ParticleSimulation : public System {
 public:
  static ParticleSimulation& Get();
  void Add(ParticleSystem* system);
  void Remove(ParticleSystem* system);
  void Add(ParticleAttractor* attractor);
  void Remove(ParticleAttractor* attractor);
  const std::vector<ParticleSystem*>& systems() const { return systems_; }
  // Counts the systems seeded since the engine started: a system's seed mixes it with the run's.
  uint32_t NextSeedIndex() { return ++seeded_; }

  void Step(float dt);
  void OnAnimators(float dt) override { Step(dt); }
  void OnObjectDestroyed(Object* object) override;
  void OnShutdown() override;

 private:
  std::vector<ParticleSystem*> systems_;
  std::vector<ParticleAttractor*> attractors_;
  uint32_t seeded_ = 0;
  bool registered_ = false;
};

}  // namespace engine
