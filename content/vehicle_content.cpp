/*
 * Gives the resource system named builders for the car settings, the ground material table and two
 * test grounds, and calls the wheel, car and catalogue registrations alongside them. The grounds
 * are made of colliders alone and take their physics materials from the table by position, through
 * GroundMaterial. That lookup goes by asset name, so the table has to be registered before a
 * ground is built.
 */
#include "content/vehicle_content.h"

#include <cmath>
#include <memory>
#include <vector>

#include "content/audio/car_sound_content.h"
#include "content/car_templates.h"
#include "content/catalogue_content.h"
#include "content/wheel_templates.h"
#include "platform/assets/resources.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "vehicles/dravo_ground_materials.h"
#include "vehicles/dravo_settings.h"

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
  FitSharedCarSounds(*settings);
  return settings;
}

// One number serves as both static and dynamic friction of a new physics material; the stiffness,
// slip and damp values stay beside it in the table entry.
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

// The row order matters: the grounds below ask for index 0 as asphalt and 1 as grass, so a new row
// belongs at the end.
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

// Hands out the table entry's own material, not a new one of the same name. The result is null
// when the table does not load or the index is past its end, as 3 would be with three rows.
std::shared_ptr<engine::PhysicMaterial> GroundMaterial(size_t index) {
  auto* table = engine::Resources::Load<Dravo_GroundMaterials>(Dravo_GroundMaterials::kAssetName);
  if (!table || index >= table->frictions.size()) return nullptr;
  return table->frictions[index].groundMaterial;
}

GameObject* Child(const char* name, Transform* parent, const Vector3& local = Vector3(0)) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(local);
  return go;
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
  // The top comes to -0.49 + 0.5 = 0.01, a centimetre above the asphalt, so the grass is the upper
  // surface where the two boxes overlap.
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
  // The width is measured flat, so the rise is 14 * tan(15 degrees), about 3.75 m, between radius
  // 43 and radius 57.
  const float rise = kBankedTrackWidth * std::tan(kBankedTrackBankDegrees * 3.14159265f / 180);
  for (int i = 0; i < segments; ++i) {
    float a = 6.28318531f * static_cast<float>(i) / static_cast<float>(segments);
    float c = std::cos(a), s = std::sin(a);
    mesh->vertices.emplace_back(inner * s, 0, inner * c);
    mesh->vertices.emplace_back(outer * s, rise, outer * c);
  }
  for (int i = 0; i < segments; ++i) {
    // Vertices come in pairs, inner at 2i and outer at 2i + 1. The modulo closes the ring: with 96
    // segments, i = 95 gives a = 190 and b = 0. In this index order the cross product of a
    // triangle's first two edges points upwards; swapping two indices would turn that face over.
    int a = 2 * i, b = 2 * ((i + 1) % segments);
    mesh->triangles.insert(mesh->triangles.end(), {a, a + 1, b, b, a + 1, b + 1});
  }
  return mesh;
}

GameObject* BuildBankedTrack() {
  GameObject* root = GameObject::CreateTemplate(kBankedTrackTemplateName);
  auto* field = root->AddComponent<engine::BoxCollider>();
  // The top is at -0.55 + 0.5 = -0.05, which keeps the field 5 cm under the ring's inner edge so
  // the two surfaces do not coincide.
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
  RegisterWheelTemplates();
  RegisterCarTemplates();
  RegisterCatalogueContent();
  engine::Resources::RegisterTemplate(kFlatGroundTemplateName, BuildFlatGround);
  engine::Resources::RegisterTemplate(kBankedTrackTemplateName, BuildBankedTrack);
}

}  // namespace tervane::content
