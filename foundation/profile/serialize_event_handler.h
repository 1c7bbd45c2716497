#pragma once
// The profile keeper: loads the profile when it is created and writes it, with the music and
// effect volumes, whenever the application is paused or quits.
#include <memory>

#include "foundation/audio/audio_master.h"
#include "foundation/profile/user_data.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace tervane {

class SerializeEventHandler : public engine::Component {
  ENGINE_COMPONENT(SerializeEventHandler)
 public:
  static constexpr const char* kMusicVolumeKey = "music";
  static constexpr const char* kEffectVolumeKey = "effect";
  static constexpr float kDefaultVolume = 1.0f;

  // Set at each save; nothing reads it.
  bool saveData = true;
  // A scene setting: read when the keeper is created.
  bool dontDestroyOnLoad = false;
  std::shared_ptr<UserData> userData;

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  void SaveData();

  void Fields(engine::FieldVisitor& v) override {
    v("saveData", saveData);
    v("dontDestroyOnLoad", dontDestroyOnLoad);
  }

 private:
  // The volume table the saved volumes were last put into. A keeper created later (another
  // scene's) must not put them back over a change made since the last save.
  static inline engine::Ref<AudioMaster> volumesRestoredInto;

  static void RestoreVolumes();
};

}  // namespace tervane
