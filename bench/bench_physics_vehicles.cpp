// Costs of the wheel, joint-drive and capsule parts on their own: one physics step of six
// driving four-wheel cars on a 20,000-triangle track, one step of an 11-body ragdoll held by
// stiff slerp drives (spring 10,000, damper 100), and one capsule move across the track.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/bench_ragdoll.h"
#include "bench/bench_track.h"
#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;

float Height(float x, float z) { return 0.5f * std::sin(x / 19.0f) * std::cos(z / 27.0f); }

// 100 x 100 cells of two triangles over 400 m.
void Track() { bench::BuildGridTrack(100, 4, Height); }

struct Driven {
  Rigidbody* body;
  std::vector<WheelCollider*> wheels;
  // Holds about 15 m/s on a wide circle, as a driver would.
  void Drive() {
    float speed = glm::length(body->velocity());
    float torque = std::clamp((15 - speed) * 150, 0.0f, 400.0f);
    for (WheelCollider* w : wheels) w->motorTorque = torque;
  }
};

Driven Car(int index) {
  // Each car laps its own 32 m circle (5 degrees of steer); the circles are 100 m apart.
  Vector3 at(-100.0f + 100.0f * static_cast<float>(index % 3), 0, index < 3 ? -60.0f : 60.0f);
  at.y = Height(at.x, at.z) + 0.8f;
  GameObject* go = GameObject::Create(bench::Named("car", index));
  go->transform()->SetPosition(at);
  // The body sits well clear of the track, so the step measures the wheels, not body contacts.
  auto* box = go->AddComponent<BoxCollider>();
  box->SetSize({1.8f, 0.5f, 4.2f});
  box->SetCenter({0, 0.3f, 0});
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetMass(1300);
  rb->SetCenterOfMass({0, 0, 0});
  rb->SetDrag(0.12f);
  Driven car{rb, {}};
  const Vector3 corners[4] = {
      {-0.8f, -0.1f, 1.4f}, {0.8f, -0.1f, 1.4f}, {-0.8f, -0.1f, -1.4f}, {0.8f, -0.1f, -1.4f}};
  for (int w = 0; w < 4; ++w) {
    GameObject* wheel = GameObject::Create("wheel", go->transform());
    wheel->transform()->SetLocalPosition(corners[w]);
    auto* wc = wheel->AddComponent<WheelCollider>();
    wc->radius = 0.35f;
    wc->mass = 1300 / 15.0f;
    wc->suspensionSpring.spring = 100000;
    wc->suspensionDistance = 0.075f;
    wc->steerAngle = w < 2 ? 5.0f : 0.0f;
    car.wheels.push_back(wc);
  }
  return car;
}

void Start() {
  EngineOptions o;
  o.headlessFrameSeconds = kDt;
  Engine::Init(o);
}

void BM_Wheels_SixCarsDriving(benchmark::State& state) {
  Start();
  Track();
  std::vector<Driven> cars;
  for (int i = 0; i < 6; ++i) cars.push_back(Car(i));
  PhysicsWorld* world = PhysicsWorld::Get();
  auto step = [&] {
    for (Driven& c : cars) c.Drive();
    world->OnPhysicsStep(kDt);
  };
  for (int i = 0; i < 100; ++i) step();
  for (auto _ : state) step();
  float lowest = 1e9f, speed = 0;
  for (Driven& c : cars) {
    Vector3 p = c.body->position();
    lowest = std::min(lowest, p.y - Height(p.x, p.z));
    speed += glm::length(c.body->velocity()) / 6;
  }
  state.counters["clearance"] = lowest;
  state.counters["manifolds"] = world->ContactManifoldCount();
  state.counters["mean_speed"] = speed;
  Engine::Shutdown();
}

void BM_Joints_DrivenRagdoll(benchmark::State& state) {
  Start();
  Track();
  std::vector<ConfigurableJoint*> joints = bench::DrivenRagdoll({0, Height(0, 0) + 0.4f, 0});
  PhysicsWorld* world = PhysicsWorld::Get();
  int steps = 0;
  for (auto _ : state) {
    // A slow flex of every joint keeps the drives working.
    float a = std::sin(steps++ * 0.05f) * 30;
    Quaternion target = Quat::AngleAxis(a, Vec3::right);
    for (ConfigurableJoint* j : joints) j->targetRotation = target;
    world->OnPhysicsStep(kDt);
  }
  Engine::Shutdown();
}

void BM_Capsule_MoveAcrossTheTrack(benchmark::State& state) {
  Start();
  Track();
  GameObject* go = GameObject::Create("walker");
  go->transform()->SetPosition({0, Height(0, 0) + 0.1f, 0});
  auto* cc = go->AddComponent<CharacterController>();
  cc->SetRadius(0.12f);
  cc->SetHeight(1.8f);
  cc->SetCenter({0, 0.9f, 0});
  cc->skinWidth = 0.001f;
  Engine::RunFrames(1);
  int frames = 0;
  for (auto _ : state) {
    float a = (frames++ % 600) * 0.0105f;
    cc->Move(Vector3(std::cos(a), -0.05f, std::sin(a)) * 0.08f);
  }
  Engine::Shutdown();
}

BENCHMARK(BM_Wheels_SixCarsDriving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Joints_DrivenRagdoll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Capsule_MoveAcrossTheTrack)->Unit(benchmark::kMicrosecond);

}  // namespace
