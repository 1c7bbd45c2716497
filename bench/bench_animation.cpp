// Per-frame cost of animating the characters a level holds: 8 humanoids (21 bones each) playing
// their dances through the animator system. Skinning their meshes is measured with the skinned
// renderer. The goal for both together: at most 150 us a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "content/characters/humanoid_animations.h"
#include "content/characters/humanoid_rig.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/assets/resources.h"
#include "platform/core/core.h"

using namespace engine;

namespace {

void BM_AnimateCharacters(benchmark::State& state) {
  Engine::Init();
  tervane::content::RegisterHumanoidAnimations();
  auto* controller = Resources::Load<AnimatorController>(tervane::content::kHumanoidControllerName);
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* root = GameObject::Create("Character");
    tervane::content::BuildSkeleton(root->transform(), {});
    auto* animator = root->AddComponent<Animator>();
    animator->runtimeAnimatorController = controller;
    const char* dance = tervane::content::kDanceStates[i % 8];
    animator->Play(dance);
  }
  AnimatorSystem& system = AnimatorSystem::Get();
  for (auto _ : state) system.OnAnimators(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Engine::Shutdown();
}
BENCHMARK(BM_AnimateCharacters)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
