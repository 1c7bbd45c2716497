#include "content/cameras/chase_camera_rig.h"

#include "content/cameras/camera_parts.h"
#include "platform/core/core.h"
#include "platform/math/animation_curve.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/particle_system_renderer.h"
#include "vehicles/cameras/camera_handle_manager.h"
#include "vehicles/cameras/dravo_camera.h"
#include "vehicles/dravo_car_controller.h"

namespace tervane::content {
namespace {

constexpr float kFieldOfView = 60;
constexpr float kNearClip = 0.3f;
constexpr float kFarClip = 1500;
// Lower and a little closer than the rig's defaults: the view looks at the car's wheels, so this
// keeps the horizon and the sky in the top of the picture.
constexpr float kChaseDistance = 6;
constexpr float kChaseHeight = 2.1f;
// How far a finger may tilt the view (degrees): more under water, where there is more to see.
constexpr FloatRange kLookPitchOnAir{-25, 35};
constexpr FloatRange kLookPitchUnderWater{-50, 50};

// Out and back with a little overshoot: the camera bounces on a landing and settles. It starts
// above 0, since the bounce's size is divided by its first value.
engine::AnimationCurve LandingSpring() {
  engine::AnimationCurve curve;
  curve.AddKey(0, 0.35f);
  curve.AddKey(0.18f, 1);
  curve.AddKey(0.5f, -0.25f);
  curve.AddKey(0.8f, 0.06f);
  curve.AddKey(1, 0);
  return curve;
}

// Thin white streaks that rush past the camera: emitted one at a time by the chase camera.
engine::ParticleSystem* CreateWindStreaks() {
  engine::GameObject* go = engine::GameObject::Create(kWindStreaksName);
  auto* wind = go->AddComponent<engine::ParticleSystem>();
  wind->main.playOnAwake = false;
  wind->main.loop = true;
  wind->main.startLifetime = engine::MinMaxCurve(0.45f, 0.7f);
  wind->main.startSpeed = engine::MinMaxCurve(38, 52);
  wind->main.startSize = engine::MinMaxCurve(0.04f, 0.08f);
  wind->main.startColor =
      engine::MinMaxGradient(engine::Color(1, 1, 1, 0.35f), engine::Color(0.9f, 0.95f, 1, 0.6f));
  wind->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  wind->main.maxParticles = 200;
  wind->emission.rateOverTime = 0;
  wind->shape.shapeType = engine::ParticleSystemShapeType::Box;
  wind->shape.scale = engine::Vector3(16, 8, 4);
  wind->shape.position = engine::Vector3(0, 2, 0);
  // Back towards the camera, which rides behind the car.
  wind->shape.rotation = engine::Vector3(0, 180, 0);
  wind->colorOverLifetime.enabled = true;
  engine::Gradient fade;
  fade.SetKeys({{engine::Color(1, 1, 1), 0}, {engine::Color(1, 1, 1), 1}},
               {{0, 0}, {1, 0.2f}, {0, 1}});
  wind->colorOverLifetime.color = engine::MinMaxGradient(fade);
  auto* renderer = go->AddComponent<engine::ParticleSystemRenderer>();
  renderer->renderMode = engine::ParticleSystemRenderMode::Stretch;
  renderer->lengthScale = 1;
  renderer->velocityScale = 0.06f;
  renderer->SetSharedMaterial(engine::ParticleSystemRenderer::NewMaterial(false));
  return wind;
}

}  // namespace

DravoCamera* CreateChaseCamera(Dravo_CarController* car) {
  engine::GameObject* rig = engine::GameObject::Create(kChaseCameraName);
  rig->SetActive(false);

  engine::GameObject* pivot = engine::GameObject::Create(kChasePivotName, rig->transform());
  AddPullIn(pivot, kPivotSphereRadius, kObstacleOffset);
  engine::GameObject* eye = engine::GameObject::Create("Main Camera", pivot->transform());
  engine::Camera* camera = AddMainCamera(eye, kFieldOfView, kNearClip, kFarClip);

  auto* chase = rig->AddComponent<DravoCamera>();
  chase->cameraPivotTransform = pivot->transform();
  chase->windParticleSystem = CreateWindStreaks();
  chase->onAirClampPitch = kLookPitchOnAir;
  chase->underWaterClampPitch = kLookPitchUnderWater;
  chase->shakeSpringCurve = LandingSpring();
  chase->distance = kChaseDistance;
  chase->height = kChaseHeight;
  rig->SetActive(true);
  chase->SetCameraPosition(chase->side, chase->height, chase->distance);

  CameraHandleManager::dravoCamera = chase;
  CameraHandleManager::camera = camera;
  if (car) {
    chase->SetTarget(car);
    chase->Blend(car->transform()->forward());
  }
  return chase;
}

}  // namespace tervane::content
