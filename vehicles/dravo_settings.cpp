/*
 * Hands out one cached settings asset and presents its values to a field visitor by name.
 */
#include "vehicles/dravo_settings.h"

#include "platform/assets/resources.h"

namespace tervane {

Dravo_Settings* Dravo_Settings::Instance() {
  // The handle reads none once the engine run that loaded the asset has ended.
  if (!instance_) instance_ = engine::Resources::Load<Dravo_Settings>(kAssetName);
  // A missing asset gives null and is looked up again on the next call, so callers need a fallback
  // of their own.
  return instance_.get();
}

// The names are plain strings, separate from the members. A setting added to the class reaches the
// visitor only if it is listed here, and renaming a member does not change its visited name.
void Dravo_Settings::Fields(engine::FieldVisitor& v) {
  v("maxAngularVelocity", maxAngularVelocity);
  v("useAutomaticGear", useAutomaticGear);
  v("autoReset", autoReset);
  v("controllerType", controllerType);
  v("contactSparkVFX", contactSparkVFX);
  v("slidingSparkVFX", slidingSparkVFX);
  v("skidmarks", skidmarks);
  v("dontUseAnyParticleEffects", dontUseAnyParticleEffects);
  v("dontUseSkidmarks", dontUseSkidmarks);
  v("useSharedAudioSources", useSharedAudioSources);
  v("exhaustFlameClips", exhaustFlameClips);
  v("gearShiftingClips", gearShiftingClips);
  v("crashClips", crashClips);
  v("reversingClip", reversingClip);
  v("windClip", windClip);
  v("brakeClip", brakeClip);
  v("turboClip", turboClip);
  v("maxGearShiftingSoundVolume", maxGearShiftingSoundVolume);
  v("maxCrashSoundVolume", maxCrashSoundVolume);
  v("maxWindSoundVolume", maxWindSoundVolume);
  v("maxBrakeSoundVolume", maxBrakeSoundVolume);
}

}  // namespace tervane
