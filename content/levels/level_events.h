#pragma once
// What decides an attempt in a level: the checkpoint rings along a track level's course, the
// goal platform with its finish volume, a ramp level's completion trigger with the win camera's
// standing point, and the kill planes under a ramp level.
#include <vector>

#include "content/levels/level_builder.h"
#include "content/road/road_spline.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace tervane {
class TrackLevel;
}

namespace tervane::content {

// Names under the level root and the goal.
inline constexpr const char* kCheckPointsName = "CheckPoints";
inline constexpr const char* kFinishName = "Finish";
inline constexpr const char* kWinVolumeName = "WinVolume";
inline constexpr const char* kCompleteTriggerName = "CompleteTrigger";
inline constexpr const char* kWinCameraPointName = "WinCameraPoint";
// Checkpoints stand at these shares of a track level's course, moved to the nearest plain road.
inline constexpr float kCheckPointShares[] = {0.25f, 0.5f, 0.75f};

// Arc lengths along the level's spline where its checkpoints stand, in course order.
std::vector<float> CheckPointDistances(const RoadSpline& spline);

// The checkpoints (track levels), the finish on `goal` (the goal platform's object) and the
// fall-out planes' behaviour (ramp levels).
void BuildLevelEvents(const LevelDesign& design, const RoadSpline& spline, engine::Transform* root,
                      engine::GameObject* goal, TrackLevel* level);

}  // namespace tervane::content
