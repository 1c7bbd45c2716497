#pragma once
// The designs of the track and ramp levels, in map order.
#include <vector>

#include "content/levels/level_builder.h"

namespace tervane::content {

std::vector<LevelDesign> TrackLevelDesigns();
std::vector<LevelDesign> RampLevelDesigns();

}  // namespace tervane::content
