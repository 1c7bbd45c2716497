/*
 * Moves a particle system's live particles toward a target, removes those that reach it and calls
 * OnParticleArrived for each. It is enrolled with ParticleSimulation while enabled, and edits the
 * system's own particle list in place.
 */
#include "platform/render/particle_attractor.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/particle_simulation.h"
#include "platform/render/particle_system.h"

namespace engine {

void ParticleAttractor::Fields(FieldVisitor& v) {
  v("system", system);
  v("target", target);
  v("delay", delay);
  v("maxSpeed", maxSpeed);
  v("arriveDistance", arriveDistance);
}

void ParticleAttractor::OnEnable() { ParticleSimulation::Get().Add(this); }
void ParticleAttractor::OnDisable() { ParticleSimulation::Get().Remove(this); }

ParticleSystem* ParticleAttractor::Source() const {
  return system ? system.get() : GetComponent<ParticleSystem>();
}

int ParticleAttractor::pending() const {
  ParticleSystem* ps = Source();
  return ps ? ps->particleCount() : 0;
}

void ParticleAttractor::Attract(float dt) {
  ParticleSystem* ps = Source();
  Transform* goal = target.get();
  if (!ps || !goal || dt <= 0) return;
  // The target in the particles' own space.
  const bool world = ps->main.simulationSpace == ParticleSystemSimulationSpace::World;
  const Vector3 to =
      world ? goal->position() : ps->transform()->InverseTransformPoint(goal->position());
  int arrived = 0;
  auto& particles = ps->mutableParticles();
  for (size_t i = 0; i < particles.size();) {
    Particle& q = particles[i];
    q.remainingLifetime = std::max(q.remainingLifetime, dt * 2);  // never dies on the way
    const float age = q.age();
    if (age >= delay) {
      const float pull = std::clamp((age - delay) / std::max(1 - delay, 1e-3f), 0.0f, 1.0f);
      // The pull starts at a quarter of maxSpeed: with delay 0.2 and maxSpeed 15, age 0.6 gives
      // pull 0.5 and a speed of 9.375.
      const float step = maxSpeed * (0.25f + 0.75f * pull) * dt;
      const Vector3 d = to - q.position;
      const float dist = glm::length(d);
      // A particle that this step would carry to the goal counts as arrived, so it does not
      // overshoot and swing back.
      if (dist <= arriveDistance + step) {
        q = particles.back();
        particles.pop_back();
        ++arrived;
        continue;
      }
      q.position += d / dist * step;
      q.velocity *= 1 - pull;  // its own flight gives way to the pull
    }
    ++i;
  }
  // Called after the loop, so a callback that emits or clears particles does not change the list
  // while it is walked.
  for (int k = 0; k < arrived; ++k)
    if (OnParticleArrived) OnParticleArrived();
}

}  // namespace engine
