#pragma once

namespace tervane::content {

// The game's mixer asset, as the sound designer laid it out.
inline constexpr const char* kAudioMixerAssetName = "TervaneMixer";

// Registers the mixer asset (the six groups and their exposed levels) and the AudioMaster asset
// over it, so AudioMaster::GetInstance finds them.
void RegisterAudioContent();

}  // namespace tervane::content
