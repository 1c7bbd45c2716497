#pragma once
// Steps every enabled animator once a frame with the scaled frame time (the engine's animator
// phase, between the tweens and LateUpdate). Registers itself with the engine the first time an
// animator is enabled.
#include <vector>

#include "platform/core/engine.h"

namespace engine {

class Animator;

class AnimatorSystem : public System {
 public:
  static AnimatorSystem& Get();
  void Add(Animator* animator);
  void Remove(Animator* animator);
  const std::vector<Animator*>& animators() const { return animators_; }

  void OnAnimators(float dt) override;
  void OnObjectDestroyed(Object* object) override;
  void OnShutdown() override;

 private:
  std::vector<Animator*> animators_;
  bool registered_ = false;
};

}  // namespace engine
