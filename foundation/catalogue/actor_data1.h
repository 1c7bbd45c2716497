#pragma once
// One playable character of the catalogue, in display order.
#include <string>

#include "platform/assets/asset_reference.h"
#include "platform/core/fields.h"
#include "platform/ui/sprite.h"

namespace tervane {

class ActorData1 {
 public:
  std::string actorId;
  // Rewarded adverts that unlock the character; 0 or less: unlocked by progress instead.
  int priceAds = 0;
  // The picture the menus show for the character.
  engine::Ref<engine::Sprite> actorThumb;
  // The character's template, loaded through the asset manager; an invalid key while the
  // character has no template yet, which every caller must allow for.
  engine::AssetReferenceGameObject actorReference;

  void Fields(engine::FieldVisitor& v) {
    v("actorId", actorId);
    v("priceAds", priceAds);
    v("actorThumb", actorThumb);
    v("actorReference", actorReference);
  }
};

}  // namespace tervane
