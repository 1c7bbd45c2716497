#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/time.h"

namespace engine {

AudioSystem& AudioSystem::Get() {
  // Never destroyed: components may be torn down after static destructors have run.
  static AudioSystem* system = new AudioSystem;
  if (!system->registered_ && Engine::IsRunning()) {
    Engine::AddSystem(system);
    system->registered_ = true;
  }
  return *system;
}

void AudioSystem::Add(AudioSource* source) {
  if (source->frame_.registered) return;
  source->frame_.registered = true;
  sources_.push_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
  if (!source->frame_.registered) return;
  source->frame_.registered = false;
  std::erase(sources_, source);
  if (output_) output_->Forget(source);
}

void AudioSystem::Step(double unscaledDt) {
  // Advance only moves voices on: no source comes or goes meanwhile.
  if (unscaledDt > 0)
    for (AudioSource* source : sources_) source->Advance(unscaledDt);
  if (output_) output_->Update(sources_, unscaledDt > 0 ? unscaledDt : 0);
}

void AudioSystem::OnRender() { Step(Time::unscaledDeltaTime()); }

void AudioSystem::OnObjectDestroyed(Object* object) {
  auto it = std::find(sources_.begin(), sources_.end(), object);
  if (it == sources_.end()) return;
  (*it)->frame_.registered = false;
  if (output_) output_->Forget(*it);
  sources_.erase(it);
}

void AudioSystem::OnShutdown() {
  for (AudioSource* source : sources_) {
    source->frame_.registered = false;
    if (output_) output_->Forget(source);
  }
  sources_.clear();
  registered_ = false;
}

}  // namespace engine
