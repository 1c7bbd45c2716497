/*
 * Runs a session on foot on a level's start platform as a small state machine that Update polls:
 * first the level load, then the character loads, then play. Once the level is there the cars are
 * parked and the characters requested, so the deck exists before anyone is stood on it. In play
 * either the first character follows the keyboard and joystick and is put back after a fall, or,
 * when scripted, the characters walk one after another to the cars' doors, each arrival's callback
 * starting the next walk. The spawn points filled while parking are reused for seating and for
 * respawning.
 */
#include "content/levels/on_foot_session.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "character/actor_common_data.h"
#include "character/ragdoll_controller.h"
#include "character/tps_config.h"
#include "character/tps_controller.h"
#include "character/tps_input.h"
#include "content/cameras/tps_camera_rig.h"
#include "content/car_templates.h"
#include "content/characters/character_line_up.h"
#include "content/characters/walking_character.h"
#include "content/scene_view.h"
#include "foundation/catalogue/archive_asset_collection.h"
#include "foundation/catalogue/game_utility.h"
#include "foundation/util/game_layers.h"
#include "modes/start_landing.h"
#include "modes/track_data_manager.h"
#include "modes/track_game_play.h"
#include "modes/track_level.h"
#include "platform/assets/resources.h"
#include "platform/core/core.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/render/light.h"
#include "platform/render/texture.h"
#include "platform/ui/ui_factory.h"
#include "vehicles/cameras/tps_camera.h"
#include "vehicles/car_visual_keeper.h"
#include "vehicles/dravo_car_builder.h"
#include "vehicles/dravo_car_controller.h"

namespace tervane::content {
namespace {

using engine::Vector3;
using Velmora::AssetManagement::AssetManager;

// How many character spawn points are asked of the platform; LoadCharacters makes at most one
// character per point returned.
constexpr int kCharacterCount = 5;
// Parked cars are dropped this far above the deck and seated by the builder.
constexpr float kDropHeight = 0.3f;
// Where a character is stood on the deck: a ray from this high above its spawn point.
constexpr float kSeatRayHeight = 3;
// Measured from the raised start, so the ray reaches 7 below the spawn point. On a miss the
// character keeps the spawn point as given.
constexpr float kSeatRayLength = 10;
// The car template's door object names where the driver stands.
constexpr const char* kDoorStandPointName = "Stand Point";
// The walk to a door rounds the car this far beyond its wheels.
constexpr float kCornerClearance = 1.6f;
constexpr float kReportSeconds = 1;
constexpr float kJoystickDiameter = 220;
constexpr float kJoystickMargin = 60;
constexpr int kDiscPixels = 128;
const engine::Color kJoystickBack(0.08f, 0.09f, 0.12f, 0.45f);
const engine::Color kJoystickHandle(1, 1, 1, 0.85f);
const engine::Color kHintPanel(0.08f, 0.09f, 0.12f, 0.6f);

// A soft-edged white disc, what the joystick's circles wear. Made once for the process.
engine::Sprite* DiscSprite() {
  static std::unique_ptr<engine::Sprite> sprite;
  if (sprite) return sprite.get();
  auto texture = engine::Texture2D::Create(kDiscPixels, kDiscPixels);
  texture->name = "UI Disc";
  texture->wrapMode = engine::TextureWrapMode::Clamp;
  std::vector<engine::Color32> pixels(kDiscPixels * kDiscPixels);
  const float r = kDiscPixels * 0.5f;
  for (int y = 0; y < kDiscPixels; ++y)
    for (int x = 0; x < kDiscPixels; ++x) {
      // Signed distance from the pixel's centre to a circle of radius 63, negative inside. The
      // circle is one pixel smaller than the half size, which leaves room for the soft edge within
      // the texture.
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) - (r - 1);
      // A ramp one pixel wide: d = -0.5 gives full alpha, 0 gives 0.5 (stored as 128) and 0.5
      // gives none. The colour stays white throughout, so each image's own colour tints the disc.
      const float a = engine::Mathf::Clamp01(0.5f - d);
      pixels[y * kDiscPixels + x] = {255, 255, 255, static_cast<uint8_t>(a * 255 + 0.5f)};
    }
  texture->SetPixels32(pixels);
  texture->Apply();
  sprite = engine::Sprite::Create("UI Disc", texture, engine::Rect(0, 0, kDiscPixels, kDiscPixels));
  return sprite.get();
}

// Heading in degrees, 0 along +z and 90 along +x, between -180 and 180. The arrival line wraps it
// with Repeat, so (-1, 0, 0) gives -90 and is printed as 270.
float YawOf(const Vector3& v) { return std::atan2(v.x, v.z) * engine::Mathf::Rad2Deg; }

std::string Format(const Vector3& p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return text;
}

// Null when the car has no door object or the door has no child of that name; StartNextWalk then
// passes over the character.
engine::Transform* StandPoint(Dravo_CarController* car) {
  engine::GameObject* door = GameUtility::GetCarInteractable(car);
  return door ? door->transform()->Find(kDoorStandPointName) : nullptr;
}

// Around the car to its driver's door on the left: straight there from the left side, by the
// nearer left corner from behind or ahead, round the rear from the right side.
std::vector<Vector3> DoorPath(Dravo_CarController& car, const Vector3& from,
                              const Vector3& standPoint) {
  engine::Transform* t = car.transform();
  const Vector3 stand = t->InverseTransformPoint(standPoint);
  // Both ends start at the door's own z, so a car with no known wheels still gets corners ahead of
  // and behind the door.
  float rear = stand.z, front = stand.z;
  if (auto* visual = car.GetComponent<CarVisualKeeper>())
    for (const auto& wheel : visual->wheelPositions) {
      if (!wheel) continue;
      const float z = t->InverseTransformPoint(wheel->position()).z;
      rear = std::min(rear, z);
      front = std::max(front, z);
    }
  // With wheels at z -1.3 and 1.4 and the door between them, the corners lie at -2.9 and 3.0.
  rear -= kCornerClearance;
  front += kCornerClearance;
  const Vector3 local = t->InverseTransformPoint(from);
  // Turns a point in the car's space into a world point at the walker's height, so a car standing
  // at a tilt doesn't lift or sink the path.
  auto world = [&](float x, float z) {
    Vector3 p = t->TransformPoint(Vector3(x, 0, z));
    p.y = from.y;
    return p;
  };
  // The order of the tests matters: the left side is settled first, so the later ones deal with
  // walkers right of the stand point. With the door at x -1.5 and the rear at -2.9, a walker at
  // (0.5, -4) gets one corner, while one at (2, 0) goes by (1.5, -2.9) and (-1.5, -2.9). Negating
  // stand.x mirrors the door's side onto the right.
  if (local.x <= stand.x) return {standPoint};
  if (local.z <= rear) return {world(stand.x, rear), standPoint};
  if (local.z >= front) return {world(stand.x, front), standPoint};
  return {world(-stand.x, rear), world(stand.x, rear), standPoint};
}

}  // namespace

// Null in a scripted session, with no characters, or when the first one is gone or has no
// controller, so callers must check it.
TPSController* OnFootSession::playedCharacter() const {
  if (scripted || characters_.empty() || !characters_[0]) return nullptr;
  return characters_[0]->GetComponent<TPSController>();
}

void OnFootSession::Start() {
  auto* catalogue = engine::Resources::Load<TrackDataManager>(TrackDataManager::kAssetName);
  // Without the catalogue no load is ever requested, so the session switches itself off rather
  // than wait for one.
  if (!catalogue) {
    engine::Log::Error("on foot: the level catalogue is missing");
    SetEnabled(false);
    return;
  }
  TrackGamePlay::mode = kind == LevelKind::Track ? TervaneMode::Track : TervaneMode::Ramp;
  if (kind == LevelKind::Track)
    catalogue->GetTrackLevel(index, levelLoad_);
  else
    catalogue->GetRampLevel(index, levelLoad_);
}

void OnFootSession::Update() {
  switch (stage_) {
    case Stage::LoadingLevel:
      if (levelLoad_.IsDone()) OnLevelLoaded();
      return;
    case Stage::LoadingCharacters:
      // One unfinished load holds everybody back. An empty list passes straight through, so a
      // missing content catalogue ends in the error of OnCharactersLoaded.
      for (const auto& load : characterLoads_)
        if (!load.IsDone()) return;
      OnCharactersLoaded();
      return;
    case Stage::Playing:
      if (scripted)
        ReportWalk();
      else
        PlayStep();
      return;
  }
}

void OnFootSession::OnLevelLoaded() {
  engine::GameObject* go = levelLoad_.Result();
  level_ = go ? go->GetComponent<TrackLevel>() : nullptr;
  if (!level_ || !level_->startLanding || !level_->startLanding->spawnPositions) {
    engine::Log::Error("on foot: the level could not be loaded");
    SetEnabled(false);
    return;
  }
  engine::RenderSettings::skybox = level_->skyboxMaterial;
  engine::RenderSettings::sun = level_->directionLight.get();
  engine::Log::Info("On foot: the start platform of " + go->name());
  // Must come before LoadCharacters: it fills the spawn positions and rotations which that method
  // reads and which bound its loop.
  ParkCars();
  LoadCharacters();
  stage_ = Stage::LoadingCharacters;
}

void OnFootSession::ParkCars() {
  std::vector<Vector3> carPositions;
  std::vector<engine::Quaternion> carRotations;
  level_->startLanding->spawnPositions->GetPoint(spawnPositions_, spawnRotations_, carPositions,
                                                 carRotations, kCarSlots, kCharacterCount);
  const auto& promises = CarPromises();
  // Slots beyond the number of templates start over: with 3 templates the fourth slot gets the
  // first again. The empty check also keeps the modulo from dividing by zero.
  for (int i = 0; i < kCarSlots && !promises.empty(); ++i) {
    engine::GameObject* go =
        engine::Instantiate(engine::Resources::LoadTemplate(promises[i % promises.size()].id),
                            carPositions[i] + Vector3(0, kDropHeight, 0), carRotations[i]);
    auto* car = go ? go->GetComponent<Dravo_CarController>() : nullptr;
    // A slot that yields no car adds no entry, so an index into cars_ counts cars made, not slots.
    if (!car) continue;
    DressCarWhenBare(go);
    Dravo_CarBuilder::Build(car, level_->startLanding->mainCollider.get(),
                            carRotations[i] * engine::Vec3::forward);
    cars_.emplace_back(car);
  }
}

void OnFootSession::LoadCharacters() {
  ArchiveAssetCollection* catalogue = ArchiveAssetCollection::Instance();
  if (!catalogue) {
    engine::Log::Error("on foot: the content catalogue is missing");
    return;
  }
  // Restricts the seating ray to the track and ground layers, so colliders on other layers can't
  // be taken for the deck.
  const uint32_t deck = engine::LayerMask::GetMask({kTrackLayerName, kGroundLayerName});
  for (size_t i = 0; i < catalogue->actorDatas.size() && i < spawnPositions_.size(); ++i) {
    const ActorData1& actor = catalogue->actorDatas[i];
    if (!actor.actorReference.RuntimeKeyIsValid()) {
      engine::Log::Warning("on foot: " + actor.actorId + " has no template");
      continue;
    }
    engine::RaycastHit hit;
    Vector3 at = spawnPositions_[i];
    if (engine::Physics::Raycast(at + Vector3(0, kSeatRayHeight, 0), engine::Vec3::down, hit,
                                 kSeatRayLength, deck, engine::QueryTriggerInteraction::Ignore))
      at = hit.point;
    // Stored back because Respawn uses this array and should return the character to the deck, not
    // to the raw spawn point.
    spawnPositions_[i] = at;
    AssetManager::Handle<TPSConfig> load;
    AssetManager::TryInstantiateOrLoadAsync<TPSConfig>(actor.actorReference, at, spawnRotations_[i],
                                                       nullptr, load);
    characterLoads_.push_back(load);
  }
}

void OnFootSession::OnCharactersLoaded() {
  for (auto& load : characterLoads_) {
    TPSConfig* config = load.Result();
    if (!config) continue;
    // Numbered by place in characters_, without gaps: if the second of three loads fails, the
    // other two become 0 and 1.
    config->index = static_cast<int>(characters_.size());
    characters_.emplace_back(config);
  }
  characterLoads_.clear();
  // Set even when nobody loaded; PlayStep and ReportWalk both return at once on an empty list.
  stage_ = Stage::Playing;
  if (characters_.empty()) {
    engine::Log::Error("on foot: no character could be loaded");
    return;
  }
  camera_ = CreateTPSCamera();
  if (scripted) {
    engine::Log::Info("On foot: each character walks to a parked car's door");
    StartNextWalk();
    return;
  }
  // The first is yours; the others wait their turn, dancing now and then.
  for (size_t i = 1; i < characters_.size(); ++i) {
    auto* dancer = characters_[i]->gameObject()->AddComponent<CharacterShowcaseDancer>();
    dancer->dance = static_cast<int>(i);
    // The idle time grows with the index, 3 for the second character and 4 for the third, so the
    // dancers don't share one rhythm.
    dancer->idleSeconds = 2 + static_cast<float>(i);
  }
  TPSConfig* picked = characters_[0].get();
  WalkingCharacter w = MakeWalking(picked->gameObject(), camera_->transform());
  if (w.controller) BindStandInRagdoll(*w.controller);
  AimAtCharacter(*camera_, picked->cameraLookTarget.get(), picked->transform());
  BuildControls();
  engine::Log::Info("On foot: " + picked->actorCommonData->actorId +
                    " walks (WASD or the joystick, Shift runs); drag to look around");
}

void OnFootSession::StartNextWalk() {
  // Advances before anything can fail, so the call to itself below for a skipped character always
  // ends. After the last walk the index stays at the list's size, which also silences ReportWalk.
  ++walking_;
  if (walking_ >= static_cast<int>(characters_.size())) {
    engine::Log::Info("On foot: every character stands at its car's door");
    return;
  }
  TPSConfig* config = characters_[walking_].get();
  Dravo_CarController* car =
      walking_ < static_cast<int>(cars_.size()) ? cars_[walking_].get() : nullptr;
  engine::Transform* stand = StandPoint(car);
  if (!config || !stand) {
    engine::Log::Warning("on foot: character " + std::to_string(walking_) + " has no car to go to");
    StartNextWalk();
    return;
  }
  WalkingCharacter w = MakeWalking(config->gameObject(), camera_->transform());
  BindStandInRagdoll(*w.controller);
  AimAtCharacter(*camera_, config->cameraLookTarget.get(), config->transform());
  const Vector3 from = config->transform()->position();
  Vector3 standPoint = stand->position();
  // The stand point is brought to the walker's height, so the distances reported later measure the
  // way along the ground rather than a height difference.
  standPoint.y = from.y;
  Vector3 facing = stand->forward();
  // Flattened before normalizing, so the final facing is a level unit direction even if the car
  // leans.
  facing.y = 0;
  facing = engine::Vec3::Normalize(facing);
  const std::vector<Vector3> path = DoorPath(*car, from, standPoint);
  Walk walk;
  walk.actorId = config->actorCommonData ? config->actorCommonData->actorId : "";
  const std::string& name = car->gameObject()->name();
  // A name without a bracket is kept whole, since find then returns npos.
  walk.carId = name.substr(0, name.find('('));  // the catalogue id, without the copy's suffix
  walk.standPoint = standPoint;
  walk.standForward = facing;
  // Must be stored before MovePath is called, as the arrival callback writes into the last entry.
  // Skipped characters add none, so walks_ can't be indexed by walking_.
  walks_.push_back(walk);
  walkStart_ = engine::Time::time();
  nextReport_ = walkStart_ + kReportSeconds;
  engine::Log::Info(walk.actorId + " walks from " + Format(from) + " to the door of " + walk.carId +
                    " at " + Format(standPoint) + " by " + std::to_string(path.size()) +
                    " point(s)");
  // The callback can run many frames later, so it holds references it can test instead of raw
  // pointers, and does nothing if the session or the controller is gone by then.
  engine::Ref<TPSController> controller = w.controller;
  engine::Ref<OnFootSession> self(this);
  w.controller->MovePath(path, facing, [self, controller] {
    OnFootSession* session = self.get();
    TPSController* c = controller.get();
    if (!session || !c) return;
    Walk& done = session->walks_.back();
    done.endPosition = c->transform()->position();
    done.endForward = c->transform()->forward();
    done.seconds = engine::Time::time() - session->walkStart_;
    char line[200];
    std::snprintf(line, sizeof line,
                  "%s stands at the door of %s after %.1f s: %.3f m from the stand point, "
                  "facing %.1f deg (the door's %.1f deg)",
                  done.actorId.c_str(), done.carId.c_str(), done.seconds,
                  engine::Vec3::Distance(done.endPosition, done.standPoint),
                  engine::Mathf::Repeat(YawOf(done.endForward), 360),
                  engine::Mathf::Repeat(YawOf(done.standForward), 360));
    engine::Log::Info(line);
    // Has to stay last: it may append to walks_, after which the reference `done` may no longer be
    // valid.
    session->StartNextWalk();
  });
}

void OnFootSession::ReportWalk() {
  if (walking_ < 0 || walking_ >= static_cast<int>(characters_.size())) return;
  if (engine::Time::time() < nextReport_) return;
  // Steps from the due time, not from now, so late frames don't shift the rhythm: a report due at
  // 11 and made at 11.02 is followed by one due at 12.
  nextReport_ += kReportSeconds;
  TPSConfig* config = characters_[walking_].get();
  if (!config) return;
  const Walk& walk = walks_.back();
  char line[160];
  std::snprintf(line, sizeof line, "  %s at %s, %.1f m from the door", walk.actorId.c_str(),
                Format(config->transform()->position()).c_str(),
                engine::Vec3::Distance(config->transform()->position(), walk.standPoint));
  engine::Log::Info(line);
}

void OnFootSession::BuildControls() {
  engine::Canvas* canvas = engine::ui::CreateCanvas("OnFootControls", {1280, 720}, 0.5f, 10);
  engine::FixedJoystick* stick =
      engine::ui::CreateJoystick(canvas->transform(), "Joystick", kJoystickDiameter);
  auto* rt = stick->GetComponent<engine::RectTransform>();
  // Anchors and pivot share the lower left corner, so the margin is the gap between the screen's
  // corner and the joystick's.
  rt->SetAnchors(engine::Vector2(0, 0), engine::Vector2(0, 0));
  rt->SetPivot(engine::Vector2(0, 0));
  rt->SetAnchoredPosition(engine::Vector2(kJoystickMargin, kJoystickMargin));
  for (engine::Image* circle :
       {stick->GetComponent<engine::Image>(), stick->handle->GetComponent<engine::Image>()}) {
    circle->sprite = DiscSprite();
    circle->type = engine::Image::Type::Simple;
  }
  stick->GetComponent<engine::Image>()->color = kJoystickBack;
  stick->handle->GetComponent<engine::Image>()->color = kJoystickHandle;
  joystick_ = stick;
  engine::Image* panel =
      engine::ui::CreatePanel(canvas->transform(), "HintPanel", kHintPanel, {700, 44});
  auto* panelRt = panel->rectTransform();
  panelRt->SetAnchors(engine::Vector2(0.5f, 1), engine::Vector2(0.5f, 1));
  panelRt->SetPivot(engine::Vector2(0.5f, 1));
  panelRt->SetAnchoredPosition(engine::Vector2(0, -12));
  // Lets pointer input through, so a drag to look around can begin on top of the hint.
  panel->raycastTarget = false;
  engine::ui::CreateText(panel->transform(), "Hint",
                         "WASD or the joystick: walk (Shift runs)  ·  drag: look around", 22,
                         {680, 36});
}

void OnFootSession::PlayStep() {
  TPSController* controller = playedCharacter();
  if (!controller) return;
  if (TPSInput* input = controller->input.get()) {
    input->ProcessInputEditor();
    if (engine::Joystick* stick = joystick_.get()) {
      const engine::Vector2 d = stick->Direction();
      // Replaces the keyboard's move just when the stick is pushed; copying a resting stick's zero
      // would cancel WASD.
      if (glm::dot(d, d) > 0) input->move = d;
    }
  }
  // A disabled controller is what counts as fallen here. The time adds up over frames until
  // kRespawnSeconds, and Respawn clears it.
  if (controller->enabled()) return;
  fallenFor_ += engine::Time::deltaTime();
  if (fallenFor_ >= kRespawnSeconds) Respawn();
}

void OnFootSession::Respawn() {
  fallenFor_ = 0;
  TPSController* controller = playedCharacter();
  TPSConfig* config = characters_[0].get();
  if (!controller || !config) return;
  // The ragdoll is switched off before the move, and the capsule and controller are switched on
  // after it, so they resume at the spawn point and not where the body lay.
  if (RagdollController* ragdoll = controller->ragdollController.get()) ragdoll->SetActive(false);
  config->transform()->SetPositionAndRotation(spawnPositions_[0], spawnRotations_[0]);
  if (auto* capsule = controller->controller.get()) capsule->SetEnabled(true);
  controller->SetEnabled(true);
  controller->SetSpeed(0);
  if (engine::Animator* a = config->animator.get())
    a->SetBool(TPSController::kFallParameter, false);
  // The character has jumped, so the camera is aimed at it afresh.
  AimAtCharacter(*camera_, config->cameraLookTarget.get(), config->transform());
  engine::Log::Info("On foot: " + config->actorCommonData->actorId + " is back on the platform");
}

}  // namespace tervane::content
