#pragma once
// The on-foot camera as the track and fly scenes carry it: the pivot with the TPSCamera, the
// camera below it with its trigger sphere (on a kinematic body, for the obstacle pull-in) and
// the scene's ear, registered with the camera registry.
namespace engine {
class Transform;
}

namespace tervane {
class TPSCamera;
}

namespace tervane::content {

inline constexpr const char* kTPSCameraName = "TPS Camera";
inline constexpr const char* kTPSCameraEyeName = "TPS Camera Eye";

// The scene's offset of the camera from the look target, and its pitch limits (degrees; a
// positive pitch looks down): above water the view may look up a little and down a lot, under
// water it may look up to the surface.
inline constexpr float kTPSCameraDistance = 3.8f;
inline constexpr float kTPSCameraSide = 0.4f;
inline constexpr float kTPSCameraHeight = 0.6f;
inline constexpr float kTPSPitchOnAirMin = -25;
inline constexpr float kTPSPitchOnAirMax = 60;
inline constexpr float kTPSPitchUnderWaterMin = -60;
inline constexpr float kTPSPitchUnderWaterMax = 15;

// Makes the rig; given a look target, follows it, aimed the way the mode aims it at character
// choice: along the character's forward and half a unit down.
TPSCamera* CreateTPSCamera(engine::Transform* lookTarget = nullptr,
                           engine::Transform* character = nullptr);
// The mode's aim at character choice.
void AimAtCharacter(TPSCamera& camera, engine::Transform* lookTarget, engine::Transform* character);

}  // namespace tervane::content
