#pragma once
// A character's shared record on its template: the id the catalogue and the character screens
// look it up by, its price in rewarded adverts and its thumbnail.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/sprite.h"

namespace tervane {

class ActorCommonData : public engine::Component {
  ENGINE_COMPONENT(ActorCommonData)
 public:
  std::string actorId;
  int priceAds = 0;
  engine::Ref<engine::Sprite> actorThumb;

  void Fields(engine::FieldVisitor& v) override {
    v("actorId", actorId);
    v("priceAds", priceAds);
    v("actorThumb", actorThumb);
  }
};

}  // namespace tervane
