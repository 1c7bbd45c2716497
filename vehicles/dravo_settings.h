/*
 * Holds the options, effect templates, clips and volume limits that the cars' sounds and wheels
 * read through a shared pointer to one asset. The initial values below apply to an asset object,
 * not to a missing one: code that finds no asset uses its own fallback.
 */
#pragma once
// The cars' shared settings asset, loaded once by name.
#include <vector>

#include "platform/assets/scriptable_object.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace tervane {

enum class ControllerType { Keyboard = 0, Mobile = 1, Custom = 2 };

class Dravo_Settings : public engine::ScriptableObject {
  ENGINE_ASSET(Dravo_Settings)
 public:
  static constexpr const char* kAssetName = "Dravo_Settings";

  // The asset, loaded on first use and cached; null when it is missing.
  static Dravo_Settings* Instance();

  float maxAngularVelocity = 6;
  bool useAutomaticGear = true;
  bool autoReset = true;
  ControllerType controllerType = ControllerType::Keyboard;

  // Effect templates.
  engine::Ref<engine::GameObject> contactSparkVFX;
  engine::Ref<engine::GameObject> slidingSparkVFX;
  engine::Ref<engine::GameObject> skidmarks;
  bool dontUseAnyParticleEffects = false;
  bool dontUseSkidmarks = false;
  // When true, a car's wheels look for one common skid source, and the wheel with the most slip
  // drives it. Wheels also assume true when there is no asset.
  bool useSharedAudioSources = true;

  std::vector<engine::Ref<engine::AudioClip>> exhaustFlameClips;
  std::vector<engine::Ref<engine::AudioClip>> gearShiftingClips;
  std::vector<engine::Ref<engine::AudioClip>> crashClips;
  engine::Ref<engine::AudioClip> reversingClip;
  engine::Ref<engine::AudioClip> windClip;
  engine::Ref<engine::AudioClip> brakeClip;
  engine::Ref<engine::AudioClip> turboClip;
  // Without the asset the gear-shift volume is 0, not this default.
  float maxGearShiftingSoundVolume = 0.25f;
  float maxCrashSoundVolume = 1;
  float maxWindSoundVolume = 0.1f;
  float maxBrakeSoundVolume = 0.1f;

  void Fields(engine::FieldVisitor& v) override;

 private:
  static inline engine::Ref<Dravo_Settings> instance_;
};

}  // namespace tervane
