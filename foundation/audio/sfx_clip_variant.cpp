/*
 * Puts a clip on the source and plays it, with Choose as the common step: it warns on an empty
 * list and returns true only when the source exists, so callers may use audioSource unchecked.
 */
#include "foundation/audio/sfx_clip_variant.h"

#include <string>

#include "platform/core/log.h"
#include "platform/math/random.h"

namespace tervane {
namespace {
constexpr const char* kNoClipsWarning = "SFXClipVariant: no clips on ";
}

int SFXClipVariant::RandomIndex() const {
  return engine::Random::Range(0, static_cast<int>(audioClips.size()));
}

bool SFXClipVariant::Choose(int index) {
  if (audioClips.empty()) {
    engine::Log::Warning(kNoClipsWarning + GetName());
    return false;
  }
  // With 3 clips, index -1 becomes (-1 + 3) % 3 = 2, and index 7 becomes 1.
  const int count = static_cast<int>(audioClips.size());
  // A negative index still lands on a clip.
  int wrapped = ((index % count) + count) % count;
  currentClip = audioClips[static_cast<size_t>(wrapped)];
  engine::AudioSource* source = audioSource.get();
  if (!source) return false;
  source->clip = currentClip;
  return true;
}

void SFXClipVariant::Play() {
  // An empty list passes 0, so no empty random range is asked for and Choose logs the warning.
  if (Choose(audioClips.empty() ? 0 : RandomIndex())) audioSource->Play();
}

void SFXClipVariant::PlayDelayed(float delaySeconds) {
  if (Choose(audioClips.empty() ? 0 : RandomIndex())) audioSource->PlayDelayed(delaySeconds);
}

void SFXClipVariant::Play(int index) {
  if (Choose(index)) audioSource->Play();
}

}  // namespace tervane
