/*
 * Lets through vehicle-tagged colliders and the ragdoll's hips, and stores the body before raising
 * the win, so a listener finds lookAtTarget already set.
 */
#include "world/ramp_mode_complete_trigger.h"

#include "modes/track_level_global_event.h"
#include "platform/physics/collider.h"
#include "vehicles/dravo_car_controller.h"
#include "world/volume_bodies.h"

namespace tervane {

void RampModeCompleteTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag(Dravo_CarController::kVehicleTag) && !HipsRagdoll(other)) return;
  lookAtTarget = other.attachedRigidbody();
  TrackLevelGlobalEvent::NotifyEventWin();
}

void RampModeCompleteTrigger::Fields(engine::FieldVisitor& v) {
  v("cameraPoint", cameraPoint);
  v("lookDuration", lookDuration);
}

}  // namespace tervane
