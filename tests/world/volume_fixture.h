#pragma once
// A headless engine with the vehicle content, a clean level event hub, and the bodies the level
// volumes meet: the player's car, an AI car, a character's limb and a loose prop.
#include <gtest/gtest.h>

#include "character/ragdoll_controller.h"
#include "content/vehicle_content.h"
#include "modes/track_level_global_event.h"
#include "platform/assets/resources.h"
#include "platform/core/core.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/dravo_car_controller.h"
#include "world/volume_bodies.h"

namespace tervane::testing {

class VolumeTest : public ::testing::Test {
 protected:
  using Hub = TrackLevelGlobalEvent;

  void SetUp() override {
    engine::Log::StartCapture();
    engine::Engine::Init();
    content::RegisterVehicleContent();
    ResetHub();
  }
  void TearDown() override {
    ResetHub();
    engine::Engine::Shutdown();
  }
  static void ResetHub() {
    Hub::win = Hub::fail = Hub::isReplayPressed = false;
    Hub::OnWin.Clear();
    Hub::OnLose.Clear();
  }

  // A car template copy far from anything, its body held still.
  static Dravo_CarController* Car(bool ai, const engine::Vector3& at = {0, 200, 0}) {
    engine::GameObject* go =
        engine::Instantiate(engine::Resources::LoadTemplate(content::kCar9TemplateName), at,
                            engine::Quaternion(1, 0, 0, 0));
    auto* car = go->GetComponent<Dravo_CarController>();
    car->isAI = ai;
    car->rigid->SetIsKinematic(true);
    return car;
  }
  // The car's body collider (tagged "Vehicle"); the cabin is a second one.
  static engine::Collider& Body(Dravo_CarController* car) {
    return *car->transform()->Find("Body")->gameObject()->GetComponent<engine::Collider>();
  }
  static engine::Collider& Cabin(Dravo_CarController* car) {
    return *car->transform()->Find("Body/Cabin")->gameObject()->GetComponent<engine::Collider>();
  }
  // A collider on a body of its own with the given tag: a ragdoll's hand is tagged "Muscle".
  static engine::Collider& Loose(const char* tag, const engine::Vector3& at = {50, 200, 0}) {
    engine::GameObject* go = engine::GameObject::Create(tag[0] ? tag : "Prop");
    go->SetTag(tag);
    go->transform()->SetPosition(at);
    go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    return *go->AddComponent<engine::SphereCollider>();
  }

  // A character's ragdoll: the hips first, then a hand, each a body with a "Muscle" collider
  // under the ragdoll's object.
  struct Ragdoll {
    RagdollController* controller;
    engine::Collider* hips;
    engine::Collider* hand;
  };
  static Ragdoll CharacterRagdoll(const engine::Vector3& at = {-50, 200, 0}) {
    engine::GameObject* root = engine::GameObject::Create("Ragdoll");
    root->transform()->SetPosition(at);
    auto* ragdoll = root->AddComponent<RagdollController>();
    auto bone = [&](const char* name) {
      engine::GameObject* go = engine::GameObject::Create(name, root->transform());
      go->SetTag(kMuscleTag);
      auto* body = go->AddComponent<engine::Rigidbody>();
      body->SetIsKinematic(true);
      ragdoll->muscles.push_back(MuscleLite{name, body});
      return static_cast<engine::Collider*>(go->AddComponent<engine::SphereCollider>());
    };
    engine::Collider* hips = bone("Hips");
    engine::Collider* hand = bone("Hand");
    return {ragdoll, hips, hand};
  }
};

}  // namespace tervane::testing
