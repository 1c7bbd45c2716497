#pragma once
// A headless engine with the characters registered, a ground slab on the "Ground" layer, the
// on-foot camera's transform and one character made walkable as the track mode does it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "character/tps_config.h"
#include "character/tps_controller.h"
#include "character/tps_input.h"
#include "content/characters/character_looks.h"
#include "content/characters/humanoid_animations.h"
#include "content/characters/walking_character.h"
#include "content/register_content.h"
#include "foundation/util/game_layers.h"
#include "platform/assets/resources.h"
#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"
#include "platform/physics/collider.h"

namespace tervane::testing {

class CharacterTest : public ::testing::Test {
 public:
  static constexpr int kFramesPerSecond = 60;

  void SetUp() override {
    engine::Log::StartCapture();
    engine::Engine::Init();
    content::RegisterLayers();
    content::RegisterHumanoidAnimations();
    content::RegisterCharacterContent();
    camera = engine::GameObject::Create("On-foot Camera")->transform();
  }
  void TearDown() override { engine::Engine::Shutdown(); }

  // A slab whose top is at y = 0, centred on (x, z), on `layer`.
  engine::GameObject* Slab(float x, float z, float sizeX, float sizeZ, int layer = kGroundLayer) {
    auto* go = engine::GameObject::Create("Slab");
    go->SetLayer(layer);
    go->transform()->SetPosition(engine::Vector3(x, -0.5f, z));
    go->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(sizeX, 1, sizeZ));
    return go;
  }

  // The first look placed at `position`, walkable; the ragdoll is bound when asked.
  content::WalkingCharacter Walker(const engine::Vector3& position = {0, 0, 0},
                                   bool bindRagdoll = true) {
    const auto& look = content::CharacterLooks().front();
    engine::GameObject* go =
        engine::Instantiate(engine::Resources::LoadTemplate(content::CharacterTemplateName(look)),
                            position, engine::Quaternion(1, 0, 0, 0));
    content::WalkingCharacter w = content::MakeWalking(go, camera);
    if (bindRagdoll && w.controller) content::BindStandInRagdoll(*w.controller);
    return w;
  }

  void SetCameraYaw(float degrees) { camera->SetRotation(engine::Quat::Euler(20, degrees, 0)); }

  static void RunSeconds(float seconds) {
    engine::Engine::RunFrames(static_cast<int>(std::lround(seconds * kFramesPerSecond)));
  }
  // Frames until done() holds, at most `seconds`; observe sees every frame.
  static bool RunUntil(const std::function<bool()>& done, float seconds,
                       const std::function<void()>& observe = {}) {
    const int frames = static_cast<int>(std::lround(seconds * kFramesPerSecond));
    for (int i = 0; i < frames; ++i) {
      engine::Engine::Frame();
      if (observe) observe();
      if (done()) return true;
    }
    return false;
  }

  static float Yaw(const engine::Component* c) { return c->transform()->eulerAngles().y; }

  engine::Transform* camera = nullptr;
};

}  // namespace tervane::testing
