/*
 * Keeps one profile keeper alive and carries the profile and volumes between memory and the
 * preference store. Awake loads, pause and quit both end in SaveData, and RestoreVolumes runs on
 * both paths.
 */
#include "foundation/profile/serialize_event_handler.h"

#include <string>

#include "foundation/services/singleton_service.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"

namespace tervane {

void SerializeEventHandler::Awake() {
  // The search can return this very component, so only a different one marks a duplicate.
  SerializeEventHandler* found = engine::FindObjectOfType<SerializeEventHandler>();
  if (found && found != this) {
    engine::Log::Warning(std::string(kDuplicateSingletonText) + gameObject()->name());
    engine::DestroyImmediate(gameObject());
    return;
  }
  // Without forcing, a profile already loaded stays as it is, so a later scene's keeper shares its
  // unsaved progress.
  UserData::Load(false);
  userData = UserData::current;
  RestoreVolumes();
  if (dontDestroyOnLoad) engine::DontDestroyOnLoad(gameObject());
}

void SerializeEventHandler::RestoreVolumes() {
  AudioMaster* master = AudioMaster::GetInstance();
  // With no audio master yet nothing is recorded, so SaveData can try again.
  if (!master || volumesRestoredInto.get() == master) return;
  volumesRestoredInto = master;
  master->SetVolume(AudioGroup::Music, engine::Prefs::GetFloat(kMusicVolumeKey, kDefaultVolume));
  master->SetVolume(AudioGroup::Effect, engine::Prefs::GetFloat(kEffectVolumeKey, kDefaultVolume));
}

void SerializeEventHandler::OnApplicationPause(bool paused) {
  if (paused) SaveData();
}

void SerializeEventHandler::OnApplicationQuit() { SaveData(); }

void SerializeEventHandler::SaveData() {
  saveData = true;
  // A table that never got the saved volumes would overwrite them with its defaults.
  RestoreVolumes();
  if (AudioMaster* master = AudioMaster::GetInstance()) {
    engine::Prefs::SetFloat(kMusicVolumeKey, master->GetVolume(AudioGroup::Music));
    engine::Prefs::SetFloat(kEffectVolumeKey, master->GetVolume(AudioGroup::Effect));
  }
  UserData::Save();
  // UserData::Save returns before its own flush when no profile is loaded; this one still writes
  // the volumes.
  engine::Prefs::Save();
}

}  // namespace tervane
