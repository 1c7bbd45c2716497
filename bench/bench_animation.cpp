// Per-frame cost of the characters a level holds: 8 humanoids (21 bones) dancing through the
// animator system, and the same 8 also skinned on the CPU. The goal: animating and skinning 8
// characters of about 3,000 vertices in at most 150 us a frame (BM_AnimateAndSkinCharacters/8).
#include <benchmark/benchmark.h>

#include <vector>

#include "content/characters/character_looks.h"
#include "content/characters/humanoid_animations.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/core/core.h"
#include "platform/render/skinned_mesh_renderer.h"

using namespace engine;

namespace {

std::vector<SkinnedMeshRenderer*> PlaceDancers(int count) {
  tervane::content::RegisterHumanoidAnimations();
  std::vector<SkinnedMeshRenderer*> skins;
  const auto& looks = tervane::content::CharacterLooks();
  for (int i = 0; i < count; ++i) {
    GameObject* c = tervane::content::BuildCharacter(looks[i % looks.size()], false);
    c->GetComponent<Animator>()->Play(tervane::content::kDanceStates[i % 8]);
    skins.push_back(c->GetComponentInChildren<SkinnedMeshRenderer>());
  }
  return skins;
}

void BM_AnimateCharacters(benchmark::State& state) {
  Engine::Init();
  PlaceDancers(static_cast<int>(state.range(0)));
  AnimatorSystem& system = AnimatorSystem::Get();
  for (auto _ : state) system.OnAnimators(1.0f / 60);
  Engine::Shutdown();
}
BENCHMARK(BM_AnimateCharacters)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_AnimateAndSkinCharacters(benchmark::State& state) {
  Engine::Init();
  const std::vector<SkinnedMeshRenderer*> skins = PlaceDancers(static_cast<int>(state.range(0)));
  AnimatorSystem& system = AnimatorSystem::Get();
  int vertices = 0;
  for (SkinnedMeshRenderer* s : skins) vertices += s->sharedMesh->vertexCount();
  for (auto _ : state) {
    system.OnAnimators(1.0f / 60);
    for (SkinnedMeshRenderer* s : skins) s->Skin();
  }
  state.counters["vertices_each"] = static_cast<double>(vertices) / skins.size();
  Engine::Shutdown();
}
BENCHMARK(BM_AnimateAndSkinCharacters)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
