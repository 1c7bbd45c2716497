#include "content/levels/level_events.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/road/road_geometry.h"
#include "foundation/util/game_layers.h"
#include "modes/track_level.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/particle_system.h"
#include "platform/render/particle_system_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "world/car_volume_check_point.h"
#include "world/car_volume_win.h"
#include "world/fallout_plane.h"
#include "world/landing_platform.h"
#include "world/ramp_mode_complete_trigger.h"

namespace tervane::content {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr const char* kTransparentShader = "Tervane/Transparent";
// A checkpoint stays this far from where plain road begins or ends (tube mouths, kickers' lips,
// half-pipes).
constexpr float kCheckPointMargin = 10;
// The ring: an arch over the road whose feet sink a little under the deck.
constexpr float kRingClearance = 1.2f;
constexpr float kRingCentreHeight = 1;
constexpr float kRingFootDepth = 0.5f;
constexpr float kRingThickness = 0.35f;
constexpr int kRingSteps = 40;
constexpr float kTriggerHeight = 9;
constexpr float kTriggerDepth = 1.2f;
const Vector3 kSignSize(5.5f, 1.3f, 0.3f);
constexpr float kSignAbove = 1.3f;
const Color kRingColor(0.25f, 0.9f, 1.0f, 0.85f);
const Color kSignColor(1.0f, 0.86f, 0.2f, 0.95f);
// The finish volume spans the goal deck up to this height.
constexpr float kFinishHeight = 12;
// Confetti at the goal deck's corners, fired when the level is won.
constexpr float kConfettiInset = 4;
constexpr int kConfettiCount = 160;
// The ramp win camera stands off the goal's left side, behind and above its middle.
const Vector3 kRampCameraOffset(-24, 10, -8);

engine::BoxCollider* TriggerBox(GameObject* go, const Vector3& center, const Vector3& size) {
  go->SetLayer(kCarVolumeLayer);
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->SetIsTrigger(true);
  box->SetCenter(center);
  box->SetSize(size);
  return box;
}

engine::MeshRenderer* Drawn(GameObject* go, engine::MeshPtr mesh, const Color& color) {
  go->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  engine::MaterialPtr material = engine::Material::New(kTransparentShader);
  material->SetColor(color);
  renderer->SetSharedMaterial(std::move(material));
  renderer->shadowCastingMode = engine::ShadowCastingMode::Off;
  return renderer;
}

// An arch standing across the road in the checkpoint's frame (x right, y up).
engine::MeshPtr RingMesh(float radius) {
  const float foot = std::asin((kRingCentreHeight + kRingFootDepth) / radius);
  std::vector<Vector3> path;
  for (int i = 0; i <= kRingSteps; ++i) {
    const float a = -foot + (3.14159265f + 2 * foot) * static_cast<float>(i) / kRingSteps;
    path.emplace_back(radius * std::cos(a), kRingCentreHeight + radius * std::sin(a), 0);
  }
  std::vector<engine::Vector2> profile;
  for (int i = 0; i < 8; ++i) {
    const float a = -6.2831853f * static_cast<float>(i) / 8;  // clockwise: faces outward
    profile.emplace_back(kRingThickness * std::cos(a), kRingThickness * std::sin(a));
  }
  engine::MeshBuilder::ExtrudeOptions options;
  options.up = engine::Vec3::forward;  // square to the whole arch
  options.closedProfile = true;
  options.caps = true;
  return engine::MeshBuilder::Extrude(profile, path, options);
}

// The road piece that carries arc length `at` (pieces are the road's children in stretch order,
// gaps left out).
engine::Collider* RoadPieceAt(const RoadSpline& spline, Transform* root, float at) {
  GameObject* road = root->Find(kRoadName) ? root->Find(kRoadName)->gameObject() : nullptr;
  if (!road) return nullptr;
  int piece = 0;
  for (const RoadStretch& s : Stretches(spline)) {
    if (s.profile == RoadProfile::Gap) continue;
    if (at >= s.from && at <= s.to && piece < road->transform()->childCount())
      return road->transform()->GetChild(piece)->gameObject()->GetComponent<engine::Collider>();
    ++piece;
  }
  return nullptr;
}

// The sign's face: a band of squares in the sign's colour and a dark grey, like a finish flag.
std::shared_ptr<engine::Texture2D> SignTexture() {
  constexpr int kColumns = 8, kRows = 2;
  auto texture = engine::Texture2D::Create(kColumns, kRows);
  texture->filterMode = engine::FilterMode::Point;
  for (int x = 0; x < kColumns; ++x)
    for (int y = 0; y < kRows; ++y)
      texture->SetPixel(x, y, (x + y) % 2 == 0 ? Color(1, 1, 1, 1) : Color(0.18f, 0.18f, 0.2f, 1));
  texture->Apply();
  return texture;
}

void BuildCheckPoint(const RoadSpline& spline, Transform* root, Transform* parent, float at,
                     int index, const std::shared_ptr<engine::Texture2D>& signFace) {
  const RoadFrame f = spline.FrameAt(at);
  GameObject* go = Child("CheckPoint", parent, f.position, f.rotation());
  go->SetName("CheckPoint " + std::to_string(index + 1));
  const float halfWidth = f.width / 2 + kKerbWidth;
  TriggerBox(go, Vector3(0, kTriggerHeight / 2, 0),
             Vector3(2 * halfWidth + 2, kTriggerHeight, kTriggerDepth));
  const float radius = halfWidth + kRingClearance;
  auto* ring = Drawn(Child("Ring", go->transform()), RingMesh(radius), kRingColor);
  auto* sign =
      Drawn(Child("Sign", go->transform(), Vector3(0, kRingCentreHeight + radius + kSignAbove, 0)),
            engine::MeshBuilder::Box(kSignSize), kSignColor);
  sign->sharedMaterial()->SetMainTexture(signFace);
  auto* checkPoint = go->AddComponent<CarVolumeCheckPoint>();
  checkPoint->ringRenderer = ring;
  checkPoint->signRenderer = sign;
  checkPoint->raycastCollider = RoadPieceAt(spline, root, at);
}

void BuildCheckPoints(const RoadSpline& spline, Transform* root, TrackLevel* level) {
  Transform* parent = Child(kCheckPointsName, root)->transform();
  const std::vector<float> at = CheckPointDistances(spline);
  const auto signFace = SignTexture();
  for (size_t i = 0; i < at.size(); ++i)
    BuildCheckPoint(spline, root, parent, at[i], static_cast<int>(i), signFace);
  level->checkPoint = parent;
}

// A burst of confetti thrown up from a corner of the goal deck.
engine::ParticleSystem* Confetti(Transform* parent, const Vector3& at, const Color& accent) {
  GameObject* go = Child("Confetti", parent, at, engine::Quat::Euler(-90, 0, 0));
  auto* fx = go->AddComponent<engine::ParticleSystem>();
  fx->main.loop = false;
  fx->main.playOnAwake = false;
  fx->main.duration = 1.5f;
  fx->main.startLifetime = engine::MinMaxCurve(2.0f, 3.2f);
  fx->main.startSpeed = engine::MinMaxCurve(10.0f, 18.0f);
  fx->main.startSize = engine::MinMaxCurve(0.6f, 1.0f);
  fx->main.startColor = engine::MinMaxGradient(accent, Color(1.0f, 0.86f, 0.2f, 1));
  fx->main.gravityModifier = 0.6f;
  fx->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  fx->emission.rateOverTime = engine::MinMaxCurve(0.0f);
  fx->emission.bursts.push_back(engine::ParticleBurst{0, kConfettiCount, 1, 0.01f});
  fx->shape.angle = 20;
  fx->shape.radius = 0.5f;
  auto* renderer = go->AddComponent<engine::ParticleSystemRenderer>();
  renderer->SetSharedMaterial(engine::ParticleSystemRenderer::NewMaterial(false));
  return fx;
}

// The track goal: the landing platform with its confetti, and the finish volume over the deck
// on a grandchild of it. Landings are predicted on the deck unless the design says otherwise.
void BuildTrackFinish(const LevelDesign& design, GameObject* goal, TrackLevel* level) {
  auto* platform = goal->AddComponent<LandingPlatform>();
  const float half = kGoalPlatformSize / 2 - kConfettiInset;
  for (float x : {-half, half})
    for (float z : {-half, half})
      platform->particleFXs.emplace_back(
          Confetti(goal->transform(), Vector3(x, 0.2f, z), design.look.accent));
  GameObject* finish = Child(kFinishName, goal->transform());
  GameObject* volume = Child(kWinVolumeName, finish->transform());
  TriggerBox(volume, Vector3(0, kFinishHeight / 2, 0),
             Vector3(kGoalPlatformSize, kFinishHeight, kGoalPlatformSize));
  auto* win = volume->AddComponent<CarVolumeWin>();
  if (design.predictLanding) win->predictCollider = goal->GetComponent<engine::Collider>();
  level->landingPlatform = platform;
}

// The ramp goal: the completion trigger over the deck and the win camera's standing point.
void BuildRampFinish(GameObject* goal, TrackLevel* level) {
  GameObject* go = Child(kCompleteTriggerName, goal->transform());
  TriggerBox(go, Vector3(0, kFinishHeight / 2, 0),
             Vector3(kGoalPlatformSize, kFinishHeight, kGoalPlatformSize));
  auto* trigger = go->AddComponent<RampModeCompleteTrigger>();
  GameObject* eye = Child(kWinCameraPointName, goal->transform(), kRampCameraOffset);
  eye->transform()->SetLocalRotation(
      engine::Quat::LookRotation(Vector3(0) - kRampCameraOffset, engine::Vec3::up));
  trigger->cameraPoint = eye->transform();
  level->completeTrigger = trigger;
}

void ArmFalloutPlanes(TrackLevel* level) {
  GameObject* group = level->falloutGroup.get();
  if (!group) return;
  for (int i = 0; i < group->transform()->childCount(); ++i) {
    group->transform()->GetChild(i)->gameObject()->AddComponent<FalloutPlane>();
  }
}

}  // namespace

std::vector<float> CheckPointDistances(const RoadSpline& spline) {
  const int n = static_cast<int>(spline.controlPoints().size());
  if (n < 4) return {};
  // The course proper: from the platform's front edge to where the goal deck begins.
  const float from = spline.DistanceOf(1), to = spline.DistanceOf(n - 2);
  // Runs of plain road, pieces joined.
  std::vector<std::pair<float, float>> runs;
  for (const RoadStretch& s : Stretches(spline)) {
    if (s.profile != RoadProfile::Flat) continue;
    if (!runs.empty() && std::fabs(runs.back().second - s.from) < 0.01f)
      runs.back().second = s.to;
    else
      runs.emplace_back(s.from, s.to);
  }
  std::vector<float> out;
  for (float share : kCheckPointShares) {
    const float wanted = from + share * (to - from);
    float best = -1, bestGap = 1e9f;
    for (auto [a, b] : runs) {
      const float lo = std::max(a + kCheckPointMargin, from + kCheckPointMargin);
      const float hi = std::min(b - kCheckPointMargin, to - kCheckPointMargin);
      if (lo > hi) continue;
      const float at = std::clamp(wanted, lo, hi);
      if (std::fabs(at - wanted) < bestGap) bestGap = std::fabs(at - wanted), best = at;
    }
    // Course order, one ring per place.
    if (best >= 0 && (out.empty() || best > out.back() + kCheckPointMargin)) out.push_back(best);
  }
  return out;
}

void BuildLevelEvents(const LevelDesign& design, const RoadSpline& spline, Transform* root,
                      GameObject* goal, TrackLevel* level) {
  if (design.kind == LevelKind::Track) {
    BuildCheckPoints(spline, root, level);
    BuildTrackFinish(design, goal, level);
  } else {
    BuildRampFinish(goal, level);
    ArmFalloutPlanes(level);
  }
}

}  // namespace tervane::content
