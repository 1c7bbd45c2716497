/*
 * Puts an entering car into path following with this volume's tuning; FollowPath later ends it
 * past the last point.
 */
#include "vehicles/dravo_car_follow_path.h"

#include "vehicles/dravo_car_controller.h"

namespace tervane {

void DravoCarFollowPath::OnTriggerEnter(engine::Collider& other) {
  // Characters, props and loose parts pass through untouched.
  Dravo_CarController* car = Dravo_CarController::FromCollider(other);
  if (!car) return;
  if (ignorePlayer && !car->isAI) return;
  car->followPathSteeringSensitivity = steeringSensitivity;
  car->isFollowingPath = true;
  car->maxLateralOffset = maxLateralOffset;
  car->lateralOffsetSpeed = lateralOffsetSpeed;
  // FollowPath only steps pointIndex forward between touch-downs, so an old index ahead of the car
  // would stay wrong.
  car->FindClosestPoint();
}

void DravoCarFollowPath::Fields(engine::FieldVisitor& v) {
  v("steeringSensitivity", steeringSensitivity);
  v("lateralOffsetSpeed", lateralOffsetSpeed);
  v("maxLateralOffset", maxLateralOffset);
  v("ignorePlayer", ignorePlayer);
}

}  // namespace tervane
