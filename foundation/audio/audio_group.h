#pragma once
// The mixer's six groups, also the index into the volume table.
#include <array>

namespace tervane {

enum class AudioGroup { Master = 0, Music = 1, Effect = 2, Car = 3, Environment = 4, UI = 5 };

inline constexpr int kAudioGroupCount = 6;

struct AudioGroupEntry {
  AudioGroup group;
  const char* path;       // the mixer group's path
  const char* parameter;  // the exposed level of that group
};

// What the mixer asset must contain, in AudioGroup order.
inline constexpr std::array<AudioGroupEntry, kAudioGroupCount> kAudioGroupTable = {{
    {AudioGroup::Master, "Master", "MasterVolume"},
    {AudioGroup::Music, "Master/Music", "MusicVolume"},
    {AudioGroup::Effect, "Master/Effect", "EffectVolume"},
    {AudioGroup::Car, "Master/Effect/Car", "CarVolume"},
    {AudioGroup::Environment, "Master/Effect/Environment", "EnvironmentVolume"},
    {AudioGroup::UI, "Master/UI", "UIVolume"},
}};

}  // namespace tervane
