#pragma once
// Small rigs for the physics tests: an engine whose every frame is exactly one fixed step, boxes
// and balls, and a component that records every contact callback it gets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace physics_rig {

using namespace engine;

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineOptions o;
    o.headlessFrameSeconds = 0.02f;  // one fixed step per frame
    Engine::Init(o);
  }
  void TearDown() override { Engine::Shutdown(); }
  static void Step(int steps = 1) { Engine::RunFrames(steps); }
};

// A case run at the fixed step given as its parameter, with headless frames of that length.
class FixedStepTest : public ::testing::TestWithParam<float> {
 protected:
  void SetUp() override {
    EngineOptions o;
    o.headlessFrameSeconds = dt();
    Engine::Init(o);
    Time::SetFixedDeltaTime(dt());
  }
  void TearDown() override { Engine::Shutdown(); }

  static float dt() { return GetParam(); }
  static void Run(float seconds) {
    Engine::RunFrames(static_cast<int>(std::lround(seconds / dt())));
  }
};

// Built by appending: g++ 12 warns falsely about "literal" + std::to_string at -O3.
inline std::string Named(const char* prefix, int i) {
  std::string s(prefix);
  s += std::to_string(i);
  return s;
}

inline GameObject* Box(const std::string& name, const Vector3& pos, const Vector3& size = {1, 1, 1},
                       Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetPosition(pos);
  go->AddComponent<BoxCollider>()->SetSize(size);
  return go;
}

inline GameObject* Ball(const std::string& name, const Vector3& pos, float radius = 0.5f) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(pos);
  go->AddComponent<SphereCollider>()->SetRadius(radius);
  return go;
}

// A dynamic body on the object; gravity off unless asked.
inline Rigidbody* Body(GameObject* go, float mass = 1, bool gravity = false) {
  Rigidbody* rb = go->AddComponent<Rigidbody>();
  rb->SetMass(mass);
  rb->SetUseGravity(gravity);
  rb->SetAngularDrag(0);
  return rb;
}

// A 20 x 1 x 20 slab whose top is at y = 0.
inline GameObject* Ground(const std::string& name = "ground") {
  return Box(name, {0, -0.5f, 0}, {20, 1, 20});
}

struct Event {
  std::string kind;  // "CollisionEnter", "TriggerExit", ...
  int64_t frame;
  Collider* other;
  Collision collision;  // for collision kinds
};

class Recorder : public Component {
  ENGINE_COMPONENT(Recorder)
 public:
  std::vector<Event> events;
  int Count(const std::string& kind) const {
    int n = 0;
    for (const Event& e : events) n += e.kind == kind;
    return n;
  }
  const Event* First(const std::string& kind) const {
    for (const Event& e : events)
      if (e.kind == kind) return &e;
    return nullptr;
  }
  void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
  void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
  void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }
  void OnTriggerEnter(Collider& o) override { AddTrigger("TriggerEnter", o); }
  void OnTriggerStay(Collider& o) override { AddTrigger("TriggerStay", o); }
  void OnTriggerExit(Collider& o) override { AddTrigger("TriggerExit", o); }

 private:
  void Add(const char* kind, const Collision& c) {
    events.push_back({kind, Time::frameCount(), c.collider, c});
  }
  void AddTrigger(const char* kind, Collider& o) {
    events.push_back({kind, Time::frameCount(), &o, {}});
  }
};

}  // namespace physics_rig
