#include "content/vehicle_content.h"

#include <cmath>
#include <memory>
#include <vector>

#include "platform/assets/resources.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "vehicles/dravo_car_controller.h"
#include "vehicles/dravo_ground_materials.h"
#include "vehicles/dravo_settings.h"
#include "vehicles/dravo_wheel_collider.h"

namespace tervane::content {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// ---- assets ---------------------------------------------------------------------------------

std::unique_ptr<engine::ScriptableObject> BuildSettings() {
  auto settings = std::make_unique<Dravo_Settings>();
  // The gearbox shifts only with automatic gears on; the rest are the asset's defaults.
  settings->useAutomaticGear = true;
  settings->autoReset = true;
  settings->maxAngularVelocity = 6;
  return settings;
}

GroundMaterialFrictions Ground(const char* name, float forward, float sideways, float slip,
                               float damp, float friction) {
  GroundMaterialFrictions f;
  f.groundMaterial = std::make_shared<engine::PhysicMaterial>(name);
  f.groundMaterial->dynamicFriction = friction;
  f.groundMaterial->staticFriction = friction;
  f.forwardStiffness = forward;
  f.sidewaysStiffness = sideways;
  f.slip = slip;
  f.damp = damp;
  return f;
}

std::unique_ptr<engine::ScriptableObject> BuildGroundMaterials() {
  auto table = std::make_unique<Dravo_GroundMaterials>();
  // Grip falls and rolling resistance (wheel damping) rises from asphalt to sand; smoke and dust
  // start at a lower slip on the loose grounds.
  table->frictions = {
      Ground(kAsphaltMaterialName, 1.0f, 1.0f, 0.4f, 1.0f, 0.7f),
      Ground(kGrassMaterialName, 0.7f, 0.6f, 0.25f, 4.0f, 0.5f),
      Ground(kSandMaterialName, 0.6f, 0.5f, 0.15f, 10.0f, 0.5f),
  };
  return table;
}

std::shared_ptr<engine::PhysicMaterial> GroundMaterial(size_t index) {
  auto* table = engine::Resources::Load<Dravo_GroundMaterials>(Dravo_GroundMaterials::kAssetName);
  if (!table || index >= table->frictions.size()) return nullptr;
  return table->frictions[index].groundMaterial;
}

// ---- car_9 ----------------------------------------------------------------------------------
//
// A 1,300 kg hatchback, 1.8 m wide and 4.2 m long, on 0.34 m wheels 2.7 m apart. The centre of
// mass sits low (0.45 m) so the car corners flat on the stiff 100 kN/m springs the wheels set
// for themselves; the tyres peak at 0.2 slip both ways, just below the traction control's and
// the drift flag's 0.25, so the assists act on a real loss of grip. 2,500 N m of engine torque
// takes it from 0 to 100 km/h in about 9 s; the body drag holds it near 145 km/h, below the
// 180 km/h that shapes its gear tables.

constexpr float kCarMass = 1300;
constexpr float kWheelRadius = 0.34f;
constexpr float kWheelX = 0.8f;
constexpr float kWheelZ = 1.35f;
constexpr float kWheelY = 0.4f;

GameObject* Child(const char* name, Transform* parent, const Vector3& local = Vector3(0)) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(local);
  return go;
}

void Box(GameObject* go, const Vector3& center, const Vector3& size) {
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->SetCenter(center);
  box->SetSize(size);
}

Dravo_WheelCollider* Wheel(const char* name, Transform* parent, const Vector3& local) {
  GameObject* go = Child(name, parent, local);
  go->SetTag(Dravo_CarController::kWheelTag);
  auto* wc = go->AddComponent<engine::WheelCollider>();
  wc->radius = kWheelRadius;
  wc->suspensionDistance = 0.15f;
  wc->suspensionSpring = engine::JointSpring{100000, 7000, 0.5f};
  wc->forceAppPointDistance = 0.15f;
  wc->wheelDampingRate = 1;
  wc->forwardFriction = engine::WheelFrictionCurve{0.2f, 1.0f, 0.6f, 0.8f, 1};
  wc->sidewaysFriction = engine::WheelFrictionCurve{0.2f, 1.0f, 0.5f, 0.8f, 1};
  return go->AddComponent<Dravo_WheelCollider>();
}

Transform* WheelModel(const char* name, Transform* parent, const Vector3& local) {
  GameObject* anchor = Child(name, parent, local);
  Child("Rim", anchor->transform());
  Child("Tire", anchor->transform());
  return anchor->transform();
}

GameObject* BuildCar9() {
  GameObject* root = GameObject::CreateTemplate(kCar9TemplateName);
  Transform* t = root->transform();
  auto* body = root->AddComponent<engine::Rigidbody>();
  body->SetMass(kCarMass);
  // The controller brings its own gravity step.
  body->SetUseGravity(false);
  body->SetAngularDrag(0.05f);
  auto* car = root->AddComponent<Dravo_CarController>();

  // 0: the body and its colliders.
  GameObject* shell = Child("Body", t);
  shell->SetTag(Dravo_CarController::kVehicleTag);
  Box(shell, Vector3(0, 0.65f, 0), Vector3(1.8f, 0.8f, 4.2f));
  GameObject* cabin = Child("Cabin", shell->transform());
  cabin->SetTag(Dravo_CarController::kVehicleTag);
  Box(cabin, Vector3(0, 1.3f, -0.2f), Vector3(1.6f, 0.5f, 2.2f));

  // 1: the wheel colliders.
  Transform* wheels = Child("Wheel Colliders", t)->transform();
  car->FrontLeftWheelCollider =
      Wheel("FrontLeftWheel", wheels, Vector3(-kWheelX, kWheelY, kWheelZ));
  car->FrontRightWheelCollider =
      Wheel("FrontRightWheel", wheels, Vector3(kWheelX, kWheelY, kWheelZ));
  car->RearLeftWheelCollider = Wheel("RearLeftWheel", wheels, Vector3(-kWheelX, kWheelY, -kWheelZ));
  car->RearRightWheelCollider =
      Wheel("RearRightWheel", wheels, Vector3(kWheelX, kWheelY, -kWheelZ));

  // 2: the wheel visuals, rim at child 0 and tire at child 1.
  Transform* models = Child("Wheel Models", t)->transform();
  car->FrontLeftWheelTransform = WheelModel("FL", models, Vector3(-kWheelX, kWheelY, kWheelZ));
  car->FrontRightWheelTransform = WheelModel("FR", models, Vector3(kWheelX, kWheelY, kWheelZ));
  car->RearLeftWheelTransform = WheelModel("RL", models, Vector3(-kWheelX, kWheelY, -kWheelZ));
  car->RearRightWheelTransform = WheelModel("RR", models, Vector3(kWheelX, kWheelY, -kWheelZ));

  // 3: the centre of mass.
  car->COM = Child("COM", t, Vector3(0, 0.45f, 0.1f))->transform();

  // 4: the driver's door: where the driver stands, and the pivot whose child 0 is the door.
  GameObject* door = Child("Door", t);
  Child("Stand Point", door->transform(), Vector3(-1.6f, 0, 0.3f));
  GameObject* pivot = Child("Door Pivot", door->transform(), Vector3(-0.9f, 0.65f, 0.9f));
  Child("Door Panel", pivot->transform(), Vector3(0, 0, -0.55f));

  // 5: the car's sound sources are made under this one.
  Child(Dravo_CarController::kAllAudioSourcesName, t);

  car->engineTorque = 2500;
  car->brakeTorque = 2000;
  car->maxspeed = 180;
  car->totalGears = 6;
  car->steerAngle = 40;
  car->highspeedsteerAngle = 12;
  car->highspeedsteerAngleAtspeed = 110;
  return root;
}

// ---- test grounds ---------------------------------------------------------------------------

GameObject* BuildFlatGround() {
  GameObject* root = GameObject::CreateTemplate(kFlatGroundTemplateName);
  auto* field = root->AddComponent<engine::BoxCollider>();
  field->SetCenter(Vector3(0, -0.5f, 0));
  field->SetSize(Vector3(400, 1, 400));
  field->SetSharedMaterial(GroundMaterial(0));
  GameObject* grass =
      Child("Grass Patch", root->transform(), Vector3(kGrassPatchCentreX, 0, kGrassPatchCentreZ));
  auto* patch = grass->AddComponent<engine::BoxCollider>();
  patch->SetCenter(Vector3(0, -0.49f, 0));
  patch->SetSize(Vector3(20, 1, 20));
  patch->SetSharedMaterial(GroundMaterial(1));
  return root;
}

// The ring as a triangle strip: inner edge at y = 0, outer edge raised by the bank.
std::shared_ptr<engine::MeshData> BankedRing(int segments) {
  auto mesh = std::make_shared<engine::MeshData>();
  const float inner = kBankedTrackRadius - kBankedTrackWidth / 2;
  const float outer = kBankedTrackRadius + kBankedTrackWidth / 2;
  const float rise = kBankedTrackWidth * std::tan(kBankedTrackBankDegrees * 3.14159265f / 180);
  for (int i = 0; i < segments; ++i) {
    float a = 6.28318531f * static_cast<float>(i) / static_cast<float>(segments);
    float c = std::cos(a), s = std::sin(a);
    mesh->vertices.emplace_back(inner * s, 0, inner * c);
    mesh->vertices.emplace_back(outer * s, rise, outer * c);
  }
  for (int i = 0; i < segments; ++i) {
    int a = 2 * i, b = 2 * ((i + 1) % segments);
    mesh->triangles.insert(mesh->triangles.end(), {a, a + 1, b, b, a + 1, b + 1});
  }
  return mesh;
}

GameObject* BuildBankedTrack() {
  GameObject* root = GameObject::CreateTemplate(kBankedTrackTemplateName);
  auto* field = root->AddComponent<engine::BoxCollider>();
  field->SetCenter(Vector3(0, -0.55f, 0));
  field->SetSize(Vector3(400, 1, 400));
  field->SetSharedMaterial(GroundMaterial(0));
  GameObject* ring = Child("Banked Ring", root->transform());
  auto* mesh = ring->AddComponent<engine::MeshCollider>();
  mesh->SetSharedMesh(BankedRing(96));
  mesh->SetSharedMaterial(GroundMaterial(0));
  return root;
}

}  // namespace

void RegisterVehicleContent() {
  engine::Resources::RegisterAsset(Dravo_Settings::kAssetName, BuildSettings);
  engine::Resources::RegisterAsset(Dravo_GroundMaterials::kAssetName, BuildGroundMaterials);
  engine::Resources::RegisterTemplate(kCar9TemplateName, BuildCar9);
  engine::Resources::RegisterTemplate(kFlatGroundTemplateName, BuildFlatGround);
  engine::Resources::RegisterTemplate(kBankedTrackTemplateName, BuildBankedTrack);
}

}  // namespace tervane::content
