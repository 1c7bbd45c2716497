#pragma once
// Physics layers and collider tags shared by all physics code.

namespace tervane {

inline constexpr const char* kTrackLayerName = "Track";
inline constexpr const char* kGroundLayerName = "Ground";
inline constexpr const char* kWaterLayerName = "Water";
inline constexpr const char* kCarVolumeLayerName = "CarVolume";

// Where content puts the game's own layers ("Water" is one of the engine's built-in layers).
inline constexpr int kTrackLayer = 8;
inline constexpr int kGroundLayer = 9;
inline constexpr int kCarVolumeLayer = 10;

}  // namespace tervane
