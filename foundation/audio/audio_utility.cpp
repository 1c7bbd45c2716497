/*
 * Looks up the group's mixer output and assigns it to a live source; without an AudioMaster the
 * routing stays unchanged.
 */
#include "foundation/audio/audio_utility.h"

#include "foundation/audio/audio_master.h"

namespace tervane {

void AudioUtility::SetAudioGroup(engine::AudioSource* source, AudioGroup group) {
  if (!engine::IsAlive(source)) return;
  AudioMaster* master = AudioMaster::GetInstance();
  if (!master) return;
  source->outputAudioMixerGroup = master->GetAudioMixerGroup(group);
}

}  // namespace tervane
