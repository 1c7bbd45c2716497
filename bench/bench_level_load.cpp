// Loading a level template from the request to its instance in the scene: the catalogue builds
// the template (spline, baked path, colliders), the asset manager instantiates it, and the
// instance's colliders enter the physics world. Each iteration starts with the level unloaded.
// The load completes at the next frame start, so the iteration is the request plus one frame.
#include <benchmark/benchmark.h>

#include "content/levels/level_content.h"
#include "content/register_content.h"
#include "content/vehicle_content.h"
#include "foundation/assets/asset_manager.h"
#include "modes/track_data_manager.h"
#include "modes/track_level.h"
#include "platform/assets/asset_catalogue.h"
#include "platform/assets/resources.h"
#include "platform/core/core.h"

namespace {

using tervane::TrackDataManager;
using tervane::Velmora::AssetManagement::AssetManager;

void LoadLevel(benchmark::State& state, bool ramp) {
  engine::Engine::Init();
  tervane::content::RegisterLayers();
  tervane::content::RegisterVehicleContent();
  tervane::content::RegisterLevelContent();
  auto* catalogue = engine::Resources::Load<TrackDataManager>(TrackDataManager::kAssetName);
  const int index = static_cast<int>(state.range(0));
  const auto& references = ramp ? catalogue->rampLevelReferences : catalogue->trackLevelReferences;
  for (auto _ : state) {
    TrackDataManager::LevelHandle handle;
    if (ramp)
      catalogue->GetRampLevel(index, handle);
    else
      catalogue->GetTrackLevel(index, handle);
    engine::Engine::RunUntil([&] { return handle.IsDone(); }, 10);
    benchmark::DoNotOptimize(handle.Result());
    state.PauseTiming();
    if (!handle.Result()) state.SkipWithError("the level did not load");
    AssetManager::Unload(references[index]);
    engine::Engine::RunFrames(1);
    state.ResumeTiming();
  }
  // Every iteration built the template afresh.
  const char* name =
      ramp ? tervane::content::kRampLevelNames[index] : tervane::content::kTrackLevelNames[index];
  state.counters["builds_per_load"] =
      static_cast<double>(engine::AssetCatalogue::BuildCount(name)) / state.iterations();
  engine::Engine::Shutdown();
}

void BM_LoadTrackLevel(benchmark::State& state) { LoadLevel(state, false); }
void BM_LoadRampLevel(benchmark::State& state) { LoadLevel(state, true); }

}  // namespace

BENCHMARK(BM_LoadTrackLevel)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_LoadRampLevel)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
