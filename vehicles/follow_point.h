#pragma once
// One point of a level's baked driving path.
#include "platform/core/fields.h"
#include "platform/math/types.h"

namespace tervane {

struct FollowPoint {
  engine::Vector3 position{0, 0, 0};
  // Its forward is the driving direction, its up the track's normal.
  engine::Quaternion rotation{1, 0, 0, 0};
  // Metres to the next point; the last point repeats the one before it.
  float distanceForward = 0;
  // Unit direction to the next point.
  engine::Vector3 forward{0, 0, 0};

  void Fields(engine::FieldVisitor& v) {
    v("position", position);
    v("rotation", rotation);
    v("distanceForward", distanceForward);
    v("forward", forward);
  }
};

}  // namespace tervane
