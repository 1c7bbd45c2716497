// Cost of one physics step for a race scene: 6 four-wheel cars on a concave track mesh of
// 20,000 triangles, an 11-body jointed ragdoll and 50 trigger volumes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/bench_track.h"
#include "platform/core/core.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

using namespace engine;
using bench::Named;

namespace {

constexpr float kDt = 0.02f;
constexpr int kGrid = 100;     // 100 x 100 cells, two triangles each
constexpr float kCell = 4.0f;  // 400 m square

// The mesh and the starting heights of cars, ragdoll and triggers all come from this function, so
// a change to it moves them together.
float TrackHeight(float x, float z) { return 0.6f * std::sin(x / 23.0f) * std::cos(z / 31.0f); }

void BuildTrack() { bench::BuildGridTrack(kGrid, kCell, TrackHeight); }

struct Car {
  Rigidbody* body;
  std::vector<WheelCollider*> wheels;
};

// Cars stand about 60 degrees apart (1.047 rad) on a 60 m circle: index 1 lands near x = 30, z =
// 52. The engine must already be running.
Car BuildCar(int index) {
  float angle = index * 1.047f;
  Vector3 at(std::cos(angle) * 60.0f, 0, std::sin(angle) * 60.0f);
  at.y = TrackHeight(at.x, at.z) + 0.9f;
  GameObject* go = GameObject::Create(Named("car", index));
  go->transform()->SetPosition(at);
  // Turning by -angle points local X away from the circle's centre and lays the car's length,
  // local Z, along the tangent.
  go->transform()->SetRotation(glm::angleAxis(-angle, Vector3(0, 1, 0)));
  go->AddComponent<BoxCollider>()->SetSize({1.8f, 0.5f, 4.2f});
  Car car;
  car.body = go->AddComponent<Rigidbody>();
  car.body->SetMass(1200);
  car.body->SetDrag(0.05f);
  car.body->SetCenterOfMass({0, -0.3f, 0.1f});
  // Front pair first, then rear pair: the loop below steers wheels 0 and 1 and drives wheels 2 and
  // 3 by index alone.
  const Vector3 corners[4] = {
      {-0.8f, -0.2f, 1.4f}, {0.8f, -0.2f, 1.4f}, {-0.8f, -0.2f, -1.4f}, {0.8f, -0.2f, -1.4f}};
  for (int w = 0; w < 4; ++w) {
    GameObject* wheel = GameObject::Create(Named("wheel", w), go->transform());
    wheel->transform()->SetLocalPosition(corners[w]);
    auto* wc = wheel->AddComponent<WheelCollider>();
    wc->radius = 0.35f;
    wc->motorTorque = w >= 2 ? 250.0f : 0.0f;
    wc->steerAngle = w < 2 ? 12.0f : 0.0f;
    car.wheels.push_back(wc);
  }
  return car;
}

// One row of the ragdoll; parent is an index into kBones, or -1 for the root, which gets no joint.
struct Bone {
  const char* name;
  int parent;
  Vector3 offset;  // from the pelvis
  Vector3 size;    // box, or capsule (radius, height, 0)
  bool capsule;
};

// A parent must come before its children, because BuildRagdoll looks it up among the bodies made
// so far. Redrop also relies on this order to match bodies to rows.
const Bone kBones[11] = {
    {"pelvis", -1, {0, 0, 0}, {0.35f, 0.2f, 0.2f}, false},
    {"chest", 0, {0, 0.35f, 0}, {0.4f, 0.35f, 0.22f}, false},
    {"head", 1, {0, 0.75f, 0}, {0.12f, 0.3f, 0}, true},
    {"upperArmL", 1, {-0.4f, 0.45f, 0}, {0.07f, 0.32f, 0}, true},
    {"lowerArmL", 3, {-0.7f, 0.45f, 0}, {0.06f, 0.3f, 0}, true},
    {"upperArmR", 1, {0.4f, 0.45f, 0}, {0.07f, 0.32f, 0}, true},
    {"lowerArmR", 5, {0.7f, 0.45f, 0}, {0.06f, 0.3f, 0}, true},
    {"upperLegL", 0, {-0.12f, -0.3f, 0}, {0.09f, 0.45f, 0}, true},
    {"lowerLegL", 7, {-0.12f, -0.75f, 0}, {0.07f, 0.45f, 0}, true},
    {"upperLegR", 0, {0.12f, -0.3f, 0}, {0.09f, 0.45f, 0}, true},
    {"lowerLegR", 9, {0.12f, -0.75f, 0}, {0.07f, 0.45f, 0}, true},
};

std::vector<Rigidbody*> BuildRagdoll(const Vector3& pelvis) {
  std::vector<Rigidbody*> bones;
  for (const Bone& b : kBones) {
    GameObject* go = GameObject::Create(b.name);
    go->transform()->SetPosition(pelvis + b.offset);
    // The squared x offset tells arms from the other capsules: an upper arm gives 0.4 * 0.4 =
    // 0.16, above 0.1, while a leg gives only 0.0144 and keeps the default direction.
    if (b.capsule) {
      auto* c = go->AddComponent<CapsuleCollider>();
      c->SetRadius(b.size.x);
      c->SetHeight(b.size.y);
      // Arms lie along X.
      if (b.offset.x * b.offset.x > 0.1f) c->SetDirection(0);
    } else {
      go->AddComponent<BoxCollider>()->SetSize(b.size);
    }
    Rigidbody* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(b.capsule ? 4.0f : 12.0f);
    rb->SetDrag(0.05f);
    bones.push_back(rb);
    if (b.parent >= 0) {
      auto* j = go->AddComponent<ConfigurableJoint>();
      j->connectedBody = bones[static_cast<size_t>(b.parent)];
      j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
      j->angularXMotion = j->angularYMotion = j->angularZMotion = ConfigurableJointMotion::Limited;
      j->lowAngularXLimit.limit = -40;
      j->highAngularXLimit.limit = 40;
      j->angularYLimit.limit = 30;
      j->angularZLimit.limit = 30;
      Vector3 toParent = pelvis + kBones[b.parent].offset - (pelvis + b.offset);
      // The joint sits halfway to the parent's centre. For lowerArmL the parent is 0.3 m away
      // along x, so the anchor is (0.15, 0, 0). The world difference serves as a local offset only
      // because the bones are created unrotated.
      j->anchor = toParent * 0.5f;
    }
  }
  return bones;
}

// Fifty steps of 0.1257 rad close the same 60 m circle the cars start on. Each box is 3 m high and
// centred 1.5 m above the track, so its base meets the surface at its centre.
void BuildTriggers() {
  for (int i = 0; i < 50; ++i) {
    float a = i * 0.1257f;
    Vector3 at(std::cos(a) * 60.0f, 0, std::sin(a) * 60.0f);
    at.y = TrackHeight(at.x, at.z) + 1.5f;
    GameObject* go = GameObject::Create(Named("volume", i));
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({6, 3, 1});
    box->SetIsTrigger(true);
  }
}

// Re-drops the ragdoll now and then so it stays awake and tumbling.
void Redrop(const std::vector<Rigidbody*>& bones, const Vector3& pelvis) {
  for (size_t i = 0; i < bones.size(); ++i) {
    // All bones return to the pose they were built in, so the joints start unstretched. Old
    // velocities are overwritten, or the speed of the last fall would carry into the next.
    bones[i]->transform()->SetPositionAndRotation(pelvis + kBones[i].offset, Quat::identity);
    bones[i]->SetVelocity({0, 0, 0});
    bones[i]->SetAngularVelocity({1, 0, 0.5f});
  }
}

// Both variants build the same scene, and the reduced one then removes wheels and joints before
// the first step, so masses, shapes and starting places stay equal.
void RunScene(benchmark::State& state, bool withWheelsAndJoints) {
  EngineOptions o;
  o.headlessFrameSeconds = kDt;
  Engine::Init(o);
  BuildTrack();
  std::vector<Car> cars;
  for (int i = 0; i < 6; ++i) {
    if (withWheelsAndJoints) {
      cars.push_back(BuildCar(i));
    } else {
      // The bodies alone, held off the track by nothing: they rest on their boxes.
      Car c = BuildCar(i);
      for (WheelCollider* w : c.wheels) DestroyImmediate(w);
      // The wheels are destroyed by now, so the list must not keep pointers to them.
      c.wheels.clear();
      cars.push_back(c);
    }
  }
  Vector3 drop(0, TrackHeight(0, 0) + 2.5f, 0);
  std::vector<Rigidbody*> ragdoll = BuildRagdoll(drop);
  if (!withWheelsAndJoints)
    for (Rigidbody* rb : ragdoll)
      if (auto* j = rb->GetComponent<ConfigurableJoint>()) DestroyImmediate(j);
  BuildTriggers();
  PhysicsWorld* world = PhysicsWorld::Get();
  // Two simulated seconds (100 * 0.02) let the first drop and landing pass untimed.
  for (int i = 0; i < 100; ++i) world->OnPhysicsStep(kDt);

  int steps = 0;
  for (auto _ : state) {
    world->OnPhysicsStep(kDt);
    // Every 100 steps, or 2 s of simulated time, the ragdoll is dropped again with the clock
    // stopped, so the reset itself is not counted.
    if (++steps % 100 == 0) {
      state.PauseTiming();
      Redrop(ragdoll, drop);
      state.ResumeTiming();
    }
  }
  // A sleeping car costs less to step, so this count helps to judge whether a fast result came
  // from a scene at rest. It is read before Shutdown, while the bodies still exist.
  int awake = 0;
  for (const Car& c : cars) awake += c.body->IsSleeping() ? 0 : 1;
  state.counters["cars_awake"] = awake;
  state.counters["manifolds"] = world->ContactManifoldCount();
  Engine::Shutdown();
}

// The gap between the two results is not purely wheels and joints: without wheels the cars rest on
// their boxes, which changes the contacts too.
void BM_PhysicsStep_RaceScene(benchmark::State& state) { RunScene(state, true); }
// Bodies, track and triggers only: the cost before wheels and joints.
void BM_PhysicsStep_BodiesOnly(benchmark::State& state) { RunScene(state, false); }

BENCHMARK(BM_PhysicsStep_RaceScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep_BodiesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
