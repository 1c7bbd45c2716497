/*
 * Builds one child object per sound at the owner's position and rotation, configures its source
 * while the object is inactive, then enables it and files it under a holder. The holder is looked
 * up by name under the owner and created when absent, so later sounds of the same owner reuse it.
 * An owner that is no longer alive yields null.
 */
#include "vehicles/dravo_create_audio_source.h"

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "vehicles/dravo_car_controller.h"

namespace tervane {

engine::AudioSource* Dravo_CreateAudioSource::NewAudioSource(
    engine::GameObject* owner, const std::string& name, float minDistance, float maxDistance,
    float volume, engine::AudioClip* clip, bool loop, bool playNow, bool destroyAfterFinished) {
  if (!engine::IsAlive(owner)) return nullptr;
  engine::Transform* ownerT = owner->transform();
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform()->SetPositionAndRotation(ownerT->position(), ownerT->rotation());
  go->transform()->SetParent(ownerT, true);

  // Set up before it is enabled, so play-on-awake sees the clip.
  go->SetActive(false);
  auto* source = go->AddComponent<engine::AudioSource>();
  source->minDistance = minDistance;
  source->maxDistance = maxDistance;
  source->volume = volume;
  source->clip = clip;
  source->loop = loop;
  source->dopplerLevel = kDopplerLevel;
  // Distances 0 and 0.5 still count as positional; only 0 and 0 make the sound flat.
  source->spatialBlend = minDistance == 0 && maxDistance == 0 ? 0.0f : 1.0f;
  source->playOnAwake = playNow;
  go->SetActive(true);

  if (destroyAfterFinished) engine::Destroy(go, clip ? clip->length() : 0.0f);

  engine::Transform* holder = ownerT->Find(Dravo_CarController::kAllAudioSourcesName);
  if (!holder) {
    holder = engine::GameObject::Create(Dravo_CarController::kAllAudioSourcesName)->transform();
    holder->SetParent(ownerT, false);
  }
  go->transform()->SetParent(holder, true);
  return source;
}

void Dravo_CreateAudioSource::NewHighPassFilter(engine::AudioSource*, float, int) {}

}  // namespace tervane
