#pragma once
// Builds a track or ramp level template from its design: the start platform with its spawn
// layout, the road (one spline for the colliders, the meshes and the baked path), the
// path-following volumes, the goal platform and, for ramp levels, the fall-out planes. Each
// part sits under a named child of the root, so level events and the intro can be added to a
// level by finding their parent.
#include <string>
#include <vector>

#include "content/road/road_spline.h"
#include "platform/math/types.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace tervane::content {

enum class LevelKind { Track, Ramp };

// The level's colours and light.
struct LevelLook {
  engine::Color skyTop{0.25f, 0.5f, 0.9f};
  engine::Color skyHorizon{0.78f, 0.87f, 0.95f};
  engine::Color ground{0.36f, 0.6f, 0.27f};
  engine::Color accent{1.0f, 0.55f, 0.1f};
  // The sun's heading and height above the horizon, degrees.
  float sunHeading = 35;
  float sunElevation = 45;
  engine::Color sunColor{1.0f, 0.93f, 0.8f};
  float fogStart = 150;
  float fogEnd = 600;
};

struct LevelDesign {
  std::string name;
  LevelKind kind = LevelKind::Track;
  // The course from the start platform's front edge, (0, 0, kStartPlatformFront) heading +Z.
  std::vector<RoadControlPoint> course;
  // Arc lengths along the course where a path-following volume stands across the road.
  std::vector<float> followVolumes;
  int rewardDiamond = 0;
  int resetCount = 3;
  // The finish volume predicts the landing on the goal deck before it gives the win.
  bool predictLanding = true;
  LevelLook look;
};

// The start platform's deck top is at y = 0; the course starts at its front edge.
inline constexpr float kStartPlatformFront = 12;
inline constexpr float kStartPlatformBack = -44;
inline constexpr float kStartPlatformHalfWidth = 18;
// The driving path starts on the platform, just behind the parked cars.
inline constexpr float kPathStartZ = -20;
inline constexpr float kGoalPlatformSize = 36;
inline constexpr float kFollowPointSpacing = 2;

// Names of the root's children.
inline constexpr const char* kSunName = "Sun";
inline constexpr const char* kStartLandingName = "StartLanding";
inline constexpr const char* kSpawnPositionsName = "SpawnPositions";
inline constexpr const char* kCenterPointName = "CenterPoint";
inline constexpr const char* kStartLineName = "StartLine";
inline constexpr const char* kRoadName = "Road";
inline constexpr const char* kFollowVolumesName = "FollowPathVolumes";
inline constexpr const char* kGoalName = "Goal";
inline constexpr const char* kFalloutGroupName = "FalloutGroup";

// A new object under `parent` at a local pose: how every part of a level is placed.
engine::GameObject* Child(const char* name, engine::Transform* parent,
                          const engine::Vector3& local = engine::Vector3(0),
                          const engine::Quaternion& rotation = engine::Quaternion(1, 0, 0, 0));

// The whole spline the level is built on: across the start platform, the course, on to the
// middle of the goal platform.
RoadSpline LevelSpline(const LevelDesign& design);

// Creates the template (GameObject::CreateTemplate) and everything under it.
engine::GameObject* BuildLevel(const LevelDesign& design);

}  // namespace tervane::content
