/*
 * Stands a row of characters on a green ground patch and makes each alternate between its move
 * state and a dance. PlaceCharacterLineUp builds the row and gives each dancer its dance and idle
 * time; from then on the dancer's own Update runs the cycle, with one clock that restarts at every
 * switch.
 */
#include "content/characters/character_line_up.h"

#include "content/characters/character_looks.h"
#include "content/characters/humanoid_animations.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/renderer.h"

namespace tervane::content {
namespace {

constexpr float kSpacing = 1.6f;
constexpr float kGroundSize = 12;

}  // namespace

void CharacterShowcaseDancer::Start() {
  if (auto* a = GetComponent<engine::Animator>()) a->Play(kMoveState);
}

void CharacterShowcaseDancer::Update() {
  auto* a = GetComponent<engine::Animator>();
  if (!a) return;
  clock_ += engine::Time::deltaTime();
  if (!dancing_ && clock_ >= idleSeconds) {
    // The index wraps at 8, so a dance of 9 plays entry 1. It must not be negative, since % keeps
    // the sign.
    a->Play(kDanceStates[dance % 8], 0, 0);
    dancing_ = true;
    clock_ = 0;
  } else if (dancing_ && clock_ >= danceSeconds) {
    a->Play(kMoveState, 0, 0);
    dancing_ = false;
    clock_ = 0;
  }
}

void PlaceCharacterLineUp(const engine::Vector3& centre) {
  engine::GameObject* patch = engine::GameObject::Create("Line-up Ground");
  patch->transform()->SetPosition(centre + engine::Vector3(0, 0.01f, 0));
  patch->AddComponent<engine::MeshFilter>()->SetSharedMesh(
      engine::MeshBuilder::Plane(engine::Vector2(kGroundSize, kGroundSize * 0.6f)));
  auto* ground = patch->AddComponent<engine::MeshRenderer>();
  auto grass = engine::Material::New("Tervane/Lit");
  grass->SetColor(engine::Color(0.33f, 0.58f, 0.27f));
  ground->SetSharedMaterial(grass);

  const auto& looks = CharacterLooks();
  for (size_t i = 0; i < looks.size(); ++i) {
    engine::GameObject* c = BuildCharacter(looks[i], false);
    // Centres the row: with five looks the x offsets run from -3.2 to 3.2 in steps of 1.6.
    const float x = (static_cast<float>(i) - (looks.size() - 1) * 0.5f) * kSpacing;
    c->transform()->SetPosition(centre + engine::Vector3(x, 0, 0));
    auto* dancer = c->AddComponent<CharacterShowcaseDancer>();
    dancer->dance = static_cast<int>(i);
    dancer->idleSeconds = 2 + 0.5f * i;  // not all at once
  }
}

}  // namespace tervane::content
