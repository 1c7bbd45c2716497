#include "vehicles/dravo_settings.h"

#include "platform/assets/resources.h"

namespace tervane {

Dravo_Settings* Dravo_Settings::Instance() {
  // The handle reads none once the engine run that loaded the asset has ended.
  if (!instance_) instance_ = engine::Resources::Load<Dravo_Settings>(kAssetName);
  return instance_.get();
}

void Dravo_Settings::Fields(engine::FieldVisitor& v) {
  v("maxAngularVelocity", maxAngularVelocity)("useAutomaticGear", useAutomaticGear)(
      "autoReset", autoReset)("controllerType", controllerType)("contactSparkVFX", contactSparkVFX)(
      "slidingSparkVFX", slidingSparkVFX)("skidmarks", skidmarks)(
      "dontUseAnyParticleEffects", dontUseAnyParticleEffects)("dontUseSkidmarks", dontUseSkidmarks)(
      "useSharedAudioSources", useSharedAudioSources)("exhaustFlameClips", exhaustFlameClips)(
      "gearShiftingClips", gearShiftingClips)("crashClips", crashClips)(
      "reversingClip", reversingClip)("windClip", windClip)("brakeClip", brakeClip)(
      "turboClip", turboClip)("maxGearShiftingSoundVolume", maxGearShiftingSoundVolume)(
      "maxCrashSoundVolume", maxCrashSoundVolume)("maxWindSoundVolume", maxWindSoundVolume)(
      "maxBrakeSoundVolume", maxBrakeSoundVolume);
}

}  // namespace tervane
