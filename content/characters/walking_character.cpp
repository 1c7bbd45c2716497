/*
 * Turns a character that carries a TPSConfig into one the player can walk. MakeWalking adds the
 * capsule and the input first, then the controller that is wired to both, and last a hidden copy
 * of the skinned meshes. BindStandInRagdoll is a separate step that needs the finished controller.
 */
#include "content/characters/walking_character.h"

#include "character/ragdoll_controller.h"
#include "character/tps_config.h"
#include "character/tps_controller.h"
#include "character/tps_input.h"
#include "character/tps_static_skinned_renderer.h"
#include "platform/physics/character_controller.h"

namespace tervane::content {

WalkingCharacter MakeWalking(engine::GameObject* character, engine::Transform* camera) {
  WalkingCharacter made;
  TPSConfig* config = character ? character->GetComponent<TPSConfig>() : nullptr;
  // Leaves before anything is added, so a null or unsuitable character is untouched and the result
  // holds only nulls.
  if (!config) return made;
  made.config = config;

  auto* capsule = character->AddComponent<engine::CharacterController>();
  capsule->SetRadius(config->collisonRadius);
  capsule->skinWidth = kCapsuleSkinWidth;
  capsule->SetHeight(config->collisionHeight);
  // Half the height up, so the capsule's bottom sits at the object's origin: a height of 1.8 puts
  // the centre at 0.9.
  capsule->SetCenter(engine::Vector3(0, config->collisionHeight / 2, 0));

  made.input = character->AddComponent<TPSInput>();
  made.input->lookSensitivity = kWalkingLookSensitivity;
  made.controller = character->AddComponent<TPSController>();
  made.controller->animator = config->animator;
  made.controller->controller = capsule;
  made.controller->input = made.input;
  made.controller->mainCameraTransform = camera;
  made.controller->GroundedRadius = kWalkingGroundedRadius;

  // The copy hangs under the animator's transform when there is one, otherwise under the character
  // itself.
  engine::Transform* parent =
      config->animator ? config->animator->transform() : character->transform();
  engine::GameObject* copyObject =
      engine::GameObject::Create(TPSStaticSkinnedRenderer::kObjectName, parent);
  made.staticCopy = copyObject->AddComponent<TPSStaticSkinnedRenderer>();
  made.staticCopy->Initialize(config->skinnedMeshRenderers);
  made.staticCopy->SetActive(false, false);
  return made;
}

RagdollController* BindStandInRagdoll(TPSController& controller) {
  engine::GameObject* go = engine::GameObject::Create(controller.gameObject()->name() + " Ragdoll");
  auto* ragdoll = go->AddComponent<RagdollController>();
  // Hidden before the controller receives it.
  ragdoll->SetActive(false);
  controller.ragdollController = ragdoll;
  return ragdoll;
}

}  // namespace tervane::content
