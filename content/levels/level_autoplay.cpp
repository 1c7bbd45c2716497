#include "content/levels/level_autoplay.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "content/autoplay_overlay.h"
#include "content/cameras/chase_camera_rig.h"
#include "content/intro_overlay.h"
#include "content/levels/level_rendering.h"
#include "content/scene_view.h"
#include "content/vehicle_content.h"
#include "modes/track_data_manager.h"
#include "modes/track_game_play.h"
#include "modes/track_level.h"
#include "platform/assets/resources.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "ui/in_level/track_intro_ui_controller.h"
#include "ui/in_level/track_transition_ui_controller.h"
#include "vehicles/cameras/dravo_camera.h"
#include "vehicles/cameras/level_intro.h"
#include "vehicles/dravo_car_controller.h"

namespace tervane::content {

namespace {
constexpr int kCarSlots = 6;
constexpr int kCharacters = 4;
// A slot in the middle of the start, facing nearly straight down the course.
constexpr int kAutoplaySlot = 2;
constexpr float kReportSeconds = 2;
// Cars are dropped this far above the deck and settle on their wheels.
constexpr float kDropHeight = 0.3f;
constexpr float kMaxLateralOffset = 4;
// Further than this from its path point, the car has left the course.
constexpr float kLostDistance = 40;
constexpr float kGoalHoldSeconds = 3;
}  // namespace

bool ParseLevelArgument(const std::string& text, LevelKind& kind, int& index) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  const std::string mode = text.substr(0, colon);
  if (mode == "track")
    kind = LevelKind::Track;
  else if (mode == "ramp")
    kind = LevelKind::Ramp;
  else
    return false;
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  auto [end, error] = std::from_chars(first, last, index);
  return error == std::errc() && end == last && first != last && index >= 0;
}

Dravo_CarController* PlaceCarOnStart(TrackLevel& level, TrackGamePlay& manager, int slot,
                                     float lateralOffset) {
  if (!level.startLanding || !level.startLanding->spawnPositions) return nullptr;
  std::vector<engine::Vector3> carPositions, characterPositions;
  std::vector<engine::Quaternion> carRotations, characterRotations;
  level.startLanding->spawnPositions->GetPoint(characterPositions, characterRotations, carPositions,
                                               carRotations, kCarSlots, kCharacters);
  slot = std::clamp(slot, 0, kCarSlots - 1);
  if (static_cast<int>(manager.latteralOffetAIList.size()) <= slot)
    manager.latteralOffetAIList.resize(kCarSlots, 0);
  manager.latteralOffetAIList[slot] = lateralOffset;

  engine::GameObject* go = engine::Instantiate(
      engine::Resources::LoadTemplate(kCar9TemplateName),
      carPositions[slot] + engine::Vector3(0, kDropHeight, 0), carRotations[slot]);
  auto* car = go ? go->GetComponent<Dravo_CarController>() : nullptr;
  if (!car) return nullptr;
  car->points = level.followPoints;
  car->trackGameplay = &manager;
  car->index = slot;
  car->isAI = true;
  car->maxLateralOffset = kMaxLateralOffset;
  car->FindClosestPoint();
  car->isFollowingPath = true;
  return car;
}

void HoldSpeed(Dravo_CarController& car, float kmh) {
  const float error = kmh - car.speed;
  car.gasInput = std::clamp(error / 10.0f, 0.0f, 1.0f);
  car.brakeInput = error < -8 ? 0.4f : 0.0f;
}

float CruiseSpeed(LevelKind kind) { return kind == LevelKind::Ramp ? 85.0f : 65.0f; }

void LevelAutoplay::Start() {
  auto* catalogue = engine::Resources::Load<TrackDataManager>(TrackDataManager::kAssetName);
  if (!catalogue) {
    engine::Log::Error("autoplay: the level catalogue is missing");
    return;
  }
  TrackGamePlay::mode = kind == LevelKind::Track ? TervaneMode::Track : TervaneMode::Ramp;
  if (kind == LevelKind::Track)
    catalogue->GetTrackLevel(index, load_);
  else
    catalogue->GetRampLevel(index, load_);
  manager_ = engine::GameObject::Create("TrackGamePlay")->AddComponent<TrackGamePlay>();
  chase_ = CreateChaseCamera();
}

void LevelAutoplay::Update() {
  if (!level_) {
    if (!load_.IsDone()) return;
    engine::GameObject* go = load_.Result();
    level_ = go ? go->GetComponent<TrackLevel>() : nullptr;
    if (!level_) {
      engine::Log::Error("autoplay: the level could not be loaded");
      SetEnabled(false);
      return;
    }
    engine::Log::Info("Tervane started: autoplay on " + level_->gameObject()->name());
    // The track mode wires the level's sky and sun the same way.
    engine::RenderSettings::skybox = level_->skyboxMaterial;
    engine::RenderSettings::sun = level_->directionLight.get();
    events_.Watch(*level_);
    if (DravoCamera* chase = chase_.get())
      if (auto* eye = chase->GetComponentInChildren<engine::Camera>(true))
        CullLevelProps(*eye, *level_);
    Restart();
    PlayIntro();
    return;
  }
  if (introPlaying_) {
    HoldStill();
    return;
  }
  Drive();
}

void LevelAutoplay::PlayIntro() {
  StartLanding* start = level_->startLanding.get();
  LevelIntro* intro = start ? start->levelIntro.get() : nullptr;
  DravoCamera* chase = chase_.get();
  Dravo_CarController* car = car_.get();
  if (!intro || !chase || !car || !chase->GetCameraTransform()) return;
  // Play begins where the chase camera will stand behind the parked car once it has dropped
  // onto the deck, so the zoom ends where the chase view takes over.
  engine::Transform* pivot = chase->cameraPivotTransform.get();
  const engine::Vector3 position = pivot->position() - engine::Vector3(0, kDropHeight, 0);
  const engine::Quaternion rotation = pivot->rotation();
  chase->SetEnabled(false);
  if (auto* overlay = GetComponent<AutoplayOverlay>()) overlay->SetShown(false);
  const IntroScreens screens = CreateIntroScreens();
  intro->target = chase->GetCameraTransform()->gameObject()->GetComponent<engine::Camera>();
  intro->introUI = screens.intro;
  intro->transitionUI = screens.fade;
  // The zoom comes down from over the parked cars looking down the course: its anchor is the
  // spawn layout turned to face back, since the zoom point turns round from its anchor.
  if (start->spawnPositions) {
    engine::Transform* layout = start->spawnPositions->transform();
    if (!zoomAnchor_) zoomAnchor_ = engine::GameObject::Create("Intro Zoom Anchor")->transform();
    zoomAnchor_->SetPositionAndRotation(
        layout->position(),
        engine::Quat::AngleAxis(180, engine::Vector3(0, 1, 0)) * layout->rotation());
    intro->FixZoomPosition(zoomAnchor_.get());
  }
  intro->gameObject()->SetActive(true);
  introPlaying_ = true;
  engine::Log::Info("intro of " + level_->gameObject()->name() + " playing");
  engine::Ref<LevelAutoplay> self(this);
  intro->Play(position, rotation, [self] {
    if (self) self->OnIntroDone();
  });
}

void LevelAutoplay::OnIntroDone() {
  introPlaying_ = false;
  engine::Log::Info("intro done; driving");
  if (auto* overlay = GetComponent<AutoplayOverlay>()) overlay->SetShown(true);
  DravoCamera* chase = chase_.get();
  if (!chase) return;
  // The intro hands the camera back at the pivot; it rides there unturned.
  if (engine::Transform* eye = chase->GetCameraTransform())
    eye->SetLocalPositionAndRotation(engine::Vector3(0), engine::Quaternion(1, 0, 0, 0));
  chase->SetEnabled(true);
  if (Dravo_CarController* car = car_.get()) chase->Blend(car->transform()->forward());
  startTime_ = engine::Time::time();
}

// Parked with the engine idling while the intro flies over.
void LevelAutoplay::HoldStill() {
  if (Dravo_CarController* car = car_.get()) {
    car->gasInput = 0;
    car->brakeInput = 0;
    car->handbrakeInput = 1;
  }
}

void LevelAutoplay::Restart() {
  if (car_) engine::Destroy(car_->gameObject());
  car_ = PlaceCarOnStart(*level_, *manager_, kAutoplaySlot, 0);
  startTime_ = engine::Time::time();
  arrivedAt_ = -1;
  if (!car_) {
    engine::Log::Error("autoplay: the car could not be placed");
    return;
  }
  DressCarWhenBare(car_->gameObject());
  // The autoplay drives as the player, so the rings and the goal answer it.
  car_->isAI = false;
  events_.Rearm();
  if (DravoCamera* chase = chase_.get()) {
    chase->SetTarget(car_.get());
    chase->ResetState();
    chase->Blend(car_->transform()->forward());
  }
}

void LevelAutoplay::Drive() {
  Dravo_CarController* car = car_.get();
  if (!car) return;
  HoldSpeed(*car, CruiseSpeed(kind));
  car->handbrakeInput = 0;
  // The race-progress step runs in the track mode only; the ramp autoplay reports it too.
  if (kind == LevelKind::Ramp) car->UpdateRaceProgressIndex();
  const engine::Vector3 p = car->transform()->position();
  if (engine::Time::frameCount() % static_cast<int>(kReportSeconds * 60) == 0) {
    char line[200];
    std::snprintf(
        line, sizeof line,
        "t=%5.1f s  speed %5.1f km/h  gear %d  progress %3.0f%%  at (%6.1f, %5.1f, %6.1f)",
        engine::Time::time() - startTime_, car->speed, car->currentGear,
        100 * car->GetCarRaceProgress(), p.x, p.y, p.z);
    engine::Log::Info(line);
  }
  const std::vector<FollowPoint>& path = level_->points();
  if (!path.empty()) {
    const size_t i = std::min<size_t>(std::max(car->pointIndex, 0), path.size() - 1);
    if (engine::Vec3::Distance(p, path[i].position) > kLostDistance) {
      engine::Log::Info("the car left the course; starting again");
      Restart();
      return;
    }
  }
  if (!car->isFollowingPath && car->engineRunning) {
    // The car stops on the goal for the celebration before the next run.
    if (arrivedAt_ < 0) {
      arrivedAt_ = engine::Time::time();
      char line[120];
      std::snprintf(line, sizeof line, "reached the goal in %.1f s (run %d)",
                    arrivedAt_ - startTime_, ++laps_);
      engine::Log::Info(line);
    }
    car->gasInput = 0;
    car->brakeInput = 1;
    if (engine::Time::time() - arrivedAt_ >= kGoalHoldSeconds) {
      engine::Log::Info("starting again");
      Restart();
    }
  }
}

}  // namespace tervane::content
