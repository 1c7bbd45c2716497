#include "content/boot_scene.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "content/autoplay_overlay.h"
#include "content/cameras/chase_camera_rig.h"
#include "content/characters/character_line_up.h"
#include "content/levels/level_autoplay.h"
#include "content/levels/on_foot_session.h"
#include "content/loading_screen.h"
#include "content/scene_view.h"
#include "content/vehicle_content.h"
#include "foundation/profile/serialize_event_handler.h"
#include "foundation/profile/user_data.h"
#include "platform/app/application.h"
#include "platform/assets/resources.h"
#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "vehicles/dravo_car_controller.h"

namespace tervane::content {
namespace {

// Stands in for the home scene until the screens exist: a car laps the banked test track on
// its own and the run prints how it goes.
class BootAutoplay : public engine::Component {
  ENGINE_COMPONENT(BootAutoplay)

 public:
  void Start() override {
    if (const UserData* profile = UserData::current.get())
      engine::Log::Info("Profile: session " + std::to_string(profile->session) + ", " +
                        std::to_string(profile->dayActive) + " day(s) played");
    engine::Log::Info("Tervane started: autoplay on the banked test track");
    SetUpDaylight();
    DressBankedTrack(
        engine::Instantiate(engine::Resources::LoadTemplate(kBankedTrackTemplateName)));
    // On the ring's centre line, heading along it (counter-clockwise seen from above).
    engine::Vector3 start(kBankedTrackRadius, 1.5f, 0);
    engine::GameObject* go = engine::Instantiate(engine::Resources::LoadTemplate(kCar9TemplateName),
                                                 start, engine::Quaternion(1, 0, 0, 0));
    car_ = go ? go->GetComponent<Dravo_CarController>() : nullptr;
    StageTheTestGround();
    if (!car_) {
      engine::Log::Error("autoplay: the car template could not be placed");
      return;
    }
    DressCarWhenBare(go);
    CreateChaseCamera(car_.get());
  }

  // The five characters waiting inside the ring, seen in a corner over the follow view.
  static void StageTheTestGround() {
    PlaceCharacterLineUp(kLineUpCentre);
    engine::GameObject* view = engine::GameObject::Create("Line-up Camera");
    auto* camera = view->AddComponent<engine::Camera>();
    camera->fieldOfView = 45;
    camera->depth = 1;
    camera->rect = engine::Rect(0.70f, 0.04f, 0.27f, 0.27f);
    view->transform()->SetPosition(kLineUpCentre + engine::Vector3(0, 1.7f, 8));
    view->transform()->SetRotation(engine::Quat::LookRotation(
        kLineUpCentre + engine::Vector3(0, 0.9f, 0) - view->transform()->position()));
  }

  void Update() override {
    Dravo_CarController* car = car_.get();
    if (!car) return;
    // Aim at a point a little further round the ring.
    engine::Vector3 p = car->transform()->position();
    float angle = std::atan2(p.z, p.x) + 0.35f;
    engine::Vector3 target(std::cos(angle) * kBankedTrackRadius, p.y,
                           std::sin(angle) * kBankedTrackRadius);
    engine::Vector3 to = target - p;
    float steer =
        engine::Vec3::SignedAngle(car->transform()->forward(), to, engine::Vector3(0, 1, 0));
    car->handSteerInput = std::clamp(steer / 25.0f, -1.0f, 1.0f);
    car->gasInput = car->speed < 70 ? 0.8f : 0.2f;
    car->brakeInput = 0;

    if (engine::Time::frameCount() % 120 == 0) {
      char line[160];
      std::snprintf(
          line, sizeof line,
          "t=%5.1f s  speed %5.1f km/h  gear %d  engine %d rpm %.0f  at (%6.1f, %5.1f, %6.1f)",
          engine::Time::time(), car->speed, car->currentGear, car->engineRunning ? 1 : 0,
          car->engineRPM, p.x, p.y, p.z);
      engine::Log::Info(line);
    }
  }
  void OnApplicationQuit() override { engine::Log::Info("Tervane quitting"); }

 private:
  static constexpr engine::Vector3 kLineUpCentre{0, 0, 0};
  engine::Ref<Dravo_CarController> car_;
};

// Walks on a level's start platform: played in a window, scripted headless or on autoplay.
void StartOnFoot(engine::GameObject* boot) {
  const engine::AppOptions& options = engine::Application::options();
  auto* session = boot->AddComponent<OnFootSession>();
  if (!options.level.empty()) ParseLevelArgument(options.level, session->kind, session->index);
  session->scripted =
      options.headless || options.autoplay || !engine::Application::DisplayAvailable();
}

void BuildBoot(engine::Scene&) {
  AddProfileKeeper();
  AddLoadingScreen();
  engine::GameObject* boot = engine::GameObject::Create("Boot");
  if (engine::Application::options().onFoot) {
    StartOnFoot(boot);
    return;
  }
  boot->AddComponent<AutoplayOverlay>();
  const std::string& level = engine::Application::options().level;
  if (level.empty()) {
    // A level run goes straight into its level, as a mode scene would; only home starts up.
    boot->AddComponent<StartUpScreen>();
    boot->AddComponent<BootAutoplay>();
    return;
  }
  // The program checked the argument before the engine started.
  LevelKind kind = LevelKind::Track;
  int index = 0;
  ParseLevelArgument(level, kind, index);
  auto* autoplay = boot->AddComponent<LevelAutoplay>();
  autoplay->kind = kind;
  autoplay->index = index;
}

}  // namespace

void AddProfileKeeper() {
  engine::GameObject::Create("ProfileKeeper")->AddComponent<SerializeEventHandler>();
}

void RegisterScenes() {
  engine::SceneManager::ClearBuild();
  engine::SceneManager::AddToBuild("Boot", BuildBoot);
}

}  // namespace tervane::content
