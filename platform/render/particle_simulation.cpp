/*
 * Holds the lists of particle systems and attractors and steps them, systems first, so an
 * attractor pulls particles that have already aged and moved this frame. Get hands out the single
 * instance and adds it to the engine once that is running.
 */
#include "platform/render/particle_simulation.h"

#include <algorithm>

#include "platform/render/particle_attractor.h"
#include "platform/render/particle_system.h"

namespace engine {

ParticleSimulation& ParticleSimulation::Get() {
  // Never destroyed: components may be torn down after static destructors have run.
  static ParticleSimulation* simulation = new ParticleSimulation;
  // Checked on each call, so an instance made before the engine runs, or kept after OnShutdown, is
  // registered by a later one.
  if (!simulation->registered_ && Engine::IsRunning()) {
    Engine::AddSystem(simulation);
    simulation->registered_ = true;
  }
  return *simulation;
}

void ParticleSimulation::Add(ParticleSystem* s) {
  if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}
void ParticleSimulation::Remove(ParticleSystem* s) { std::erase(systems_, s); }
void ParticleSimulation::Add(ParticleAttractor* a) {
  if (std::find(attractors_.begin(), attractors_.end(), a) == attractors_.end())
    attractors_.push_back(a);
}
void ParticleSimulation::Remove(ParticleAttractor* a) { std::erase(attractors_, a); }

void ParticleSimulation::Step(float dt) {
  // Walks a copy, since a step may add or remove entries. The lookup comes first, so a pointer
  // dropped meanwhile is not dereferenced.
  for (ParticleSystem* s : std::vector<ParticleSystem*>(systems_))
    if (std::find(systems_.begin(), systems_.end(), s) != systems_.end() && s->isActiveAndEnabled())
      s->Simulate(dt);
  for (ParticleAttractor* a : std::vector<ParticleAttractor*>(attractors_))
    if (std::find(attractors_.begin(), attractors_.end(), a) != attractors_.end() &&
        a->isActiveAndEnabled())
      a->Attract(dt);
}

void ParticleSimulation::OnObjectDestroyed(Object* object) {
  std::erase_if(systems_, [object](ParticleSystem* s) { return s == object; });
  std::erase_if(attractors_, [object](ParticleAttractor* a) { return a == object; });
}

void ParticleSimulation::OnShutdown() {
  systems_.clear();
  attractors_.clear();
  seeded_ = 0;
  registered_ = false;
}

}  // namespace engine
