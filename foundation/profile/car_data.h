#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/profile/car_customize_property.h"
#include "foundation/profile/shared_record_list.h"
#include "platform/core/fields.h"

namespace tervane {

class CarData {
 public:
  static constexpr int defaultSelectedCarCount = 4;
  static constexpr int maxSelectedCarCount = 6;
  static inline const std::string defaultCarFreeIds = "car_9";
  static inline const std::vector<std::string> defaultCarIds{"car_9", "car_10", "car_11", "car_12"};
  // Old car id -> current car id; filled by the first after-load step of the process.
  static inline std::map<std::string, std::string> backupCarIds;

  int currentCarShownIndex = 0;
  // Oldest first.
  std::vector<std::string> selectedCarIds;
  std::string selectedCarFreeMode;
  std::vector<std::string> carIds;
  std::vector<std::shared_ptr<CarCustomizeProperty>> carCustomizeKeepers;

  void AddCar(std::string_view carId);
  // None when the car has no saved record.
  std::shared_ptr<CarCustomizeProperty> GetCustomizeProperty(std::string_view carId) const;

  // Migrates old ids and fills in the default cars.
  void AfterLoad();

  void Fields(engine::FieldVisitor& v) {
    v("currentCarShownIndex", currentCarShownIndex);
    v("selectedCarIds", selectedCarIds);
    v("selectedCarFreeMode", selectedCarFreeMode);
    v("carIds", carIds);
    VisitSharedList(v, "carCustomizeKeepers", carCustomizeKeepers);
  }
};

}  // namespace tervane
