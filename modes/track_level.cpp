/*
 * Resolves parts of a level by their place under a parent transform, so the child order in the
 * template is part of the contract. It also gives access to the shared driving path and passes the
 * level's fields to a visitor.
 */
#include "modes/track_level.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "world/car_volume_check_point.h"
#include "world/ocean_collison.h"
#include "world/ocean_rendering.h"

namespace tervane {

namespace {
// Gives null for a missing parent, an index past the last child or a child without a T. A negative
// index is not checked.
template <class T>
T* OnChild(const engine::Transform* parent, int index) {
  if (!parent || index >= parent->childCount()) return nullptr;
  return parent->GetChild(index)->gameObject()->GetComponent<T>();
}
}  // namespace

std::optional<std::vector<engine::Ref<CarVolumeCheckPoint>>> TrackLevel::GetCheckPoints() const {
  const engine::Transform* parent = checkPoint.get();
  if (!parent) return std::nullopt;
  std::vector<engine::Ref<CarVolumeCheckPoint>> list;
  list.reserve(parent->childCount());
  // A child without a volume still takes an entry, which keeps list index and child index equal.
  for (int i = 0; i < parent->childCount(); ++i)
    list.emplace_back(OnChild<CarVolumeCheckPoint>(parent, i));
  return list;
}

OceanRendering* TrackLevel::GetOceanRendering() const {
  return OnChild<OceanRendering>(ocean.get(), 0);
}

OceanCollison* TrackLevel::GetOceanCollision() const {
  return OnChild<OceanCollison>(ocean.get(), 1);
}

const std::vector<FollowPoint>& TrackLevel::points() const {
  // The function returns a reference, so the empty result needs storage that outlives the call.
  static const std::vector<FollowPoint> kNone;
  return followPoints ? *followPoints : kNone;
}

void TrackLevel::Fields(engine::FieldVisitor& v) {
  v("directionLight", directionLight);
  v("startLanding", startLanding);
  v("levelIntro", levelIntro);
  v("falloutGroup", falloutGroup);
  v("forceRespawnObjects", forceRespawnObjects);
  v("skyboxRotation", skyboxRotation);
  v("ocean", ocean);
  v("checkPoint", checkPoint);
  v("landingPlatform", landingPlatform);
  v("centerPoint", centerPoint);
  // The path is immutable and shared: a reader gets a fresh array, everyone else sees a copy.
  std::vector<FollowPoint> path = points();
  v("followPoints", path);
  // Reading swaps in a new array instead of editing the old one, so other holders of the old path
  // keep their points. When only writing, a null path stays null.
  if (v.Reads()) followPoints = std::make_shared<const std::vector<FollowPoint>>(std::move(path));
  v("completeTrigger", completeTrigger);
}

}  // namespace tervane
