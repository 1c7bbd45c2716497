#pragma once
#include <cstdint>

namespace tervane {

// The play mode the next play scene runs. Track and Ramp share the track scene.
enum class TervaneMode : int32_t { Track = 0, Ramp = 1, Fly = 2, Free = 3, Race = 4 };

}  // namespace tervane
