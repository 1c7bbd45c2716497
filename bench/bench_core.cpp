// Per-frame cost of the core's busiest paths: component updates and waiting routines.
#include <benchmark/benchmark.h>

#include "platform/core/core.h"

using namespace engine;

namespace {

// An update this small makes the frame time show the cost of reaching each component, not the work
// inside it.
class Ticker : public Component {
  ENGINE_COMPONENT(Ticker)
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
};

// Wait ends after its one timer, while Loop sets a new timer after each wake and never returns by
// itself.
class Sleeper : public Component {
  ENGINE_COMPONENT(Sleeper)
 public:
  static Routine Wait(float seconds) { co_await WaitForSeconds(seconds); }
  static Routine Loop(float seconds) {
    for (;;) co_await WaitForSeconds(seconds);
  }
};

void BM_Update10kComponents(benchmark::State& state) {
  Engine::Init();
  for (int i = 0; i < 100; ++i) {
    auto* go = GameObject::Create("holder");
    for (int j = 0; j < 100; ++j) go->AddComponent<Ticker>();
  }
  Engine::RunFrames(2);
  for (auto _ : state) Engine::Frame();
  state.SetLabel("10,000 Update calls per frame");
  Engine::Shutdown();
}
BENCHMARK(BM_Update10kComponents)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
  Engine::Init();
  for (auto _ : state) Engine::Frame();
  Engine::Shutdown();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_10kWaitingRoutines(benchmark::State& state) {
  Engine::Init();
  auto* go = GameObject::Create("sleepers");
  for (int i = 0; i < 100; ++i) {
    auto* s = go->AddComponent<Sleeper>();
    // 1e6 seconds is about 11.6 days of engine time, so these timers stay pending and the frames
    // measure waiting alone.
    for (int j = 0; j < 100; ++j) s->StartRoutine(Sleeper::Wait(1e6f));
  }
  Engine::RunFrames(2);
  for (auto _ : state) Engine::Frame();
  state.SetLabel("10,000 routines waiting on timers");
  Engine::Shutdown();
}
BENCHMARK(BM_10kWaitingRoutines)->Unit(benchmark::kMicrosecond);

// Timers that fire: loops of 0.05 to 0.5 s, so about 1,200 wake in every 1/60 s frame.
void BM_10kFiringTimers(benchmark::State& state) {
  Engine::Init();
  auto* go = GameObject::Create("loops");
  for (int i = 0; i < 100; ++i) {
    auto* s = go->AddComponent<Sleeper>();
    // The remainder runs from 0 to 96 and spreads the periods, so the wakes do not all fall in one
    // frame: i = 1, j = 0 gives 100 % 97 = 3, a period of about 0.064 s.
    for (int j = 0; j < 100; ++j)
      s->StartRoutine(Sleeper::Loop(0.05f + 0.45f * static_cast<float>((i * 100 + j) % 97) / 96));
  }
  // One second of frames outlasts the longest period, 0.5 s, so every loop has fired before timing
  // starts.
  Engine::RunFrames(60);
  for (auto _ : state) Engine::Frame();
  state.SetLabel("10,000 routines on firing timers");
  Engine::Shutdown();
}
BENCHMARK(BM_10kFiringTimers)->Unit(benchmark::kMicrosecond);

}  // namespace
