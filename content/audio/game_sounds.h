#pragma once
// The game's sounds, made by the synthesiser and registered as clip assets by name, so templates
// and settings load them as an editor's asset references would.
#include "content/audio/synth.h"

namespace tervane::content {

// Engine layers loop for kEngineLoopSeconds: every partial runs a whole number of cycles in it.
inline constexpr const char* kEngineIdleClip = "EngineIdle";
inline constexpr const char* kEngineOnLoadClip = "EngineOnLoad";
inline constexpr const char* kEngineOffLoadClip = "EngineOffLoad";
inline constexpr const char* kEngineStartClip = "EngineStart";
inline constexpr const char* kGearShiftClip = "GearShift";
inline constexpr const char* kReverseBeepClip = "ReverseBeep";
inline constexpr const char* kWindClip = "Wind";
inline constexpr const char* kBrakeSquealClip = "BrakeSqueal";
inline constexpr const char* kCrashClips[] = {"CrashImpact1", "CrashImpact2", "CrashImpact3"};
inline constexpr const char* kTurboClip = "TurboWhistle";
inline constexpr const char* kTurboBlowClip = "TurboBlow";
inline constexpr const char* kExhaustPopClip = "ExhaustPop";
inline constexpr const char* kDoorOpenClip = "DoorOpen";
inline constexpr const char* kDoorCloseClip = "DoorClose";
inline constexpr const char* kUIClickClip = "UIClick";
inline constexpr const char* kUIPopupClip = "UIPopup";
inline constexpr const char* kSplashClip = "Splash";
inline constexpr const char* kImpactClip = "Impact";
inline constexpr const char* kScreamClip = "Scream";
inline constexpr const char* kWinJingleClip = "WinJingle";
inline constexpr const char* kWastedStingClip = "WastedSting";
inline constexpr const char* kMusicHomeClip = "MusicHome";
inline constexpr const char* kMusicLevelClip = "MusicLevel";

inline constexpr float kEngineLoopSeconds = 1.0f;
// The engine's fundamental at pitch 1; the car's pitch range (0.75 to 1.75) moves it from idle to
// the top of the rev range.
inline constexpr float kEngineFundamentalHz = 80.0f;

// Builds one sound by name (none for an unknown name); exposed so tests can inspect the samples.
synth::Samples MakeSound(const char* name);
// Every sound name above, in order.
const std::vector<const char*>& SoundNames();
// Clips that loop when played (engine layers, wind, squeal, reverse beep, turbo, music).
bool IsLoopingSound(const char* name);

void RegisterSoundContent();

}  // namespace tervane::content
