// The car's sounds: three looping engine layers whose volumes follow the pedal and whose pitch
// follows the revs, the one-shot start and gear-shift sounds, and the reverse, wind and brake
// loops.
#include <algorithm>
#include <cmath>

#include "foundation/audio/audio_utility.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "vehicles/dravo_car_controller.h"
#include "vehicles/dravo_create_audio_source.h"
#include "vehicles/dravo_settings.h"
#include "vehicles/dravo_wheel_collider.h"

namespace tervane {
namespace {

using engine::Mathf::Clamp01;
using engine::Mathf::Lerp;

// The engine pitch maps revs over this fixed range, whatever the car's own maximum.
constexpr float kEnginePitchRpm = 7000;
// Below this pitch a stopping engine's layers are silent and stop.
constexpr float kEngineStoppedPitch = 0.1f;
// Wind is loudest at this speed (km/h).
constexpr float kWindFullSpeed = 300;
// Reverse beeps are at full volume (and pitch) from this speed (km/h).
constexpr float kReverseFullSpeed = 60;
// Brakes squeal at full strength from this wheel speed (rpm).
constexpr float kBrakeFullRpm = 50;

// Fixes what the car's lasting sounds share: the source repeats, and its object is not destroyed
// when the clip ends. Callers choose whether it starts playing at once.
engine::AudioSource* Loop(Dravo_CarController& car, const char* name, float minD, float maxD,
                          float volume, engine::AudioClip* clip, bool playing, AudioGroup group) {
  engine::AudioSource* s = Dravo_CreateAudioSource::NewAudioSource(
      car.gameObject(), name, minD, maxD, volume, clip, true, playing, false);
  AudioUtility::SetAudioGroup(s, group);
  return s;
}

}  // namespace

// Each call makes new objects without looking for earlier ones, so it should run once per car. The
// engine, wind and brake loops start playing at volume 0 and are made audible later by
// ApplyEngineSound and Sounds; the reverse loop waits until ReverseSound plays it.
void Dravo_CarController::SoundsInitialize() {
  engineSoundOn =
      Loop(*this, "Engine Sound On AudioSource", 5, 50, 0, engineClipOn, true, AudioGroup::Car);
  engineSoundOff =
      Loop(*this, "Engine Sound Off AudioSource", 5, 25, 0, engineClipOff, true, AudioGroup::Car);
  engineSoundIdle =
      Loop(*this, "Engine Sound Idle AudioSource", 5, 25, 0, engineClipIdle, true, AudioGroup::Car);
  reversingSound =
      Loop(*this, "Reverse Sound AudioSource", 1, 10, 0, reversingClip(), false, AudioGroup::Car);
  windSound =
      Loop(*this, "Wind Sound AudioSource", 1, 10, 0, windClip(), true, AudioGroup::Environment);
  brakeSound = Loop(*this, "Brake Sound AudioSource", 1, 10, 0, brakeClip(), true, AudioGroup::Car);
  if (useTurbo) {
    blowSound = Dravo_CreateAudioSource::NewAudioSource(gameObject(), "NOS Blow", 1, 10, 1, nullptr,
                                                        false, false, false);
    AudioUtility::SetAudioGroup(blowSound, AudioGroup::Car);
    // The nitro's turbo controller takes this source as its own when it is fitted.
    turboSound =
        Loop(*this, "Turbo Sound AudioSource", 4, 75, 1, turboClip(), false, AudioGroup::Car);
  }
}

// The argument is ignored: the mix comes from gasInput, engineRPM and engineRunning.
void Dravo_CarController::ApplyEngineSound(float) {
  held_.Stamp();
  engine::AudioSource* layers[3] = {heldSound(kHeldSoundOn), heldSound(kHeldSoundOff),
                                    heldSound(kHeldSoundIdle)};
  // At a fixed step of 0.02 s this is 1, so a pitch reaches its target in one call; at 0.01 s it
  // is 0.5 and half the gap closes per call.
  const float follow = Clamp01(50 * engine::Time::fixedDeltaTime());
  if (engineRunning) {
    for (engine::AudioSource* s : layers)
      if (s && !s->isPlaying()) s->Play();
  } else {
    // Missing layers are skipped and cannot clear the flag, so a stopped engine with no layers
    // also takes the early return.
    bool allLow = true;
    for (engine::AudioSource* s : layers) {
      if (!s) continue;
      s->pitch = Lerp(s->pitch, 0, follow);
      allLow = allLow && s->pitch <= kEngineStoppedPitch;
    }
    // The layers stop together, once the highest pitch is at or below the limit. Until then
    // control falls through, and volume and pitch are still set from the pedal and the revs.
    if (allLow) {
      for (engine::AudioSource* s : layers)
        if (s) s->Stop();
      return;
    }
  }

  auto [on, off, idle] = layers;
  // The off layer makes room for the idle layer, using the idle volume left by the previous call
  // because this call sets it last. Gas 0.3 and idle 0.5 leave 0.2 before clamping.
  const float idleBefore = idle ? idle->volume : 0;
  // std::clamp needs minEngineSoundVolume to be no greater than maxEngineSoundVolume.
  if (on) on->volume = std::clamp(gasInput, minEngineSoundVolume, maxEngineSoundVolume);
  if (off)
    off->volume =
        std::clamp(1 - gasInput - idleBefore, minEngineSoundVolume, maxEngineSoundVolume);
  // Loudest at zero revs, half as loud at a quarter of maxEngineRPM and silent from half of it
  // upward.
  if (idle)
    idle->volume = Lerp(maxEngineSoundVolume, 0, Clamp01(engineRPM / (0.5f * maxEngineRPM)));

  // 3500 rpm gives the midpoint of the two pitches; revs above 7000 raise it no further.
  const float target =
      Lerp(minEngineSoundPitch, maxEngineSoundPitch, Clamp01(engineRPM / kEnginePitchRpm));
  for (engine::AudioSource* s : layers)
    if (s) s->pitch = Lerp(s->pitch, target, follow);
}

void Dravo_CarController::Sounds() {
  held_.Stamp();
  // Without the settings asset both limits are 0, so wind and brakes are silent.
  const float maxWind = settings_ ? settings_->maxWindSoundVolume : 0;
  const float maxBrake = settings_ ? settings_->maxBrakeSoundVolume : 0;
  if (engine::AudioSource* wind = heldSound(kHeldWind)) {
    wind->volume = Clamp01(speed / kWindFullSpeed) * maxWind;
    wind->pitch = engine::Random::Range(0.9f, 1.0f);
  }
  if (engine::AudioSource* brake = heldSound(kHeldBrake)) {
    float volume = 0;
    Dravo_WheelCollider* fl = heldWheel(kHeldFrontLeft);
    Dravo_WheelCollider* fr = heldWheel(kHeldFrontRight);
    const engine::WheelCollider* flw = fl ? fl->heldWheelCollider() : nullptr;
    const engine::WheelCollider* frw = fr ? fr->heldWheelCollider() : nullptr;
    // The brakeTorque test also keeps the division below from dividing by zero. If any condition
    // fails, the volume stays 0.
    if (direction == 1 && flw && frw && brakeTorque > 0) {
      // The two front wheels' mean brake torque as a share of the car's. With 1000 on each and
      // brakeTorque 2000 this is 0.5; at 25 rpm the volume is then a quarter of maxBrake.
      const float torque = Clamp01((flw->brakeTorque + frw->brakeTorque) / (2 * brakeTorque));
      volume = maxBrake * Clamp01(torque * Clamp01(flw->rpm() / kBrakeFullRpm));
    }
    brake->volume = volume;
  }
}

void Dravo_CarController::ReverseSound() {
  held_.Stamp();
  engine::AudioSource* s = heldSound(kHeldReversing);
  if (!s) return;
  if (direction == -1) {
    // Play is called only on a silent source, because calling it on a playing one would restart
    // the clip.
    if (!s->isPlaying()) s->Play();
    // 30 km/h gives a volume and a pitch of 0.5.
    s->volume = Clamp01(speed / kReverseFullSpeed);
    s->pitch = s->volume;
  } else {
    if (s->isPlaying()) s->Stop();
    s->volume = 0;
    s->pitch = 0;
  }
}

void Dravo_CarController::PlayEngineStartSound() {
  engineStartSound = Dravo_CreateAudioSource::NewAudioSource(
      gameObject(), "Engine Start AudioSource", 5, 10, 1, engineStartClip, false, true, true);
}

void Dravo_CarController::PlayGearShiftingSound() {
  const auto& clips = gearShiftingClips();
  // An empty list has no valid index to pick, so the shift is silent.
  if (clips.empty()) return;
  const int pick = engine::Random::Range(0, static_cast<int>(clips.size()));
  // The distances are not both 0, so this sound is positional. Its object is removed after the
  // clip, so each shift makes a new one.
  gearShiftingSound = Dravo_CreateAudioSource::NewAudioSource(
      gameObject(), "Gear Shifting AudioSource", 0, 0.5f,
      settings_ ? settings_->maxGearShiftingSoundVolume : 0, clips[pick], false, true, true);
}

void Dravo_CarController::ResetAudios() {
  // Pause keeps each clip's position, where Stop would rewind it. The search starts at the car, so
  // it also reaches sources on child objects.
  for (engine::AudioSource* s : GetComponentsInChildren<engine::AudioSource>(true))
    if (s->isPlaying()) s->Pause();
}

}  // namespace tervane
