// The template car against Bullet's own raycast vehicle, in one run (and the whole race step): six
// template cars (the controller, its four wheels and the body, stepped by whole engine frames of
// one physics step) and six btRaycastVehicles (a 1,300 kg box chassis on four wheels, in a Bullet
// world of their own) on copies of the same 20,000-triangle track, every car driving its own circle
// at about 30 km/h with 0.02 s steps. Each iteration steps both fleets once, in alternating order,
// and times each side by itself; the counters are the medians of those per-step times, per car, and
// their ratio. The machine is shared: read the ratio, which both sides see alike.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/bench_ragdoll.h"
#include "bench/bench_track.h"
#include "content/vehicle_content.h"
#include "platform/assets/resources.h"
#include "platform/core/core.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/physics/physics_world.h"
#include "vehicles/dravo_car_controller.h"

namespace {

using engine::Vector3;
using tervane::Dravo_CarController;
using Clock = std::chrono::steady_clock;

constexpr int kCars = 6;
constexpr float kDt = 0.02f;
constexpr float kCircleRadius = 32;    // m
constexpr float kCruise = 30 / 3.6f;   // m/s
constexpr float kLookAhead = 8;        // m along the circle
constexpr float kChassisMass = 1300;   // kg
constexpr float kWheelBase = 2.8f;     // m
constexpr float kWheelRadius = 0.35f;  // m
constexpr int kSettleSteps = 150;

float Height(float x, float z) { return 0.5f * std::sin(x / 19.0f) * std::cos(z / 27.0f); }

// Each car laps a circle of its own; the centres are 100 m apart, so no two cars meet.
Vector3 CircleCentre(int index) {
  return Vector3(-100.0f + 100.0f * static_cast<float>(index % 3), 0, index < 3 ? -60.0f : 60.0f);
}

// Where a car starts on its circle, and the point it steers for from p (clockwise from above).
Vector3 StartPoint(int index) { return CircleCentre(index) + Vector3(0, 0, kCircleRadius); }
Vector3 AimPoint(int index, const Vector3& p) {
  Vector3 c = CircleCentre(index);
  float a = std::atan2(p.x - c.x, p.z - c.z) + kLookAhead / kCircleRadius;
  return c + Vector3(kCircleRadius * std::sin(a), 0, kCircleRadius * std::cos(a));
}

float OffCircle(int index, const Vector3& p) {
  Vector3 d = p - CircleCentre(index);
  return std::fabs(std::sqrt(d.x * d.x + d.z * d.z) - kCircleRadius);
}

// Pure pursuit: the steer angle whose arc passes through the aim point (x right, z ahead).
float PursuitAngle(float localX, float localZ) {
  float d2 = localX * localX + localZ * localZ;
  return d2 > 1e-6f ? std::atan(2 * kWheelBase * localX / d2) : 0.0f;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// ---- the template cars, in the engine ---------------------------------------------------------

struct TemplateFleet {
  std::vector<Dravo_CarController*> cars;

  void Build() {
    tervane::content::RegisterVehicleContent();
    for (int i = 0; i < kCars; ++i) {
      auto* go =
          engine::Instantiate(engine::Resources::LoadTemplate(tervane::content::kCar9TemplateName));
      auto* car = go->GetComponent<Dravo_CarController>();
      Vector3 p = StartPoint(i);
      p.y = Height(p.x, p.z) + 0.3f;
      car->rigid->SetPosition(p);
      car->rigid->SetRotation(engine::Quat::Euler(0, 90, 0));
      cars.push_back(car);
    }
  }

  // The HUD's inputs of a driver holding the circle at cruising speed.
  void Drive() {
    for (int i = 0; i < kCars; ++i) {
      Dravo_CarController* car = cars[static_cast<size_t>(i)];
      engine::Transform* t = car->transform();
      Vector3 local = t->InverseTransformPoint(AimPoint(i, t->position()));
      float steer = PursuitAngle(local.x, local.z) * engine::Mathf::Rad2Deg;
      float maxSteer = std::max(1.0f, car->steerAngle);
      car->handSteerInput = engine::Mathf::Clamp(steer / maxSteer, -1.0f, 1.0f);
      car->gasInput = engine::Mathf::Clamp((kCruise * 3.6f - car->speed) * 0.2f, 0.0f, 1.0f);
    }
  }

  void Step() {
    Drive();
    engine::Engine::Frame();
  }

  float MeanKmh() const {
    float sum = 0;
    for (auto* c : cars) sum += c->speed / kCars;
    return sum;
  }
  float WorstOffCircle() const {
    float worst = 0;
    for (int i = 0; i < kCars; ++i)
      worst = std::max(worst, OffCircle(i, cars[static_cast<size_t>(i)]->transform()->position()));
    return worst;
  }
};

// ---- Bullet's own vehicles, in a world of their own ------------------------------------------

struct BulletFleet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btDefaultVehicleRaycaster raycaster{&world};

  std::vector<int> indices;
  std::vector<btScalar> vertices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
  std::unique_ptr<btBvhTriangleMeshShape> trackShape;
  std::unique_ptr<btRigidBody> track;

  btBoxShape chassisShape{btVector3(0.9f, 0.25f, 2.1f)};
  btRaycastVehicle::btVehicleTuning tuning;
  struct Car {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btRaycastVehicle> vehicle;
  };
  std::vector<Car> cars;

  explicit BulletFleet(const engine::MeshData& mesh) {
    world.setGravity(btVector3(0, -9.81f, 0));
    indices = mesh.triangles;
    for (const Vector3& v : mesh.vertices) vertices.insert(vertices.end(), {v.x, v.y, v.z});
    meshArrays = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices.size() / 3), indices.data(), 3 * sizeof(int),
        static_cast<int>(mesh.vertices.size()), vertices.data(), 3 * sizeof(btScalar));
    trackShape = std::make_unique<btBvhTriangleMeshShape>(meshArrays.get(), true, true);
    // Bullet's vehicle ray only counts rigid bodies as ground: a static body, then.
    track = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(0, nullptr, trackShape.get()));
    world.addRigidBody(track.get());

    tuning.m_suspensionStiffness = 20;
    tuning.m_suspensionCompression = 4.4f;
    tuning.m_suspensionDamping = 2.3f;
    tuning.m_frictionSlip = 1.2f;
    tuning.m_maxSuspensionForce = 30000;
    tuning.m_maxSuspensionTravelCm = 30;
    for (int i = 0; i < kCars; ++i) AddCar(i);
  }

  ~BulletFleet() {
    for (Car& c : cars) {
      world.removeVehicle(c.vehicle.get());
      world.removeRigidBody(c.body.get());
    }
    world.removeRigidBody(track.get());
  }

  void AddCar(int index) {
    btVector3 inertia;
    chassisShape.calculateLocalInertia(kChassisMass, inertia);
    Vector3 p = StartPoint(index);
    btTransform start(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI),
                      btVector3(p.x, Height(p.x, p.z) + 0.8f, p.z));
    btRigidBody::btRigidBodyConstructionInfo info(kChassisMass, nullptr, &chassisShape, inertia);
    info.m_startWorldTransform = start;
    Car car;
    car.body = std::make_unique<btRigidBody>(info);
    car.body->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(car.body.get());
    car.vehicle = std::make_unique<btRaycastVehicle>(tuning, car.body.get(), &raycaster);
    car.vehicle->setCoordinateSystem(0, 1, 2);
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    const float corners[4][2] = {{-0.8f, 1.4f}, {0.8f, 1.4f}, {-0.8f, -1.4f}, {0.8f, -1.4f}};
    for (int w = 0; w < 4; ++w) {
      btWheelInfo& wheel = car.vehicle->addWheel(btVector3(corners[w][0], -0.1f, corners[w][1]),
                                                 down, axle, 0.3f, kWheelRadius, tuning, w < 2);
      wheel.m_rollInfluence = 0.1f;
    }
    world.addVehicle(car.vehicle.get());
    cars.push_back(std::move(car));
  }

  Vector3 Position(int index) const {
    const btVector3& o = cars[static_cast<size_t>(index)].body->getWorldTransform().getOrigin();
    return Vector3(o.x(), o.y(), o.z());
  }

  void Drive() {
    for (int i = 0; i < kCars; ++i) {
      btRaycastVehicle& v = *cars[static_cast<size_t>(i)].vehicle;
      const btTransform& t = cars[static_cast<size_t>(i)].body->getWorldTransform();
      Vector3 aim = AimPoint(i, Position(i));
      btVector3 local = t.invXform(btVector3(aim.x, t.getOrigin().y(), aim.z));
      float steer = std::clamp(PursuitAngle(local.x(), local.z()), -0.6f, 0.6f);
      v.setSteeringValue(steer, 0);
      v.setSteeringValue(steer, 1);
      float speed = v.getCurrentSpeedKmHour() / 3.6f;
      float force = std::clamp((kCruise - speed) * 2000, 0.0f, 3000.0f);
      v.applyEngineForce(force, 2);
      v.applyEngineForce(force, 3);
    }
  }

  void Step() {
    Drive();
    world.stepSimulation(kDt, 0, kDt);
  }

  float MeanKmh() const {
    float sum = 0;
    for (const Car& c : cars) sum += std::fabs(c.vehicle->getCurrentSpeedKmHour()) / kCars;
    return sum;
  }
  float WorstOffCircle() const {
    float worst = 0;
    for (int i = 0; i < kCars; ++i) worst = std::max(worst, OffCircle(i, Position(i)));
    return worst;
  }
};

template <class Fleet>
double TimeStep(Fleet& fleet) {
  auto start = Clock::now();
  fleet.Step();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void BM_TemplateCarVsBulletVehicle(benchmark::State& state) {
  engine::EngineOptions options;
  options.headlessFrameSeconds = kDt;
  engine::Engine::Init(options);
  std::shared_ptr<engine::MeshData> mesh = bench::BuildGridTrack(100, 4, Height);
  TemplateFleet ours;
  ours.Build();
  BulletFleet peer(*mesh);
  for (int i = 0; i < kSettleSteps; ++i) {
    ours.Step();
    peer.Step();
  }

  std::vector<double> oursUs, peerUs;
  bool oursFirst = true;
  for (auto _ : state) {
    if (oursFirst) {
      oursUs.push_back(TimeStep(ours));
      peerUs.push_back(TimeStep(peer));
    } else {
      peerUs.push_back(TimeStep(peer));
      oursUs.push_back(TimeStep(ours));
    }
    oursFirst = !oursFirst;
  }
  double oursPerCar = Median(oursUs) / kCars, peerPerCar = Median(peerUs) / kCars;
  state.counters["template_us_per_car"] = oursPerCar;
  state.counters["bullet_us_per_car"] = peerPerCar;
  state.counters["ratio"] = peerPerCar > 0 ? oursPerCar / peerPerCar : 0;
  state.counters["template_kmh"] = ours.MeanKmh();
  state.counters["bullet_kmh"] = peer.MeanKmh();
  state.counters["template_off_circle_m"] = ours.WorstOffCircle();
  state.counters["bullet_off_circle_m"] = peer.WorstOffCircle();
  engine::Engine::Shutdown();
}
BENCHMARK(BM_TemplateCarVsBulletVehicle)->Unit(benchmark::kMicrosecond);

// Trigger volumes standing across the cars' circles, so every car drives through some.
constexpr int kTriggers = 50;
void BuildTriggers() {
  for (int i = 0; i < kTriggers; ++i) {
    int car = i % kCars;
    float a = static_cast<float>(i / kCars) * 0.75f + 0.3f;
    Vector3 at =
        CircleCentre(car) + Vector3(kCircleRadius * std::sin(a), 0, kCircleRadius * std::cos(a));
    at.y = Height(at.x, at.z) + 1.5f;
    engine::GameObject* go = engine::GameObject::Create(bench::Named("volume", i));
    go->transform()->SetPosition(at);
    go->transform()->SetRotation(engine::Quat::Euler(0, a * engine::Mathf::Rad2Deg, 0));
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize({1, 3, 6});
    box->SetIsTrigger(true);
  }
}

// The whole race step: six template cars through the triggers and the ragdoll held by its
// drives, one engine frame of one physics step per iteration.
void BM_RaceStep(benchmark::State& state) {
  engine::EngineOptions options;
  options.headlessFrameSeconds = kDt;
  engine::Engine::Init(options);
  bench::BuildGridTrack(100, 4, Height);
  TemplateFleet cars;
  cars.Build();
  std::vector<engine::ConfigurableJoint*> joints =
      bench::DrivenRagdoll({0, Height(0, 0) + 0.4f, 0});
  BuildTriggers();
  for (int i = 0; i < kSettleSteps; ++i) cars.Step();
  int steps = 0;
  for (auto _ : state) {
    // A slow flex of every joint keeps the drives working.
    engine::Quaternion target = engine::Quat::AngleAxis(
        std::sin(static_cast<float>(steps++) * 0.05f) * 30, engine::Vec3::right);
    for (engine::ConfigurableJoint* j : joints) j->targetRotation = target;
    cars.Step();
  }
  state.counters["cars_kmh"] = cars.MeanKmh();
  state.counters["off_circle_m"] = cars.WorstOffCircle();
  engine::Engine::Shutdown();
}
BENCHMARK(BM_RaceStep)->Unit(benchmark::kMicrosecond);

}  // namespace
