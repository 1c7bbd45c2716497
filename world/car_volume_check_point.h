#pragma once
// A checkpoint ring of a track level: one trigger per checkpoint, children of the level's
// checkpoint parent in course order. The player's car crossing it flashes the ring and its sign
// (white, then gone) and reports the crossing once until the next ResetState; AI cars only
// note it as their last checkpoint and the ring does not react.
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/math/types.h"
#include "platform/render/material.h"

namespace engine {
class Collider;
class MeshRenderer;
}  // namespace engine

namespace tervane {

class Dravo_CarController;

class CarVolumeCheckPoint : public engine::Component {
  ENGINE_COMPONENT(CarVolumeCheckPoint)
 public:
  // The flash: up to white in the first span, down to transparent black in the second.
  static constexpr float kFlashUpSeconds = 0.15f;
  static constexpr float kFlashDownSeconds = 0.25f;

  // The road at the checkpoint; a car respawned here is seated on it.
  engine::Ref<engine::Collider> raycastCollider;
  engine::Ref<engine::MeshRenderer> ringRenderer;
  engine::Ref<engine::MeshRenderer> signRenderer;
  // Place among the checkpoint parent's children, 0 first; set by the track mode.
  int order = 0;
  // The player's car crossed for the first time since the last reset.
  engine::Callback<void(CarVolumeCheckPoint*, Dravo_CarController*)> OnActivated;

  // Re-arms: collider on, ring and sign back to their colours, not crossed.
  void ResetState();
  // Marks the crossing: collider off, and the flash.
  void OnTriggerred();

  void Awake() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  void Flash(const engine::MaterialPtr& material, const engine::Color& color);
  void SetOwnColliderEnabled(bool enabled);

  engine::MaterialPtr ringMaterial;
  engine::MaterialPtr signMaterial;
  engine::Color ringColor{1, 1, 1, 1};
  engine::Color signColor{1, 1, 1, 1};
  bool isTriggered = false;
};

}  // namespace tervane
