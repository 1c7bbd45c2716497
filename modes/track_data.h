#pragma once
// The map's record of one level: the diamonds and the icon on its frame.
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace engine {
class Sprite;
}

namespace tervane {

struct TrackData {
  // Not read: the cash a level pays comes from the reward tables.
  int rewardCash = 200;
  int rewardDiamond = 0;
  // Not read: the respawns of a level come from its own TrackCommonData.
  int resetCount = 0;
  engine::Ref<engine::Sprite> frameIcon;

  void Fields(engine::FieldVisitor& v) {
    v("rewardCash", rewardCash);
    v("rewardDiamond", rewardDiamond);
    v("resetCount", resetCount);
    v("frameIcon", frameIcon);
  }
};

}  // namespace tervane
