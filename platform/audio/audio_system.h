#pragma once
// Steps every enabled audio source once a frame, after LateUpdate, with the unscaled frame time:
// sound is not slowed by the time scale, only held by AudioListener::pause. Registers itself with
// the engine the first time a source is enabled. An output backend reads sources() after Step.
#include <vector>

#include "platform/core/engine.h"

namespace engine {

class AudioSource;

// What makes the sources heard. The audio system calls it on the main thread once a frame, after
// the sources advanced; it mixes on a thread of its own and never sees engine objects there.
class AudioOutputBackend {
 public:
  virtual ~AudioOutputBackend() = default;
  // Bring the device's voices in line with the sources (gain, pitch, pose, play state).
  virtual void Update(const std::vector<AudioSource*>& sources, double unscaledDt) = 0;
  // The source stopped for good or is gone: silence and drop its voices.
  virtual void Forget(const AudioSource* source) = 0;
};

class AudioSystem : public System {
 public:
  static AudioSystem& Get();

  // None: sources are kept, not heard (headless runs, tests of the model).
  void SetOutput(AudioOutputBackend* output) { output_ = output; }
  AudioOutputBackend* output() const { return output_; }

  void Add(AudioSource* source);
  void Remove(AudioSource* source);
  const std::vector<AudioSource*>& sources() const { return sources_; }
  // A listed source may have started to move on (it plays, waits or holds a one-shot).
  void Moved(AudioSource* source);

  void Step(double unscaledDt);

  void OnRender() override;
  void OnObjectDestroyed(Object* object) override;
  void OnShutdown() override;

 private:
  void Unlist(AudioSource* source);

  std::vector<AudioSource*> sources_;
  // The listed sources that Advance may move on; a source is dropped once it is still. Sources
  // move on independently, so this order is as good as the list's.
  std::vector<AudioSource*> moving_;
  AudioOutputBackend* output_ = nullptr;
  bool registered_ = false;
};

}  // namespace engine
