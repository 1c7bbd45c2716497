/*
 * Handles a crossing as a latch plus a tween. Awake takes the materials and the colours to return
 * to, a player's entry sets the latch and starts the flash before the listeners are told, and
 * ResetState undoes both. The tweens carry this component as their target, which is how ResetState
 * and OnDestroy end them.
 */
#include "world/car_volume_check_point.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/tween/tweens.h"
#include "vehicles/dravo_car_controller.h"

namespace tervane {

namespace {
constexpr engine::Color kTransparentBlack{0, 0, 0, 0};
}  // namespace

void CarVolumeCheckPoint::Awake() {
  // Own copies, so the flash of one checkpoint leaves the others' rings alone.
  if (ringRenderer) {
    ringMaterial = ringRenderer->material();
    if (ringMaterial) ringColor = ringMaterial->color();
  }
  if (signRenderer) {
    signMaterial = signRenderer->material();
    if (signMaterial) signColor = signMaterial->color();
  }
}

void CarVolumeCheckPoint::OnDestroy() { engine::Tweens::Kill(this); }

void CarVolumeCheckPoint::ResetState() {
  // A flash still running would paint over the restored colours.
  engine::Tweens::Kill(this);
  SetOwnColliderEnabled(true);
  if (ringMaterial) ringMaterial->SetColor(ringColor);
  if (signMaterial) signMaterial->SetColor(signColor);
  isTriggered = false;
}

void CarVolumeCheckPoint::OnTriggerred() {
  isTriggered = true;
  SetOwnColliderEnabled(false);
  Flash(ringMaterial, ringColor);
  Flash(signMaterial, signColor);
}

void CarVolumeCheckPoint::OnTriggerEnter(engine::Collider& other) {
  // A car can enter with more than one collider; entries after the first stop here, so OnActivated
  // is not raised twice for one crossing.
  if (isTriggered) return;
  Dravo_CarController* car = Dravo_CarController::FromCollider(other);
  if (!car) return;
  if (car->isAI) {
    car->AICrossCheckPoint(this);
    return;
  }
  // Latched before the listeners run, so a ResetState called from one of them is not overwritten
  // afterwards.
  OnTriggerred();
  OnActivated.Invoke(this, car);
}

void CarVolumeCheckPoint::Flash(const engine::MaterialPtr& material, const engine::Color& color) {
  if (!material) return;
  auto get = [material] { return material->color(); };
  auto set = [material](const engine::Color& c) { material->SetColor(c); };
  // White keeps the colour's own alpha: a ring at alpha 0.4 goes to (1, 1, 1, 0.4) in 0.15 s, then
  // fades to all zeros by 0.4 s.
  const engine::Color white(1, 1, 1, color.a);
  engine::Tweens::Sequence()
      .Append(engine::Tweens::To(get, set, white, kFlashUpSeconds))
      .Append(engine::Tweens::To(get, set, kTransparentBlack, kFlashDownSeconds))
      .SetTarget(this);
}

void CarVolumeCheckPoint::SetOwnColliderEnabled(bool enabled) {
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(enabled);
}

void CarVolumeCheckPoint::Fields(engine::FieldVisitor& v) {
  v("raycastCollider", raycastCollider);
  v("ringRenderer", ringRenderer);
  v("signRenderer", signRenderer);
}

}  // namespace tervane
