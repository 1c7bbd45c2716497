/*
 * Turns a LevelDesign into a level template, a tree of named children under one root. BuildLevel
 * first makes the spline with LevelSpline; the road colliders and meshes, follow points, follow
 * volumes, goal and fall-out box are then placed from that one curve, so they stay in line with
 * each other. BuildStart works from fixed platform sizes around the origin instead. The steps
 * share the root and the materials, and fill in the TrackLevel's fields as they go.
 */
#include "content/levels/level_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "content/levels/level_events.h"
#include "content/levels/level_rendering.h"
#include "content/levels/level_scenery.h"
#include "content/road/road_geometry.h"
#include "content/road/road_mesh.h"
#include "foundation/util/game_layers.h"
#include "modes/spawn_position_platform.h"
#include "modes/spawn_position_ramp.h"
#include "modes/start_landing.h"
#include "modes/track_common_data.h"
#include "modes/track_level.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/physics/collider.h"
#include "platform/render/light.h"
#include "platform/render/renderer.h"
#include "vehicles/dravo_car_follow_path.h"

namespace tervane::content {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// Track starts: six cars on an arc facing the course, characters in a row behind them.
constexpr float kCarArcRadius = 20;
// Handed to the layout as an angle (carSpacingAngle), not as a distance in metres.
constexpr float kCarArcSpacing = 10;
// Ramp starts: two columns of cars.
constexpr float kRampColumnHalfGap = 3.5f;
constexpr float kRampRowGap = 8;
constexpr float kRampCharacterSide = 2.2f;
// The start line stands this far in front of the arc's middle; the cars' forward rays meet it
// spread across the road.
constexpr float kStartLineAhead = 10;
constexpr float kPlatformThickness = 2;
constexpr float kFollowVolumeDepth = 4;
constexpr float kFollowVolumeHeight = 10;
// The kill plane's top lies a metre under the sea drawn below a ramp level, so a car is taken as
// it goes under.
constexpr float kFalloutDepth = 11;
constexpr float kFalloutMargin = 120;

std::shared_ptr<engine::PhysicMaterial> Asphalt() { return GroundMaterial(0); }

engine::BoxCollider* Slab(GameObject* go, const Vector3& size, int layer) {
  go->SetLayer(layer);
  auto* box = go->AddComponent<engine::BoxCollider>();
  // The object marks the deck's top centre.
  box->SetCenter(Vector3(0, -size.y / 2, 0));
  box->SetSize(size);
  box->SetSharedMaterial(Asphalt());
  return box;
}

void BuildStart(const LevelDesign& design, Transform* root, TrackLevel* level, LevelMaterials& m) {
  // With the front at 12 and the back at -44 the deck is 56 m deep and its middle lies at z = -16.
  const float depth = kStartPlatformFront - kStartPlatformBack;
  GameObject* platform = Child(kStartLandingName, root);
  auto* landing = platform->AddComponent<StartLanding>();
  // The deck's box is on a child at the deck's middle, so the landing object stays at the origin.
  GameObject* deck = Child("Deck", platform->transform(),
                           Vector3(0, 0, (kStartPlatformFront + kStartPlatformBack) / 2));
  const Vector3 size(2 * kStartPlatformHalfWidth, kPlatformThickness, depth);
  landing->mainCollider = Slab(deck, size, kTrackLayer);
  DressPlatform(deck, size, m, engine::Color(0.3f, 0.3f, 0.32f), design.look.accent, false);

  GameObject* spawn = Child(kSpawnPositionsName, platform->transform());
  // Both branches must set landing->spawnPositions, because the start markings further down are
  // painted from it.
  if (design.kind == LevelKind::Track) {
    auto* layout = spawn->AddComponent<SpawnPositionPlatform>();
    layout->carPlaceRadius = kCarArcRadius;
    layout->carSpacingAngle = kCarArcSpacing;
    layout->carBackOffset = 0;
    landing->spawnPositions = layout;
  } else {
    auto* layout = spawn->AddComponent<SpawnPositionRamp>();
    layout->carHorizontalPadding = kRampColumnHalfGap;
    layout->carVerticalPadding = kRampRowGap;
    layout->carBackOffset = 0;
    layout->characterHorizontalOffset = -kRampCharacterSide;  // outside their cars
    layout->characterVerticalOffset = 0;
    landing->spawnPositions = layout;
  }
  level->startLanding = landing;
  PaintStartMarkings(platform->transform(), *landing->spawnPositions, m, design.look);

  // The centre point and the start line the cars' lateral offsets are measured on.
  const Vector3 line(0, 0, kCarArcRadius - kStartLineAhead);
  // The line falls at z = 20 - 10 = 10, two metres short of the deck's front edge at 12, so cars
  // cross it while still on the platform.
  level->centerPoint = Child(kCenterPointName, root, line)->transform();
  GameObject* startLine = Child(kStartLineName, root, line);
  startLine->SetLayer(kCarVolumeLayer);
  auto* trigger = startLine->AddComponent<engine::BoxCollider>();
  trigger->SetIsTrigger(true);
  trigger->SetCenter(Vector3(0, 2, 0));
  trigger->SetSize(Vector3(2 * kStartPlatformHalfWidth, 4, 0.5f));
  BuildStartGate(root, line, 2 * kStartPlatformHalfWidth, m, design.look);
}

void BuildRoad(const LevelDesign& design, const RoadSpline& spline, Transform* root,
               LevelMaterials& m) {
  Transform* road = Child(kRoadName, root)->transform();
  const RoadPalette palette = PaletteOf(design.look);
  const auto asphalt = Asphalt();
  int i = 0;
  for (const RoadStretch& stretch : Stretches(spline)) {
    // A gap gets neither collider nor mesh. Besides the jumps this skips the stretches over the
    // start and goal platforms, which have decks of their own. The piece numbers stay consecutive,
    // as i moves on only for built pieces.
    if (stretch.profile == RoadProfile::Gap) continue;
    GameObject* piece = Child("Piece", road);
    piece->SetName("Piece " + std::to_string(i++));
    piece->SetLayer(kTrackLayer);
    auto* collider = piece->AddComponent<engine::MeshCollider>();
    // The collider and the visible mesh come from two functions fed with the same spline and
    // stretch, so a change to the road's shape has to reach both.
    collider->SetSharedMesh(ExtrudeSurface(spline, stretch));
    collider->SetSharedMaterial(asphalt);
    piece->AddComponent<engine::MeshFilter>()->SetSharedMesh(
        BuildRoadMesh(spline, stretch, palette));
    piece->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m.vertexColor);
  }
}

void BuildFollowVolumes(const LevelDesign& design, const RoadSpline& spline, Transform* root) {
  Transform* group = Child(kFollowVolumesName, root)->transform();
  // The design counts followVolumes from the platform's front edge, but the spline starts further
  // back, at kPathStartZ, so the length up to its point 1, the first course point, is added. With
  // the course starting at z = 12 that is about 32 m, and a volume at 100 stands about 132 m along
  // the spline.
  const float courseStart = spline.DistanceOf(1);
  for (float at : design.followVolumes) {
    const RoadFrame f = spline.FrameAt(courseStart + at);
    GameObject* go = Child("FollowPath", group, f.position, f.rotation());
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetCenter(Vector3(0, kFollowVolumeHeight / 2, 0));
    // The box reaches over the kerbs on both sides, so a car running along the edge meets it too.
    box->SetSize(Vector3(f.width + 2 * kKerbWidth, kFollowVolumeHeight, kFollowVolumeDepth));
    go->AddComponent<DravoCarFollowPath>();
  }
}

GameObject* BuildGoal(const LevelDesign& design, const RoadSpline& spline, Transform* root,
                      LevelMaterials& m) {
  const RoadFrame end = spline.FrameAt(spline.length());
  // Only the heading is kept: pitch and bank are dropped, so the goal deck is level even when the
  // road arrives on a slope. A forward of (1, 0, 0) gives a yaw of 90 degrees.
  const float yaw = std::atan2(end.forward.x, end.forward.z) * 57.2957795f;
  GameObject* goal = Child(kGoalName, root, end.position, engine::Quat::Euler(0, yaw, 0));
  const Vector3 size(kGoalPlatformSize, kPlatformThickness, kGoalPlatformSize);
  Slab(goal, size, kTrackLayer);
  DressPlatform(goal, size, m, design.look.accent, engine::Color(0.3f, 0.3f, 0.32f), true);
  return goal;
}

// Kill triggers under the whole course, for the ramp mode.
void BuildFallout(const RoadSpline& spline, Transform* root, TrackLevel* level) {
  Vector3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const RoadFrame& f : spline.Frames(0, spline.length(), 10)) {
    lo = engine::Vec3::Min(lo, f.position);
    hi = engine::Vec3::Max(hi, f.position);
  }
  GameObject* group = Child(kFalloutGroupName, root);
  // One flat box serves the whole course, hung from its lowest point. With lo.y = -5 the object
  // sits at -16, and the 2 m high box has its top at -15.
  GameObject* plane = Child("FalloutPlane", group->transform(),
                            Vector3((lo.x + hi.x) / 2, lo.y - kFalloutDepth, (lo.z + hi.z) / 2));
  auto* box = plane->AddComponent<engine::BoxCollider>();
  box->SetIsTrigger(true);
  box->SetSize(Vector3(hi.x - lo.x + 2 * kFalloutMargin, 2, hi.z - lo.z + 2 * kFalloutMargin));
  level->falloutGroup = group;
}

}  // namespace

GameObject* Child(const char* name, Transform* parent, const Vector3& local,
                  const Quaternion& rotation) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(local);
  go->transform()->SetLocalRotation(rotation);
  return go;
}

// A point's profile covers the stretch that leaves it, which is why the start point and the last
// course point are the ones marked Gap: the platforms' own decks carry the cars there.
RoadSpline LevelSpline(const LevelDesign& design) {
  std::vector<RoadControlPoint> points;
  RoadControlPoint start;
  start.position = Vector3(0, 0, kPathStartZ);
  start.profile = RoadProfile::Gap;  // across the start platform
  points.push_back(start);
  for (const RoadControlPoint& p : design.course) points.push_back(p);
  if (points.size() < 2) return RoadSpline(points);
  // On across the goal platform to its middle.
  const Vector3 last = points.back().position;
  const Vector3 before = points[points.size() - 2].position;
  // Height is left out of the heading, so the added point is level with the last course point.
  // Coming from (0, 3, 80) to (0, 5, 100), the heading is +Z and the centre lands at (0, 5, 118),
  // half the 36 m goal deck further on.
  Vector3 heading = engine::Vec3::Normalize(Vector3(last.x - before.x, 0, last.z - before.z));
  if (heading == Vector3(0)) heading = engine::Vec3::forward;
  // Copied before the last point becomes a gap, so the end point keeps the profile the course
  // finished with.
  RoadControlPoint centre = points.back();
  points.back().profile = RoadProfile::Gap;
  centre.position = last + heading * (kGoalPlatformSize / 2);
  centre.bank = 0;
  points.push_back(centre);
  return RoadSpline(points);
}

GameObject* BuildLevel(const LevelDesign& design) {
  GameObject* root = GameObject::CreateTemplate(design.name);
  auto* level = root->AddComponent<TrackLevel>();
  auto* common = root->AddComponent<TrackCommonData>();
  common->rewardDiamond = design.rewardDiamond;
  common->resetCount = design.resetCount;

  const RoadSpline spline = LevelSpline(design);
  // Baked from the spline the road is built on and held as shared const data; PlaceCarOnStart
  // gives its car this same list.
  level->followPoints = std::make_shared<const std::vector<FollowPoint>>(
      spline.BakeFollowPoints(kFollowPointSpacing));

  LevelMaterials m;
  level->directionLight = BuildSun(root->transform(), design.look);
  level->skyboxMaterial = BuildSky(design.look);
  BuildAtmosphere(root, design.look);
  BuildStart(design, root->transform(), level, m);
  BuildRoad(design, spline, root->transform(), m);
  BuildFollowVolumes(design, spline, root->transform());
  // Built before the level events, which are handed the goal object.
  GameObject* goal = BuildGoal(design, spline, root->transform(), m);
  BuildLandscape(design, spline, root->transform(), m);
  if (design.kind == LevelKind::Ramp) BuildFallout(spline, root->transform(), level);
  BuildLevelEvents(design, spline, root->transform(), goal, level);
  BuildLevelRendering(root);
  return root;
}

}  // namespace tervane::content
