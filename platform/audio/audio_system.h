#pragma once
// Steps every enabled audio source once a frame, after LateUpdate, with the unscaled frame time:
// sound is not slowed by the time scale, only held by AudioListener::pause. Registers itself with
// the engine the first time a source is enabled. An output backend reads sources() after Step.
#include <vector>

#include "platform/core/engine.h"

namespace engine {

class AudioSource;

class AudioSystem : public System {
 public:
  static AudioSystem& Get();

  void Add(AudioSource* source);
  void Remove(AudioSource* source);
  const std::vector<AudioSource*>& sources() const { return sources_; }

  void Step(double unscaledDt);

  void OnRender() override;
  void OnObjectDestroyed(Object* object) override;
  void OnShutdown() override;

 private:
  std::vector<AudioSource*> sources_;
  bool registered_ = false;
};

}  // namespace engine
