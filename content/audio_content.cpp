/*
 * Registers a builder for each of two assets. BuildMixer turns the rows of kAudioGroupTable into a
 * tree of mixer groups, each with an exposed parameter, and BuildAudioMaster fetches that mixer
 * from Resources by name, so the mixer's name has to be registered by the time the master is
 * built.
 */
#include "content/audio_content.h"

#include <memory>
#include <string>

#include "foundation/audio/audio_group.h"
#include "foundation/audio/audio_master.h"
#include "platform/assets/resources.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"

namespace tervane::content {
namespace {

std::unique_ptr<engine::ScriptableObject> BuildMixer() {
  auto mixer = std::make_unique<engine::AudioMixer>();
  // The table lists parents before children, so each parent path is already there.
  for (const AudioGroupEntry& row : kAudioGroupTable) {
    std::string path = row.path;
    size_t slash = path.rfind('/');
    engine::AudioMixerGroup* parent = nullptr;
    // A path "A/B/C" looks up "A/B" and adds "C" under it; a path without a slash gets no parent.
    if (slash != std::string::npos) {
      auto found = mixer->FindMatchingGroups(path.substr(0, slash));
      if (found.empty()) {
        engine::Log::Error("Audio content: no parent group for " + path);
        // Only this row and its parameter are dropped; the rest of the table is still built.
        continue;
      }
      parent = found.front();
    }
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    mixer->ExposeParameter(row.parameter, mixer->AddGroup(name, parent));
  }
  return mixer;
}

std::unique_ptr<engine::ScriptableObject> BuildAudioMaster() {
  auto master = std::make_unique<AudioMaster>();
  master->audioMixer = engine::Resources::Load<engine::AudioMixer>(kAudioMixerAssetName);
  return master;
}

}  // namespace

void RegisterAudioContent() {
  engine::Resources::RegisterAsset(kAudioMixerAssetName, BuildMixer);
  engine::Resources::RegisterAsset(AudioMaster::kInstanceName, BuildAudioMaster);
}

}  // namespace tervane::content
