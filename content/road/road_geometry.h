#pragma once
// Cross-sections of the road profiles and their extrusion along a road spline. The colliders
// and (with the renderer) the meshes are cut from the same sections, so the car drives on
// exactly what is drawn.
#include <memory>
#include <vector>

#include "content/road/road_spline.h"
#include "platform/math/types.h"
#include "platform/physics/collider.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace tervane::content {

// Road furniture sizes, metres.
inline constexpr float kKerbWidth = 0.8f;
inline constexpr float kWallHeight = 1.1f;
inline constexpr float kHalfPipeRadius = 4;
inline constexpr float kTubeRadius = 4;
// Half-pipes and tubes start curving up this far inside the deck's edge.
inline constexpr float kFloorInset = 0.5f;
// Colliders and meshes place a cross-section this often along the road.
inline constexpr float kRingSpacing = 1.5f;
// A road is cut into pieces of at most this length (smaller boxes for the physics broadphase).
inline constexpr float kPieceLength = 120;

// Appends the arc of radius r round centre c from angle a0 to a1 (radians, 0 = +x), without
// its first point, in `steps` equal steps.
void AppendArc(std::vector<engine::Vector2>& out, engine::Vector2 c, float r, float a0, float a1,
               int steps);

// The running surface of a profile, left to right, in (right, up) coordinates of the frame.
// Empty for a gap.
std::vector<engine::Vector2> CrossSection(RoadProfile profile, float width);

// A stretch of one profile: [from, to] in arc length.
struct RoadStretch {
  float from = 0;
  float to = 0;
  RoadProfile profile = RoadProfile::Flat;
};
// The stretches of the road, split where the profile changes and every kPieceLength metres.
std::vector<RoadStretch> Stretches(const RoadSpline& spline);

// The stretch's running surface as a triangle mesh in world space.
std::shared_ptr<engine::MeshData> ExtrudeSurface(const RoadSpline& spline,
                                                 const RoadStretch& stretch);

}  // namespace tervane::content
