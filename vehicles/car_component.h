#pragma once
// A car's lock marker: where the lock icon of a locked filler car floats, and the marker object
// shown while the car is locked.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/math/types.h"

namespace tervane {

class CarComponent : public engine::Component {
  ENGINE_COMPONENT(CarComponent)
 public:
  static constexpr engine::Vector3 defaultLockPosition{0, 1.5f, 0};

  bool isUnlock = false;
  engine::Ref<engine::GameObject> lockGO;
  bool canReuse = false;

  // The lock anchor's local position raised by defaultLockPosition; defaultLockPosition alone
  // without an anchor.
  engine::Vector3 GetLockPosition() const;
  // The marker shows exactly while the car is locked.
  void CheckTrailStatus();
  void SetLockPosition(engine::Transform* anchor) { lockPosition = anchor; }

  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<engine::Transform> lockPosition;
};

}  // namespace tervane
