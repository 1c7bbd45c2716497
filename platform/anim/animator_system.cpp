#include "platform/anim/animator_system.h"

#include <algorithm>

#include "platform/anim/animator.h"

namespace engine {

AnimatorSystem& AnimatorSystem::Get() {
  // Never destroyed: components may be torn down after static destructors have run.
  static AnimatorSystem* system = new AnimatorSystem;
  if (!system->registered_ && Engine::IsRunning()) {
    Engine::AddSystem(system);
    system->registered_ = true;
  }
  return *system;
}

void AnimatorSystem::Add(Animator* animator) {
  if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end())
    animators_.push_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) { std::erase(animators_, animator); }

void AnimatorSystem::OnAnimators(float dt) {
  // A step may enable or disable animators (events); step the ones enabled when it began.
  const std::vector<Animator*> now = animators_;
  for (Animator* a : now)
    if (std::find(animators_.begin(), animators_.end(), a) != animators_.end() &&
        a->isActiveAndEnabled())
      a->Step(dt);
}

void AnimatorSystem::OnObjectDestroyed(Object* object) {
  auto it = std::find(animators_.begin(), animators_.end(), object);
  if (it != animators_.end()) animators_.erase(it);
}

void AnimatorSystem::OnShutdown() {
  animators_.clear();
  registered_ = false;
}

}  // namespace engine
