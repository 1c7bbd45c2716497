#include "content/levels/level_intros.h"

#include <string>
#include <vector>

#include "content/levels/level_builder.h"
#include "content/levels/level_content.h"
#include "modes/start_landing.h"
#include "modes/track_level.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "vehicles/cameras/level_intro.h"
#include "vehicles/cameras/level_intro_camera_point.h"

namespace tervane::content {
namespace {

using engine::Vector3;

constexpr float kShotSeconds = 3.5f;
constexpr float kShotPause = 0.3f;
constexpr float kZoomSeconds = 3;
// Shots look at the road this far above its centre line: about a car's roof.
constexpr float kLookHeight = 1.5f;

// One shot, placed along the course: the camera starts at `from` and ends at `to`, offsets
// (right, up, ahead) from the course's centre line `at` metres from the start platform's front
// edge (level with the road's heading there), looking at the centre line `lookFrom` metres
// along, and at the end `lookTo` metres along.
struct Shot {
  float at;
  Vector3 from;
  Vector3 to;
  float lookFrom;
  float lookTo;
};

// The shots of each level, from the goal back towards the start; the zoom then comes down over
// the cars.
std::vector<Shot> ShotsOf(const std::string& level) {
  if (level == kTrackLevelNames[0])  // green hills
    return {{589, {25, 30, 40}, {-15, 22, 30}, 560, 500},
            {376, {5, 3, -12}, {0, 2.5f, 4}, 392, 420},
            {199, {22, 4, -30}, {18, 7, 10}, 195, 215},
            {97, {-50, 28, -30}, {-30, 16, 10}, 70, 130}};
  if (level == kTrackLevelNames[1])  // canyon
    return {{803, {-20, 35, 35}, {20, 28, 25}, 780, 700},
            {214, {-40, 25, -20}, {-35, 20, 30}, 300, 360},
            {547, {14, 3, -18}, {10, 6, 20}, 545, 560},
            {107, {0, 6, -25}, {0, 9, 15}, 107, 150}};
  if (level == kTrackLevelNames[2])  // sunset
    return {{846, {25, 35, 40}, {-20, 25, 30}, 820, 760},
            {216, {40, 28, -10}, {30, 22, 30}, 300, 380},
            {567, {5, 3, -12}, {0, 2.5f, 4}, 583, 610},
            {706, {-14, 3, -18}, {-10, 6, 20}, 704, 718}};
  if (level == kRampLevelNames[0])  // the bay
    return {{352, {30, 12, -20}, {30, 20, 40}, 350, 380},
            {227, {-5, 3, -12}, {0, 2.5f, 4}, 243, 270},
            {133, {-35, 18, -30}, {-25, 14, 20}, 120, 180}};
  if (level == kRampLevelNames[1])  // the spiral
    return {{376, {-30, 14, -20}, {-30, 22, 45}, 374, 405},
            {40, {-35, 20, 0}, {-30, 16, 40}, 120, 180},
            {341, {0, 2.5f, -25}, {0, 4, 5}, 360, 380}};
  if (level == kRampLevelNames[2])  // two jumps
    return {{498, {30, 14, -25}, {30, 22, 40}, 496, 526},
            {93, {0, 7, -25}, {0, 10, 15}, 93, 130},
            {191, {-25, 10, -10}, {-25, 15, 35}, 190, 210},
            {385, {5, 3, -12}, {0, 2.5f, 4}, 401, 425}};
  return {};
}

struct Placer {
  const RoadSpline& spline;
  float courseStart;

  Vector3 Centre(float along) const {
    return spline.FrameAt(courseStart + along).position + Vector3(0, kLookHeight, 0);
  }
  Vector3 Point(float at, const Vector3& offset) const {
    const RoadFrame f = spline.FrameAt(courseStart + at);
    Vector3 ahead = engine::Vec3::Normalize(Vector3(f.forward.x, 0, f.forward.z));
    if (ahead == Vector3(0)) ahead = Vector3(0, 0, 1);
    const Vector3 right(ahead.z, 0, -ahead.x);
    return f.position + right * offset.x + Vector3(0, offset.y, 0) + ahead * offset.z;
  }
  static engine::Quaternion Looking(const Vector3& from, const Vector3& at) {
    return engine::Quat::LookRotation(at - from);
  }
};

void AddShot(engine::Transform* intro, const Placer& place, const Shot& shot, int index) {
  const Vector3 from = place.Point(shot.at, shot.from);
  const Vector3 to = place.Point(shot.at, shot.to);
  engine::GameObject* go = engine::GameObject::Create("Shot " + std::to_string(index), intro);
  go->transform()->SetPositionAndRotation(from, Placer::Looking(from, place.Centre(shot.lookFrom)));
  engine::GameObject::Create("End", go->transform())
      ->transform()
      ->SetPositionAndRotation(to, Placer::Looking(to, place.Centre(shot.lookTo)));
  auto* point = go->AddComponent<LevelIntroCameraPoint>();
  point->translateDuration = kShotSeconds;
  point->rotateDuration = kShotSeconds;
  point->endDelayTime = kShotPause;
}

}  // namespace

void AddLevelIntro(engine::GameObject* levelRoot, const LevelDesign& design) {
  engine::Transform* start = levelRoot ? levelRoot->transform()->Find(kStartLandingName) : nullptr;
  auto* landing = start ? start->gameObject()->GetComponent<StartLanding>() : nullptr;
  if (!landing) {
    engine::Log::Error("level intro: " + design.name + " has no start platform");
    return;
  }
  engine::GameObject* go = engine::GameObject::Create("LevelIntro", start);
  go->SetActive(false);
  auto* intro = go->AddComponent<LevelIntro>();
  engine::GameObject::Create("Preview", go->transform());

  const RoadSpline spline = LevelSpline(design);
  const Placer place{spline, spline.DistanceOf(1)};
  int index = 1;
  for (const Shot& shot : ShotsOf(design.name)) AddShot(go->transform(), place, shot, index++);

  engine::GameObject* zoom = engine::GameObject::Create("Zoom", go->transform());
  auto* point = zoom->AddComponent<LevelIntroCameraZoomPoint>();
  point->translateDuration = kZoomSeconds;
  point->rotateDuration = kZoomSeconds;

  landing->levelIntro = intro;
  if (auto* level = levelRoot->GetComponent<TrackLevel>()) level->levelIntro = intro;
}

}  // namespace tervane::content
