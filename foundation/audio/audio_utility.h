#pragma once
#include "foundation/audio/audio_group.h"
#include "platform/audio/audio_source.h"

namespace tervane {

class AudioUtility {
 public:
  // Routes the source's output into the group's mixer group.
  static void SetAudioGroup(engine::AudioSource* source, AudioGroup group);
};

}  // namespace tervane
