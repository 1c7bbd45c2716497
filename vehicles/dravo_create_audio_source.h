#pragma once
// Makes every sound source of a car, its wheels and its exhaust the same way, each on an object
// of its own under the owner's sound holder (Dravo_CarController::kAllAudioSourcesName).
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"

namespace tervane {

class Dravo_CreateAudioSource {
 public:
  static constexpr float kDopplerLevel = 0.5f;

  // Flat (spatial blend 0) when both distances are 0, else fully positional. With playNow it plays
  // at once (play on awake); with destroyAfterFinished its object goes once the clip has played
  // (at once when there is no clip).
  static engine::AudioSource* NewAudioSource(engine::GameObject* owner, const std::string& name,
                                             float minDistance, float maxDistance, float volume,
                                             engine::AudioClip* clip, bool loop, bool playNow,
                                             bool destroyAfterFinished);
  // A high-pass filter on the source's object: nothing in the game asks for one, and the engine
  // has no filter component, so this leaves the source as it is.
  static void NewHighPassFilter(engine::AudioSource* source, float freq, int level);
};

}  // namespace tervane
