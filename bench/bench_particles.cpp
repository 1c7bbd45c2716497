// Per-frame cost of the particle simulation: 10 systems with 2,000 live particles in all (sparks
// with gravity, smoke growing and fading, streaks with a velocity over lifetime), each emitting
// as many as die. The goal: at most 200 us a frame (BM_SimulateParticles/10).
#include <benchmark/benchmark.h>

#include "platform/core/core.h"
#include "platform/render/particle_simulation.h"
#include "platform/render/particle_system.h"

using namespace engine;

namespace {

void BM_SimulateParticles(benchmark::State& state) {
  Engine::Init();
  const int systems = static_cast<int>(state.range(0));
  constexpr int kLive = 2000;
  constexpr float kLifetime = 2;
  for (int i = 0; i < systems; ++i) {
    auto* ps = GameObject::Create("effect")->AddComponent<ParticleSystem>();
    ps->main.startLifetime = kLifetime;
    ps->main.maxParticles = kLive;
    ps->main.startSpeed = MinMaxCurve(1, 4);
    ps->main.simulationSpace =
        i % 2 ? ParticleSystemSimulationSpace::World : ParticleSystemSimulationSpace::Local;
    ps->main.gravityModifier = i % 3 == 0 ? 1.0f : 0.0f;
    ps->emission.rateOverTime = kLive / systems / kLifetime;
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = MinMaxCurve::FromCurve(AnimationCurve::Linear(0, 0.5f, 1, 2));
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = Gradient(Color(1, 1, 1, 1), Color(0.5f, 0.5f, 0.5f, 0));
    ps->velocityOverLifetime.enabled = i % 2 == 0;
    ps->velocityOverLifetime.y = 0.5f;
    ps->Emit(kLive / systems);
  }
  ParticleSimulation& sim = ParticleSimulation::Get();
  for (auto _ : state) sim.Step(1.0f / 60);
  int live = 0;
  for (ParticleSystem* ps : sim.systems()) live += ps->particleCount();
  state.counters["live"] = live;
  Engine::Shutdown();
}
BENCHMARK(BM_SimulateParticles)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
