/*
 * Fits wheels to a car, applies its saved paint and suspension height, and leaves it frozen and
 * switched off, optionally seated on a surface. The Build that takes a collider runs the plain
 * Build first, then AlignCarRotation, and last rests the wheel models on the ground. Anchors,
 * wheels and calipers are matched by index in the order of CarWheels, so lists passed in must keep
 * that order. BuildRims and BuildTires fit separate parts instead of a whole wheel, and Build does
 * not call them.
 */
#include "vehicles/dravo_car_builder.h"

#include <array>
#include <cmath>

#include "foundation/catalogue/archive_asset_collection.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/physics/geometry.h"
#include "platform/physics/physics.h"
#include "vehicles/car_customize_keeper.h"
#include "vehicles/car_visual_keeper.h"

namespace tervane {
namespace {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

using engine::Mathf::Rad2Deg;
constexpr const char* kCalipersGroupName = "calipers_group";

// Right-hand wheels (front-right, rear-right) are turned to face outwards.
Quaternion WheelTurn(size_t anchor) {
  return anchor % 2 == 1 ? engine::Quat::AngleAxis(180, engine::Vec3::up) : Quaternion(1, 0, 0, 0);
}

// Front-left, front-right, rear-left, rear-right, the same order as the visual keeper's anchors.
// An entry is null when the car lacks that wheel.
std::array<Dravo_WheelCollider*, 4> CarWheels(const Dravo_CarController* car) {
  return {car->FrontLeftWheelCollider.get(), car->FrontRightWheelCollider.get(),
          car->RearLeftWheelCollider.get(), car->RearRightWheelCollider.get()};
}

// Works on the current value, not on a stored original: 0.3 becomes 0.15, and a second call would
// make it 0.075.
void HalveSuspensions(const Dravo_CarController* car) {
  for (Dravo_WheelCollider* w : CarWheels(car))
    if (auto* wc = w ? w->GetComponent<engine::WheelCollider>() : nullptr)
      wc->suspensionDistance *= 0.5f;
}

void AlignWheels(const Dravo_CarController* car) {
  for (Dravo_WheelCollider* w : CarWheels(car))
    if (w) w->WheelAlign();
}

// The wheel visuals an earlier fitting left under the anchor.
void RemoveFittedWheels(Transform* anchor) {
  // Counts down because DestroyImmediate removes the child at once and shifts the later ones.
  // Children without a WheelVisual stay.
  for (int i = anchor->childCount() - 1; i >= 0; --i) {
    engine::GameObject* child = anchor->GetChild(i)->gameObject();
    if (child->GetComponent<WheelVisual>()) engine::DestroyImmediate(child);
  }
}

Transform* FitUnder(const engine::GameObject* original, Transform* anchor, size_t index,
                    const Vector3& scale) {
  engine::GameObject* copy = engine::Instantiate(original, anchor, false);
  Transform* t = copy->transform();
  t->SetLocalPositionAndRotation(Vector3(0), WheelTurn(index));
  t->SetLocalScale(scale);
  // CarVisualKeeper::GetWheelRenderer takes the anchor's child 0 as the rim, so the new part must
  // come first.
  t->SetAsFirstSibling();
  return t;
}

// A parked car's wheels are drawn standing on the surface it was seated on: each at the top of
// its travel, where the seat put the front wheel's centre one radius above the ground. Until the
// car starts, its frozen wheels would otherwise show hanging at full droop, through the ground.
void RestWheelsOnSurface(const Dravo_CarController* car) {
  for (Dravo_WheelCollider* w : CarWheels(car)) {
    auto* wc = w ? w->GetComponent<engine::WheelCollider>() : nullptr;
    if (wc && w->wheelModel)
      w->wheelModel->SetPosition(wc->transform()->TransformPoint(wc->center));
  }
}

}  // namespace

// When the ray finds no ground the car is still built, but it keeps its pose and its wheel models
// are not moved.
void Dravo_CarBuilder::Build(Dravo_CarController* car, engine::Collider* collider,
                             const Vector3& forward) {
  if (!car) return;
  if (!Instance()->Build(car)) return;
  if (AlignCarRotation(car->FrontLeftWheelCollider.get(), car->RearLeftWheelCollider.get(),
                       car->transform(), collider, forward, kSeatRaycastDistance))
    RestWheelsOnSurface(car);
}

// Returns false only for a null car or a missing keeper or record, before anything on the car has
// changed. A wheel that can't be found is logged and the build goes on to return true.
bool Dravo_CarBuilder::Build(Dravo_CarController* car) {
  if (!car) return false;
  Dravo_Controller = car;
  auto* keeper = car->GetComponent<CarCustomizeKeeper>();
  auto* visual = car->GetComponent<CarVisualKeeper>();
  if (!keeper || !keeper->property || !visual) {
    engine::Log::Error("Dravo_CarBuilder: " + car->gameObject()->name() +
                       " has no customisation or visual keeper");
    return false;
  }
  const CarCustomizeProperty& property = *keeper->property;

  // A saved wheel the catalogue no longer has falls back to the default wheel.
  ArchiveAssetCollection* catalogue = ArchiveAssetCollection::Instance();
  engine::GameObject* wheel = catalogue ? catalogue->GetWheels(property.wheelId) : nullptr;
  if (!wheel && catalogue) {
    engine::Log::Warning("Dravo_CarBuilder: unknown wheel " + property.wheelId + ", fitting " +
                         CarCustomizeProperty::kDefaultWheelId);
    wheel = catalogue->GetWheels(CarCustomizeProperty::kDefaultWheelId);
  }
  std::vector<Transform*> anchors;
  for (const auto& anchor : visual->wheelPositions) anchors.push_back(anchor.get());
  if (auto* template_ = wheel ? wheel->GetComponent<WheelVisual>() : nullptr)
    BuildWheels(template_, car, anchors);
  else
    engine::Log::Error("Dravo_CarBuilder: the catalogue has no wheel to fit");

  // The saved paint and decal show on the built car as they do in the garage.
  keeper->UpdateMaterialProperty();

  car->DisableEngineControl();
  car->skidMat = skidMaterial;

  Transform* t = car->transform();
  // Child 0 is taken as the body. It alone is raised, along world up, so the wheels stay put: a
  // suspension of 0.5 lifts it by half of maxSuspensionDistance.
  if (t->childCount() > 0) {
    Transform* body = t->GetChild(0);
    body->SetPosition(body->position() +
                      engine::Vec3::up *
                          (property.suspension * CarCustomizeProperty::maxSuspensionDistance));
  }

  // The car is handed over parked. Whatever starts it must release these constraints and enable
  // both the wheels and the controller again.
  if (car->rigid) car->rigid->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
  for (Dravo_WheelCollider* w : CarWheels(car))
    if (w) w->SetEnabled(false);
  car->SetEnabled(false);
  return true;
}

std::vector<Transform*> Dravo_CarBuilder::BuildWheels(const WheelVisual* wheelTemplate,
                                                      Dravo_CarController* car,
                                                      const std::vector<Transform*>& parents) {
  // Null anchors add no entry, so an index into this list need not match one into parents.
  std::vector<Transform*> fitted;
  if (!wheelTemplate || !car) return fitted;
  std::array<Dravo_WheelCollider*, 4> wheels = CarWheels(car);
  for (size_t i = 0; i < parents.size() && i < wheels.size(); ++i) {
    Transform* anchor = parents[i];
    if (!anchor) continue;
    RemoveFittedWheels(anchor);
    // The template is modelled at its own radius; the car's wheel decides the size it shows.
    float scale = 1;
    auto* wc = wheels[i] ? wheels[i]->GetComponent<engine::WheelCollider>() : nullptr;
    // A car wheel of radius 0.36 with a template of radius 0.3 gives 1.2; a template without a
    // radius keeps scale 1.
    if (wc && wheelTemplate->radius > 0) scale = wc->radius / wheelTemplate->radius;
    fitted.push_back(FitUnder(wheelTemplate->gameObject(), anchor, i, Vector3(scale)));
  }
  HalveSuspensions(car);
  AlignWheels(car);
  return fitted;
}

bool Dravo_CarBuilder::AlignCarRotation(const Dravo_WheelCollider* frontWheel,
                                        const Dravo_WheelCollider* rearWheel,
                                        Transform* carTransform, const engine::Collider* collider,
                                        const Vector3& targetForward, float raycastDistance) {
  if (!frontWheel || !rearWheel || !carTransform || !collider) return false;
  engine::RaycastHit hit;
  if (!collider->Raycast(engine::Ray(carTransform->position(), -engine::Vec3::up), hit,
                         raycastDistance))
    return false;

  const Vector3 n = hit.normal;
  Vector3 f = targetForward;
  if (engine::Vec3::Magnitude(n) >= engine::Vec3::kNormalizeEpsilon)
    f = engine::Vec3::ProjectOnPlane(targetForward, n);
  // World directions are written as a local rotation, and the move below is local too, so the car
  // should have no parent or one without rotation and scale.
  carTransform->SetLocalRotation(engine::Quat::LookRotation(f, n));

  const Vector3 front = frontWheel->transform()->localPosition();
  const Vector3 rear = rearWheel->transform()->localPosition();
  // Cancels the slope between the axles. A front wheel mounted 0.1 higher than the rear over a
  // length of 2.5 gives about 2.3 degrees, which tips the nose down until the line through both
  // wheel centres runs parallel to the ground.
  const float pitch = std::atan2(front.y - rear.y, front.z - rear.z) * Rad2Deg;
  carTransform->SetLocalRotation(engine::Quat::AngleAxis(pitch, carTransform->right()) *
                                 carTransform->localRotation());

  auto* wc = frontWheel->GetComponent<engine::WheelCollider>();
  const float radius = wc ? wc->radius : 0;
  // Gap between the front wheel's lowest point and the ground, measured along the normal after
  // both turns, since they move the wheel. A centre 0.9 up with radius 0.35 gives 0.55 and the car
  // drops by that much; a negative gap lifts it.
  const float d = engine::Vec3::Dot(n, frontWheel->transform()->position()) -
                  engine::Vec3::Dot(n, hit.point) - radius;
  carTransform->SetLocalPosition(carTransform->localPosition() - n * d);
  return true;
}

void Dravo_CarBuilder::BuildRims(const engine::GameObject* rimTemplate, Dravo_CarController* car,
                                 const std::vector<Transform*>& parents, float rimScale) {
  if (!rimTemplate || !car) return;
  std::array<Dravo_WheelCollider*, 4> wheels = CarWheels(car);
  std::vector<Transform*> calipers(wheels.size(), nullptr);
  for (size_t i = 0; i < parents.size() && i < wheels.size(); ++i) {
    if (!parents[i]) continue;
    // Only height and depth are scaled; the rim keeps its width.
    Transform* rim = FitUnder(rimTemplate, parents[i], i, Vector3(1, rimScale, rimScale));
    if (rim->childCount() < 2 || !wheels[i]) continue;
    Transform* caliper = rim->GetChild(1);
    // The front-right and rear-left calipers are mirrored to sit behind their discs.
    if (i == 1 || i == 2) caliper->SetLocalScale(Vector3(-1, 1, 1));
    wheels[i]->caliperTransform = caliper;
    calipers[i] = caliper;
  }
  HalveSuspensions(car);
  AlignWheels(car);
  engine::GameObject* group = engine::GameObject::Create(kCalipersGroupName, car->transform());
  for (size_t i = 0; i < calipers.size(); ++i) {
    if (!calipers[i]) continue;
    // Keeps the world pose while taking the caliper off the rim, so it no longer turns with it.
    // Only the left-hand ones, 0 and 2, then get a half turn.
    calipers[i]->SetParent(group->transform(), true);
    if (i == 0 || i == 2) calipers[i]->Rotate(engine::Vec3::up, 180.0f);
  }
}

void Dravo_CarBuilder::BuildTires(const engine::GameObject* tireTemplate,
                                  const std::vector<Transform*>& parents) {
  if (!tireTemplate) return;
  for (size_t i = 0; i < parents.size(); ++i) {
    if (!parents[i]) continue;
    // Added behind a rim that is already there, which makes it the anchor's child 1, where
    // GetWheelRenderer looks for the tire.
    engine::GameObject* copy = engine::Instantiate(tireTemplate, parents[i], false);
    Transform* t = copy->transform();
    t->SetLocalPositionAndRotation(Vector3(0), WheelTurn(i));
    t->SetLocalScale(Vector3(1));
    if (t->childCount() > 0) t->GetChild(0)->gameObject()->SetActive(false);
  }
}

// Index 1 gives 1.15 and index 6 gives 0.7; anything outside 1 to 6, 0 included, gives the largest
// scale, 1.21.
float Dravo_CarBuilder::GetRimScaleWithTireIndex(int tireIndex) {
  static constexpr float kScales[] = {1.15f, 1.09f, 1.0f, 0.88f, 0.79f, 0.7f};
  if (tireIndex >= 1 && tireIndex <= 6) return kScales[tireIndex - 1];
  return 1.21f;
}

void Dravo_CarBuilder::Fields(engine::FieldVisitor& v) {
  SingletonService<Dravo_CarBuilder>::Fields(v);
  v("carSurfaceMaterial", carSurfaceMaterial);
  v("skidMaterial", skidMaterial);
  v("rendererTireShadow", rendererTireShadow);
  v("activeTireCaliper", activeTireCaliper);
  v("Dravo_Controller", Dravo_Controller);
}

}  // namespace tervane
