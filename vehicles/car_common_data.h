#pragma once
// A car's shop entry: its display name, its prices and its garage stats.
#include <string>

#include "platform/core/component.h"
#include "platform/ui/sprite.h"
#include "vehicles/car_property_data.h"

namespace tervane {

class CarCommonData : public engine::Component {
  ENGINE_COMPONENT(CarCommonData)
 public:
  std::string name;
  int priceCash = 0;
  int priceDiamond = 0;
  // Rewarded adverts that unlock the car; such a car is never bought.
  int priceAds = 0;
  // The car's picture in the shop and garage frames.
  engine::Ref<engine::Sprite> frameIcon;
  engine::Ref<CarPropertyData> carPropertyData;

  bool CanBuy(int cash, int diamond) const {
    return priceAds <= 0 && (cash >= priceCash || diamond >= priceDiamond);
  }
  bool IsUnlockByAds() const { return priceAds > 0; }

  void Fields(engine::FieldVisitor& v) override {
    v("name", name);
    v("priceCash", priceCash);
    v("priceDiamond", priceDiamond);
    v("priceAds", priceAds);
    v("frameIcon", frameIcon);
    v("carPropertyData", carPropertyData);
  }
};

}  // namespace tervane
