/*
 * Picks one clip at random on start and plays it on the given source, or logs a warning when the
 * list is empty.
 */
#include "foundation/audio/music_menu.h"

#include <string>

#include "platform/core/log.h"
#include "platform/math/random.h"

namespace tervane {
namespace {
constexpr const char* kNoClipsWarning = "MusicMenu: no clips on ";
}

void MusicMenu::Start() {
  if (audioClips.empty()) {
    engine::Log::Warning(kNoClipsWarning + GetName());
    return;
  }
  int index = engine::Random::Range(0, static_cast<int>(audioClips.size()));
  currentClip = audioClips[static_cast<size_t>(index)];
  engine::AudioSource* source = audioSource.get();
  // currentClip is already set, even when there is no source to play it.
  if (!source) return;
  source->clip = currentClip;
  source->Play();
}

}  // namespace tervane
