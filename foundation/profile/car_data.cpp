#include "foundation/profile/car_data.h"

#include <algorithm>
#include <utility>

namespace tervane {
namespace {

// Old ids in the order they were retired. Some targets are themselves old ids ("car_1" ->
// "car_9"): one lookup per entry and load, so such a car moves one step per load.
const std::pair<const char*, const char*> kCarIdMigrations[] = {
    {"C-220", "car_1"},  {"C_010", "car_2"},  {"C-240", "car_3"},  {"C-230", "car_4"},
    {"C_075", "car_5"},  {"C-210", "car_6"},  {"C_155", "car_7"},  {"C_090", "car_8"},
    {"C_140", "car_9"},  {"C_190", "car_10"}, {"C_195", "car_11"}, {"C_150", "car_12"},
    {"C_100", "car_13"}, {"C_070", "car_14"}, {"car_1", "car_9"},  {"car_4", "car_10"},
    {"car_6", "car_11"}, {"car_7", "car_12"},
};

void Migrate(std::vector<std::string>& ids) {
  for (auto& id : ids) {
    auto it = CarData::backupCarIds.find(id);
    if (it != CarData::backupCarIds.end()) id = it->second;
  }
}

bool Contains(const std::vector<std::string>& ids, std::string_view id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void CarData::AddCar(std::string_view carId) {
  if (carId.empty() || Contains(carIds, carId)) return;
  carIds.emplace_back(carId);
  selectedCarIds.emplace_back(carId);
  while (static_cast<int>(selectedCarIds.size()) > maxSelectedCarCount)
    selectedCarIds.erase(selectedCarIds.begin());
}

std::shared_ptr<CarCustomizeProperty> CarData::GetCustomizeProperty(std::string_view carId) const {
  for (const auto& property : carCustomizeKeepers)
    if (property && property->carId == carId) return property;
  return nullptr;
}

void CarData::AfterLoad() {
  if (backupCarIds.empty())
    for (const auto& [from, to] : kCarIdMigrations) backupCarIds.emplace(from, to);
  Migrate(carIds);
  Migrate(selectedCarIds);
  if (selectedCarFreeMode.empty()) selectedCarFreeMode = defaultCarFreeIds;
  // Appended whole, without looking for ones already there.
  if (static_cast<int>(selectedCarIds.size()) < defaultSelectedCarCount)
    selectedCarIds.insert(selectedCarIds.end(), defaultCarIds.begin(), defaultCarIds.end());
  if (static_cast<int>(carIds.size()) < defaultSelectedCarCount)
    carIds.insert(carIds.end(), defaultCarIds.begin(), defaultCarIds.end());
}

}  // namespace tervane
