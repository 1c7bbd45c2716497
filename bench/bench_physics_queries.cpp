// One raycast outside the physics step, on the bare 20,000-triangle track and with 1,000 and
// 10,000 static props standing about it: a query's cost should not grow with what stands still.
// The second case moves a twentieth of the props after the world has built its query tree and
// lets them settle again, as a level does when a few things are knocked about.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/bench_track.h"
#include "platform/core/core.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

using namespace engine;

namespace {

float Height(float x, float z) { return 0.5f * std::sin(x / 19.0f) * std::cos(z / 27.0f); }

// Boxes on a grid over the track, none under the ray at the centre.
std::vector<GameObject*> BuildProps(int64_t count) {
  std::vector<GameObject*> props;
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  float spacing = 360.0f / static_cast<float>(side);
  for (int64_t i = 0; i < count; ++i) {
    float x = (static_cast<float>(i % side) + 0.5f) * spacing - 180;
    float z = (static_cast<float>(i / side) + 0.5f) * spacing - 180;
    if (std::fabs(x) < 2 && std::fabs(z) < 2) x += spacing / 2;
    GameObject* go = GameObject::Create("prop");
    go->transform()->SetPosition({x, Height(x, z) + 0.5f, z});
    go->AddComponent<BoxCollider>()->SetSize({0.5f, 1, 0.5f});
    props.push_back(go);
  }
  return props;
}

void Settle() {
  // A few seconds of play first: Bullet's broadphase settles still objects into its static
  // tree over its first steps, as it does on any level.
  for (int i = 0; i < 300; ++i) PhysicsWorld::Get()->OnPhysicsStep(0.02f);
}

void TimeRays(benchmark::State& state) {
  RaycastHit hit;
  int hits = 0;
  for (auto _ : state) hits += Physics::Raycast(Vector3(0.3f, 5, 0.2f), Vector3(0, -1, 0), hit, 10);
  benchmark::DoNotOptimize(hits);
  state.counters["props"] = static_cast<double>(state.range(0));
}

void BM_Raycast_StaticProps(benchmark::State& state) {
  Engine::Init();
  bench::BuildGridTrack(100, 4, Height);
  BuildProps(state.range(0));
  Settle();
  TimeRays(state);
  Engine::Shutdown();
}
BENCHMARK(BM_Raycast_StaticProps)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Raycast_StaticPropsMovedAfterBuild(benchmark::State& state) {
  Engine::Init();
  bench::BuildGridTrack(100, 4, Height);
  std::vector<GameObject*> props = BuildProps(state.range(0));
  Settle();
  Physics::Raycast(Vector3(0.3f, 5, 0.2f), Vector3(0, -1, 0), 10);
  for (size_t i = 0; i < props.size(); i += 20) {
    Vector3 p = props[i]->transform()->position() + Vector3(1, 0, 0);
    props[i]->transform()->SetPosition(p);
  }
  Settle();
  TimeRays(state);
  Engine::Shutdown();
}
BENCHMARK(BM_Raycast_StaticPropsMovedAfterBuild)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
