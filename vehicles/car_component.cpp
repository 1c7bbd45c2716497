/*
 * Places the lock icon and shows or hides the marker object according to isUnlock;
 * CheckTrailStatus must be called again after that flag changes.
 */
#include "vehicles/car_component.h"

namespace tervane {

engine::Vector3 CarComponent::GetLockPosition() const {
  if (!lockPosition) return defaultLockPosition;
  return lockPosition->localPosition() + defaultLockPosition;
}

void CarComponent::CheckTrailStatus() {
  if (lockGO) lockGO->SetActive(!isUnlock);
}

void CarComponent::Fields(engine::FieldVisitor& v) {
  v("lockPosition", lockPosition);
  v("isUnlock", isUnlock);
  v("lockGO", lockGO);
  v("canReuse", canReuse);
}

}  // namespace tervane
