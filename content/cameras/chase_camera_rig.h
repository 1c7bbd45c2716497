#pragma once
// The chase camera as the scenes carry it: the rig with its pivot (trigger sphere on a kinematic
// body, for the obstacle pull-in), the main camera with the scene's ear under the pivot, the
// landing spring's curve and the wind streaks.
namespace tervane {
class DravoCamera;
class Dravo_CarController;
}  // namespace tervane

namespace tervane::content {

inline constexpr const char* kChaseCameraName = "Chase Camera";
inline constexpr const char* kChasePivotName = "Camera Pivot";
inline constexpr const char* kWindStreaksName = "Wind Streaks";
// The pivot's trigger sphere and how far short of an obstacle it stops: inside the sphere, so
// the sphere stays in touch with the obstacle while the camera is pulled in.
inline constexpr float kPivotSphereRadius = 0.6f;
inline constexpr float kObstacleOffset = 0.3f;

// Makes the rig, registers it with the camera registry and, given a car, follows it from
// straight behind.
DravoCamera* CreateChaseCamera(Dravo_CarController* car = nullptr);

}  // namespace tervane::content
