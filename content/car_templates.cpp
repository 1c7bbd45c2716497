/*
 * Holds the car catalogue as a table and turns each row into a car template and a stats asset.
 * RegisterCarTemplates stores one builder of each kind per row; BuildCar then assembles the object
 * tree, physics, body, wheels, door and shop data, and looks up the row's stats by the name they
 * were registered under. The builders keep references into the table, which lives as long as the
 * program. CarPromises reads the same table in the same order.
 */
#include "content/car_templates.h"

#include <string>

#include "content/audio/car_sound_content.h"
#include "content/cars/car_bodies.h"
#include "content/vehicle_content.h"
#include "content/wheel_templates.h"
#include "foundation/profile/car_customize_property.h"
#include "platform/assets/resources.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "vehicles/car_common_data.h"
#include "vehicles/car_component.h"
#include "vehicles/car_customize_keeper.h"
#include "vehicles/car_property_data.h"
#include "vehicles/car_visual_keeper.h"
#include "vehicles/dravo_car_controller.h"
#include "vehicles/dravo_wheel_collider.h"
#include "vehicles/wheel_visual.h"
#include "platform/core/engine.h"
#include "platform/render/renderer.h"

namespace tervane::content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// A box in the car root's space, given by its middle and its full size, not half extents.
struct Box3 {
  Vector3 center;
  Vector3 size;
};

// One catalogue car. Lengths in metres, the root at ground level under the car's middle.
struct CarSpec {
  // Names the car's template and, with "_property" added, its stats asset, so it must be unique in
  // the table.
  const char* id;
  const char* displayName;
  float mass;
  float engineTorque;
  float maxspeed;  // km/h; the gear tables are shaped by it
  float brakeTorque;
  float wheelRadius;
  float halfTrack;
  float frontAxleZ;
  float rearAxleZ;
  // Suspension travel once built: the builder halves the template's distance.
  float builtTravel;
  // Spring rate per kilogram of car, so every car sits as firmly on its springs.
  float springPerKg;
  // Peak tyre friction (both ways) on the ground table's stiffness.
  float grip;
  // In the root's space; it becomes the position of the COM child.
  Vector3 centreOfMass;
  // Besides sizing the colliders, these two boxes place the door and the lock anchor and shape the
  // drawn body.
  Box3 body;
  Box3 cabin;
  float steerAngle;
  float highspeedSteerAngle;
  int priceCash;
  int priceDiamond;
  int priceAds;
  // Garage stats (raw, within CarPropertyData's bounds).
  int statSpeed;
  // BuildStats copies the four garage stats into the stats asset, while BuildCar takes mass,
  // torque, brakes and grip from the fields above. Retuning one set does not change the other.
  int statAcceleration;
  int statHandling;
  int statBraking;
  const char* wheelId;
  Color paint;
  // Published by CarPromises and not read by BuildCar, so a change to mass, torque or grip means
  // checking this figure again.
  float zeroTo100Seconds;
  BodyStyle style;
};

// Mass, torque and top speed set each car's character: the hatchback is the balanced starter,
// the pickup and the van heavy and slow to speed, the coupe and the roadster light and quick,
// the muscle car brute torque, the buggy light on big soft wheels, the rally car sure-footed.
const CarSpec kCars[] = {
    {"car_9",
     "Hatchback",
     1300,
     2500,
     180,
     2000,
     0.34f,
     0.80f,
     1.35f,
     -1.35f,
     0.15f,
     77,
     1.00f,
     {0, 0.45f, 0.1f},
     {{0, 0.65f, 0}, {1.8f, 0.8f, 4.2f}},
     {{0, 1.3f, -0.2f}, {1.6f, 0.5f, 2.2f}},
     40,
     12,
     0,
     0,
     0,
     690,
     6050,
     4800,
     55,
     "Wheel_01",
     {0.85f, 0.12f, 0.1f, 1},
     10,
     BodyStyle::Hatchback},
    {"car_10",
     "Pickup",
     1900,
     3800,
     170,
     2800,
     0.40f,
     0.88f,
     1.65f,
     -1.50f,
     0.18f,
     77,
     1.00f,
     {0, 0.55f, 0.2f},
     {{0, 0.8f, 0}, {1.95f, 0.8f, 5.1f}},
     {{0, 1.5f, 0.55f}, {1.8f, 0.6f, 1.8f}},
     38,
     11,
     6000,
     60,
     0,
     670,
     6000,
     4300,
     60,
     "Wheel_05",
     {0.15f, 0.35f, 0.75f, 1},
     12.5f,
     BodyStyle::Pickup},
    {"car_11",
     "Coupe",
     1250,
     3300,
     240,
     2400,
     0.34f,
     0.84f,
     1.40f,
     -1.40f,
     0.12f,
     85,
     1.15f,
     {0, 0.40f, 0.0f},
     {{0, 0.55f, 0}, {1.85f, 0.6f, 4.4f}},
     {{0, 1.05f, -0.3f}, {1.5f, 0.45f, 1.9f}},
     40,
     14,
     12000,
     120,
     0,
     790,
     6350,
     5600,
     75,
     "Wheel_12",
     {0.95f, 0.75f, 0.1f, 1},
     6.5f,
     BodyStyle::Coupe},
    {"car_12",
     "Muscle",
     1600,
     5000,
     230,
     2400,
     0.37f,
     0.86f,
     1.50f,
     -1.50f,
     0.14f,
     77,
     1.05f,
     {0, 0.45f, -0.1f},
     {{0, 0.65f, 0}, {1.9f, 0.7f, 4.8f}},
     {{0, 1.2f, -0.4f}, {1.6f, 0.45f, 2.0f}},
     38,
     12,
     15000,
     150,
     0,
     770,
     6450,
     4600,
     65,
     "Wheel_18",
     {0.1f, 0.1f, 0.12f, 1},
     7,
     BodyStyle::Muscle},
    {"car_13",
     "Buggy",
     900,
     3200,
     170,
     1800,
     0.45f,
     0.90f,
     1.30f,
     -1.30f,
     0.24f,
     70,
     1.05f,
     {0, 0.55f, 0.0f},
     {{0, 0.75f, 0}, {1.6f, 0.5f, 3.4f}},
     {{0, 1.35f, -0.2f}, {1.4f, 0.7f, 1.6f}},
     42,
     14,
     0,
     0,
     3,
     670,
     6300,
     5200,
     60,
     "Wheel_09",
     {0.2f, 0.7f, 0.25f, 1},
     9,
     BodyStyle::Buggy},
    {"car_14",
     "Van",
     2000,
     3900,
     160,
     2800,
     0.37f,
     0.86f,
     1.55f,
     -1.55f,
     0.16f,
     77,
     0.95f,
     {0, 0.65f, 0.1f},
     {{0, 0.85f, 0}, {1.95f, 1.0f, 4.9f}},
     {{0, 1.75f, -0.35f}, {1.9f, 0.8f, 4.0f}},
     36,
     10,
     8000,
     80,
     0,
     650,
     5980,
     4100,
     50,
     "Wheel_01",
     {0.95f, 0.95f, 0.92f, 1},
     12,
     BodyStyle::Van},
    {"car_18",
     "Rally",
     1200,
     3100,
     210,
     2400,
     0.35f,
     0.82f,
     1.30f,
     -1.30f,
     0.16f,
     80,
     1.20f,
     {0, 0.40f, 0.1f},
     {{0, 0.65f, 0}, {1.8f, 0.7f, 4.1f}},
     {{0, 1.25f, -0.3f}, {1.55f, 0.5f, 2.0f}},
     42,
     15,
     20000,
     200,
     0,
     740,
     6300,
     5900,
     80,
     "Wheel_17",
     {0.1f, 0.55f, 0.95f, 1},
     7.5f,
     BodyStyle::Rally},
    {"car_22",
     "Roadster",
     1100,
     2900,
     220,
     2200,
     0.34f,
     0.80f,
     1.25f,
     -1.25f,
     0.12f,
     85,
     1.10f,
     {0, 0.38f, -0.1f},
     {{0, 0.55f, 0}, {1.75f, 0.55f, 4.0f}},
     {{0, 0.95f, -0.6f}, {1.4f, 0.25f, 1.0f}},
     40,
     14,
     25000,
     250,
     0,
     760,
     6250,
     5500,
     70,
     "Wheel_09",
     {0.95f, 0.45f, 0.1f, 1},
     7.5f,
     BodyStyle::Roadster},
};

GameObject* Child(const char* name, Transform* parent, const Vector3& local = Vector3(0)) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(local);
  return go;
}

engine::BoxCollider* Box(GameObject* go, const Box3& box) {
  auto* collider = go->AddComponent<engine::BoxCollider>();
  collider->SetCenter(box.center);
  collider->SetSize(box.size);
  return collider;
}

Dravo_WheelCollider* Wheel(const CarSpec& design, const char* name, Transform* parent,
                           const Vector3& local) {
  GameObject* go = Child(name, parent, local);
  go->SetTag(Dravo_CarController::kWheelTag);
  auto* wc = go->AddComponent<engine::WheelCollider>();
  wc->radius = design.wheelRadius;
  // Doubled to cancel the later halving: the hatchback's 0.15 m of travel is written as 0.30 m.
  wc->suspensionDistance = 2 * design.builtTravel;
  // For the hatchback 77 * 1300 gives 100100 for each wheel, and the damper at 7 percent of that
  // is 7007. Tying both to mass keeps a heavier car from sagging deeper.
  const float spring = design.springPerKg * design.mass;
  wc->suspensionSpring = engine::JointSpring{spring, 0.07f * spring, 0.5f};
  wc->forceAppPointDistance = 0.15f;
  wc->wheelDampingRate = 1;
  // Peak grip comes at a slip of 0.2 and then falls to 80 percent of itself: the coupe's 1.15
  // drops to 0.92, at a slip of 0.6 forwards and 0.5 sideways.
  wc->forwardFriction = engine::WheelFrictionCurve{0.2f, design.grip, 0.6f, 0.8f * design.grip, 1};
  wc->sidewaysFriction = engine::WheelFrictionCurve{0.2f, design.grip, 0.5f, 0.8f * design.grip, 1};
  return go->AddComponent<Dravo_WheelCollider>();
}

// A wheel anchor wearing the car's own wheel, so an unbuilt copy still shows wheels.
Transform* WheelAnchor(const CarSpec& design, const char* name, Transform* parent,
                       const Vector3& local, bool rightSide) {
  Transform* anchor = Child(name, parent, local)->transform();
  const GameObject* wheelTemplate = engine::Resources::LoadTemplate(design.wheelId);
  // A registered wheel template is copied when there is one; otherwise the wheel is built from its
  // id, so the anchor does not depend on wheels being registered first.
  Transform* wheel = wheelTemplate ? engine::Instantiate(wheelTemplate, anchor, false)->transform()
                                   : BuildWheelVisual(design.wheelId, anchor);
  // Scales the wheel evenly until its radius matches the collider's: a visual of radius 0.36 on
  // the buggy's 0.45 gets 1.25. The wheel object must carry a WheelVisual with a radius above
  // zero.
  wheel->SetLocalScale(Vector3(design.wheelRadius / wheel->gameObject()->GetComponent<WheelVisual>()->radius));
  // Half a turn about the vertical axis, so the face that points outwards on the left does so on
  // the right too.
  if (rightSide) wheel->SetLocalEulerAngles(Vector3(0, 180, 0));
  return anchor;
}

// Values are passed by position, so their order must follow BodyFrame's fields. The second is the
// wheel centre's height and has to equal wheelY in BuildCar, or the arches would be cut
// off-centre; for the hatchback it is 0.34 + 0.075 = 0.415.
BodyFrame FrameOf(const CarSpec& design) {
  return {design.wheelRadius, design.wheelRadius + 0.5f * design.builtTravel,
          design.frontAxleZ,  design.rearAxleZ,
          design.halfTrack,   design.body.center,
          design.body.size,   design.cabin.center,
          design.cabin.size};
}

// Six gears and the 110 speed mark are shared by every car; the other values come from the row.
void Tune(const CarSpec& design, Dravo_CarController* car) {
  car->engineTorque = design.engineTorque;
  car->brakeTorque = design.brakeTorque;
  car->maxspeed = design.maxspeed;
  car->totalGears = 6;
  car->steerAngle = design.steerAngle;
  car->highspeedsteerAngle = design.highspeedSteerAngle;
  car->highspeedsteerAngleAtspeed = 110;
}

// Assembles one car on a template root. Each numbered step adds one direct child of the root, so a
// new child goes after step 6 if the numbers are to stay true. The controller and the keepers are
// filled with pointers into this same tree.
GameObject* BuildCar(const CarSpec& design) {
  GameObject* root = GameObject::CreateTemplate(design.id);
  Transform* t = root->transform();
  auto* rigid = root->AddComponent<engine::Rigidbody>();
  rigid->SetMass(design.mass);
  // The controller brings its own gravity step.
  rigid->SetUseGravity(false);
  rigid->SetAngularDrag(0.05f);
  // Shown between physics steps, so a followed car does not judder at frame rates off 50 Hz.
  rigid->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
  auto* car = root->AddComponent<Dravo_CarController>();
  FitEngineSounds(*car);
  auto* visual = root->AddComponent<CarVisualKeeper>();

  // 0: the body and its colliders.
  GameObject* shell = Child("Body", t);
  shell->SetTag(Dravo_CarController::kVehicleTag);
  visual->meshColliders.emplace_back(Box(shell, design.body));
  GameObject* cabin = Child("Cabin", shell->transform());
  cabin->SetTag(Dravo_CarController::kVehicleTag);
  visual->meshColliders.emplace_back(Box(cabin, design.cabin));
  // One renderer draws the whole body, cabin included. It goes to the visual keeper here and to
  // the customize keeper below, so both refer to the same paint.
  engine::MeshRenderer* paint = BuildCarBody(design.style, FrameOf(design), design.paint, shell->transform());
  visual->mainRenderers.emplace_back(paint);

  // 1: the wheel colliders, their tops one radius plus half the built travel above the ground.
  const float wheelY = design.wheelRadius + 0.5f * design.builtTravel;
  const float x = design.halfTrack;
  // These points serve the colliders and then the anchors, so both start in the same places. Left
  // is negative x, front is positive z.
  const Vector3 fl(-x, wheelY, design.frontAxleZ), fr(x, wheelY, design.frontAxleZ);
  const Vector3 rl(-x, wheelY, design.rearAxleZ), rr(x, wheelY, design.rearAxleZ);
  Transform* wheels = Child("Wheel Colliders", t)->transform();
  car->FrontLeftWheelCollider = Wheel(design, "FrontLeftWheel", wheels, fl);
  car->FrontRightWheelCollider = Wheel(design, "FrontRightWheel", wheels, fr);
  car->RearLeftWheelCollider = Wheel(design, "RearLeftWheel", wheels, rl);
  car->RearRightWheelCollider = Wheel(design, "RearRightWheel", wheels, rr);

  // 2: the wheel anchors, front-left, front-right, rear-left, rear-right.
  Transform* models = Child("Wheel Models", t)->transform();
  car->FrontLeftWheelTransform = WheelAnchor(design, "FL", models, fl, false);
  car->FrontRightWheelTransform = WheelAnchor(design, "FR", models, fr, true);
  car->RearLeftWheelTransform = WheelAnchor(design, "RL", models, rl, false);
  car->RearRightWheelTransform = WheelAnchor(design, "RR", models, rr, true);
  visual->wheelPositions = {car->FrontLeftWheelTransform, car->FrontRightWheelTransform,
                            car->RearLeftWheelTransform, car->RearRightWheelTransform};

  // 3: the centre of mass.
  car->COM = Child("COM", t, design.centreOfMass)->transform();

  // 4: the driver's door on the left: where the driver stands, and the pivot whose child 0 is
  // the door.
  const float side = design.body.size.x / 2;
  // The cabin's front edge. For the hatchback side is 0.9 and doorZ is -0.2 + 1.1 = 0.9, so the
  // driver stands at x -1.6, z 0.3. The pivot is at the door's front edge, with the panel 0.55 m
  // behind it.
  const float doorZ = design.cabin.center.z + design.cabin.size.z / 2;
  GameObject* door = Child("Door", t);
  Child("Stand Point", door->transform(), Vector3(-side - 0.7f, 0, doorZ - 0.6f));
  GameObject* pivot =
      Child("Door Pivot", door->transform(), Vector3(-side, design.body.center.y, doorZ));
  Child("Door Panel", pivot->transform(), Vector3(0, 0, -0.55f));

  // 5: the car's sound sources are made under this one.
  Child(Dravo_CarController::kAllAudioSourcesName, t);

  // 6: the lock anchor over the roof; the lock marker shows while the car is locked.
  const float roof = design.cabin.center.y + design.cabin.size.y / 2;
  auto* lock = root->AddComponent<CarComponent>();
  // The anchor is 1 m under the roof line: the hatchback's roof is at 1.3 + 0.25 = 1.55, so the
  // anchor is at 0.55. The marker takes the component's default offset from there.
  GameObject* lockAnchor = Child("Lock Position", t, Vector3(0, roof - 1.0f, 0));
  lock->SetLockPosition(lockAnchor->transform());
  GameObject* marker =
      Child("Lock Marker", lockAnchor->transform(), CarComponent::defaultLockPosition);
  BuildLockMarker(marker->transform());
  marker->SetActive(false);
  lock->lockGO = marker;

  auto* keeper = root->AddComponent<CarCustomizeKeeper>();
  // Records the look that was just built, so the stored choice and the visible car start out
  // equal. materialIndex must name the slot that holds the paint in the body's material list.
  keeper->property->wheelId = design.wheelId;
  keeper->property->mainColor = design.paint;
  keeper->renderer = paint;
  keeper->materialIndex = kPaintSlot;

  auto* shop = root->AddComponent<CarCommonData>();
  shop->name = design.displayName;
  shop->priceCash = design.priceCash;
  shop->priceDiamond = design.priceDiamond;
  shop->priceAds = design.priceAds;
  // This name must match the one RegisterCarTemplates gives the stats.
  shop->carPropertyData =
      engine::Resources::Load<CarPropertyData>(std::string(design.id) + "_property");

  Tune(design, car);
  return root;
}

std::unique_ptr<engine::ScriptableObject> BuildStats(const CarSpec& design) {
  auto stats = std::make_unique<CarPropertyData>();
  stats->speed = design.statSpeed;
  stats->acceleration = design.statAcceleration;
  stats->handling = design.statHandling;
  stats->braking = design.statBraking;
  return stats;
}

}  // namespace

// Filled once, on the first call, and kept until the program ends, so the returned reference stays
// valid.
const std::vector<CarPromise>& CarPromises() {
  static const std::vector<CarPromise> promises = [] {
    std::vector<CarPromise> out;
    for (const CarSpec& design : kCars) out.push_back({design.id, design.zeroTo100Seconds});
    return out;
  }();
  return promises;
}

void RegisterCarTemplates() {
  // Each lambda refers to the table row itself, so the loop has to go on iterating by reference
  // over static data. The stats are registered before the car because BuildCar loads them by name.
  for (const CarSpec& design : kCars) {
    engine::Resources::RegisterAsset(std::string(design.id) + "_property",
                                     [&design] { return BuildStats(design); });
    engine::Resources::RegisterTemplate(design.id, [&design] { return BuildCar(design); });
  }
}

}  // namespace tervane::content
