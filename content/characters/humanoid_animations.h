#pragma once
// The humanoid's clips, its avatar and its animator controller, registered as assets by name.
// The controller has what the character code expects: the floats "Speed", "MotionSpeed" and
// "FallBlend", the bool "Fall", the triggers "EnterCar" and "ExitCar", the states "Move" (idle,
// walk and run blended by "Speed"), "T-Pose" and "Fall", the car entry and exit, and the dances
// and celebrations the waiting characters play.
#include <vector>

namespace tervane::content {

inline constexpr const char* kHumanoidAvatarName = "HumanoidAvatar";
inline constexpr const char* kHumanoidControllerName = "HumanoidController";

// Parameters besides the walk's own ("Speed", "MotionSpeed", "Fall": TPSController).
inline constexpr const char* kFallBlendParameter = "FallBlend";
inline constexpr const char* kEnterCarTrigger = "EnterCar";
inline constexpr const char* kExitCarTrigger = "ExitCar";

// States.
inline constexpr const char* kMoveState = "Move";
inline constexpr const char* kTPoseState = "T-Pose";
inline constexpr const char* kFallState = "Fall";
inline constexpr const char* kOpenDoorState = "OpenDoor";
inline constexpr const char* kEnterCarState = "EnterCar";
inline constexpr const char* kExitCarState = "ExitCar";
// The dances and celebrations, each a state of its own name.
inline constexpr const char* kDanceStates[] = {"YmcaDance",    "Victory", "SnakeHipHopDance",
                                               "ChickenDance", "Happy",   "Excited",
                                               "Clapping",     "Cheering"};

// The entry and exit clips call AnimationEventReceiver's events by name and drive the six
// weights of the character's IKDriverAnimateProxy.

// Walking and running speeds (m/s) at which the clips' feet match the ground.
inline constexpr float kWalkSpeed = 2.0f;
inline constexpr float kRunSpeed = 5.335f;

// Clip asset names ("Humanoid_Idle" ...), one per clip.
const std::vector<const char*>& HumanoidClipNames();

void RegisterHumanoidAnimations();

}  // namespace tervane::content
