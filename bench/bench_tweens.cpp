// Per-frame cost of many active tweens. The goal: 10,000 float tweens in at most 300 us a frame
// on one core (BM_EngineFrame_FloatPointer/10000 and BM_TweenStep_FloatPointer/10000).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/core.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tween_system.h"
#include "platform/tween/tweens.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Long yoyo loops keep every tween active for the whole run.
void AddFloatPointerTweens(std::vector<float>& values) {
  for (size_t i = 0; i < values.size(); ++i)
    Tweens::To(&values[i], 1.0f + static_cast<float>(i % 7), 1.0f + static_cast<float>(i % 5))
        .SetEase(Ease::OutQuad)
        .SetLoops(-1, LoopType::Yoyo);
}

// Seconds per tween per frame, printed with an SI suffix (n = ns).
void Report(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["per_tween"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The tween step alone, as the loop's OnTweens hook runs it.
void TimeTweenStep(benchmark::State& state, const std::vector<float>& values) {
  TweenSystem& system = TweenSystem::Instance();
  for (auto _ : state) {
    system.OnTweens(kDt, kDt);
    benchmark::DoNotOptimize(values.data());
  }
  Report(state);
}

// A whole headless engine frame with nothing but tweens in it.
void BM_EngineFrame_FloatPointer(benchmark::State& state) {
  Engine::Init();
  std::vector<float> values(static_cast<size_t>(state.range(0)));
  AddFloatPointerTweens(values);
  Engine::RunFrames(2);
  for (auto _ : state) {
    Engine::Frame();
    benchmark::DoNotOptimize(values.data());
  }
  Report(state);
  Engine::Shutdown();
}
BENCHMARK(BM_EngineFrame_FloatPointer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Float-pointer tweens, stepped alone.
void BM_TweenStep_FloatPointer(benchmark::State& state) {
  Engine::Init();
  std::vector<float> values(static_cast<size_t>(state.range(0)));
  AddFloatPointerTweens(values);
  TimeTweenStep(state, values);
  Engine::Shutdown();
}
BENCHMARK(BM_TweenStep_FloatPointer)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Every ease in turn, so the switch is not predicted.
void BM_TweenStep_MixedEases(benchmark::State& state) {
  Engine::Init();
  std::vector<float> values(static_cast<size_t>(state.range(0)));
  for (size_t i = 0; i < values.size(); ++i)
    Tweens::To(&values[i], 1.0f, 1.0f + static_cast<float>(i % 5))
        .SetEase(static_cast<Ease>(i % static_cast<size_t>(Ease::Custom)))
        .SetLoops(-1, LoopType::Yoyo);
  TimeTweenStep(state, values);
  Engine::Shutdown();
}
BENCHMARK(BM_TweenStep_MixedEases)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Getter/setter tweens (the form the UI's alpha and fill tweens use).
void BM_TweenStep_FloatSetter(benchmark::State& state) {
  Engine::Init();
  std::vector<float> values(static_cast<size_t>(state.range(0)));
  for (size_t i = 0; i < values.size(); ++i) {
    float* v = &values[i];
    Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 2.0f)
        .SetLoops(-1, LoopType::Yoyo);
  }
  TimeTweenStep(state, values);
  Engine::Shutdown();
}
BENCHMARK(BM_TweenStep_FloatSetter)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Transform tweens: the write marks the transform's world pose dirty.
void BM_TweenStep_LocalMove(benchmark::State& state) {
  Engine::Init();
  for (int64_t i = 0; i < state.range(0); ++i) {
    auto* go = GameObject::Create("mover");
    TweenLocalMove(go->transform(), Vector3(1, 2, 3), 2.0f).SetLoops(-1, LoopType::Yoyo);
  }
  TweenSystem& system = TweenSystem::Instance();
  for (auto _ : state) system.OnTweens(kDt, kDt);
  Report(state);
  Engine::Shutdown();
}
BENCHMARK(BM_TweenStep_LocalMove)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 1,000 sequences of 10 float tweens each (10,000 tweens in all).
void BM_TweenStep_Sequences(benchmark::State& state) {
  Engine::Init();
  const int64_t tweens = state.range(0);
  std::vector<float> values(static_cast<size_t>(tweens));
  for (int64_t s = 0; s < tweens / 10; ++s) {
    Sequence seq = Tweens::Sequence();
    for (int64_t i = 0; i < 10; ++i) {
      Tween t = Tweens::To(&values[static_cast<size_t>(s * 10 + i)], 1.0f, 0.2f);
      if (i % 2)
        seq.Join(t);
      else
        seq.Append(t);
    }
    seq.SetLoops(-1, LoopType::Yoyo);
  }
  TimeTweenStep(state, values);
  Engine::Shutdown();
}
BENCHMARK(BM_TweenStep_Sequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Creating and finishing short tweens: 10,000 created per frame, each lasting one frame.
void BM_CreateAndComplete(benchmark::State& state) {
  Engine::Init();
  std::vector<float> values(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    for (float& v : values) Tweens::To(&v, 1.0f, 0.0f);
    Engine::Frame();
  }
  Report(state);
  Engine::Shutdown();
}
BENCHMARK(BM_CreateAndComplete)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
