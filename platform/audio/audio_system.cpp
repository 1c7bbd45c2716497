/*
 * Keeps two lists of sources it does not own: all registered ones, and the subset whose positions
 * have to move. The registered and moving flags in each source's frame stand in for searching the
 * lists, so flag and list must change together. Each frame OnRender steps the moving sources and
 * then hands the full list to the output.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/time.h"

namespace engine {

AudioSystem& AudioSystem::Get() {
  // Never destroyed: components may be torn down after static destructors have run.
  static AudioSystem* system = new AudioSystem;
  // Tried on each call until the engine runs; OnShutdown clears the flag, so a later run registers
  // again.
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
  Moved(source);
}

void AudioSystem::Moved(AudioSource* source) {
  AudioSource::Frame& f = source->frame_;
  if (f.moving || !f.registered || !source->Moves()) return;
  f.moving = true;
  moving_.push_back(source);
}

void AudioSystem::Unlist(AudioSource* source) {
  source->frame_.registered = false;
  if (source->frame_.moving) {
    source->frame_.moving = false;
    std::erase(moving_, source);
  }
}

void AudioSystem::Remove(AudioSource* source) {
  if (!source->frame_.registered) return;
  Unlist(source);
  std::erase(sources_, source);
  if (output_) output_->Forget(source);
}

void AudioSystem::Step(double unscaledDt) {
  // Advance only moves voices on: no source comes or goes meanwhile. A still source has nothing
  // to move, so only the moving ones are stepped.
  if (unscaledDt > 0) {
    // Compacts the list in place while stepping: if B of A, B, C goes still, C moves to slot 1 and
    // kept ends at 2.
    size_t kept = 0;
    for (AudioSource* source : moving_) {
      source->Advance(unscaledDt);
      if (source->Moves())
        moving_[kept++] = source;
      else
        source->frame_.moving = false;
    }
    moving_.resize(kept);
  }
  // Runs on a zero step too, so a pause or stop still reaches the device.
  if (output_) output_->Update(sources_, unscaledDt > 0 ? unscaledDt : 0);
}

void AudioSystem::OnRender() { Step(Time::unscaledDeltaTime()); }

void AudioSystem::OnObjectDestroyed(Object* object) {
  // The destroyed object can be of another type, so it is looked up by address and not cast.
  auto it = std::find(sources_.begin(), sources_.end(), object);
  if (it == sources_.end()) return;
  Unlist(*it);
  if (output_) output_->Forget(*it);
  sources_.erase(it);
}

void AudioSystem::OnShutdown() {
  for (AudioSource* source : sources_) {
    source->frame_.registered = false;
    source->frame_.moving = false;
    if (output_) output_->Forget(source);
  }
  sources_.clear();
  moving_.clear();
  registered_ = false;
}

}  // namespace engine
