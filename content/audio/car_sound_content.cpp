/*
 * Loads clips by the names declared with the game's sounds and assigns them, the engine's to one
 * car and the rest to the shared settings. RegisterSoundContent is what registers those names, so
 * it has to run before either function here.
 */
#include "content/audio/car_sound_content.h"

#include "content/audio/game_sounds.h"
#include "platform/assets/resources.h"
#include "vehicles/dravo_car_controller.h"
#include "vehicles/dravo_settings.h"

namespace tervane::content {
namespace {

engine::AudioClip* Clip(const char* name) {
  return engine::Resources::Load<engine::AudioClip>(name);
}

}  // namespace

void FitEngineSounds(Dravo_CarController& car) {
  car.engineStartClip = Clip(kEngineStartClip);
  car.engineClipIdle = Clip(kEngineIdleClip);
  car.engineClipOn = Clip(kEngineOnLoadClip);
  car.engineClipOff = Clip(kEngineOffLoadClip);
}

void FitSharedCarSounds(Dravo_Settings& settings) {
  settings.gearShiftingClips = {Clip(kGearShiftClip)};
  // Emptied first, so that fitting the same settings twice does not double the crash list.
  settings.crashClips.clear();
  for (const char* name : kCrashClips) settings.crashClips.push_back(Clip(name));
  settings.reversingClip = Clip(kReverseBeepClip);
  settings.windClip = Clip(kWindClip);
  settings.brakeClip = Clip(kBrakeSquealClip);
  settings.turboClip = Clip(kTurboClip);
  settings.exhaustFlameClips = {Clip(kExhaustPopClip)};
}

}  // namespace tervane::content
