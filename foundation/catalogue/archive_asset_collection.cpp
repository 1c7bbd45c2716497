/*
 * Answers lookups by scanning the catalogue's lists from the front, and compares the car list with
 * the ids in the saved profile. Instance loads the asset on demand. GetMaxSelectedCar builds on
 * CountMissingCar, and GetRamdomLockCar on GetRandomCar, with ownership decided by Owned. Car
 * template names serve as the car ids, which OnEnable also writes into the templates.
 */
#include "foundation/catalogue/archive_asset_collection.h"

#include <algorithm>

#include "foundation/profile/user_data.h"
#include "foundation/util/list_extension.h"
#include "platform/assets/resources.h"
#include "vehicles/car_customize_keeper.h"

namespace tervane {
namespace {

// Empty entries are skipped but still counted, so the index fits the list as stored; of two equal
// names the first wins.
template <class List>
int IndexByName(const List& list, std::string_view id) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] && list[i]->name() == id) return static_cast<int>(i);
  return -1;
}

template <class List>
engine::GameObject* FindByName(const List& list, std::string_view id) {
  int i = IndexByName(list, id);
  return i < 0 ? nullptr : list[i].get();
}

// Without a profile no car is owned, so every car in the list counts as missing.
bool Owned(std::string_view carId) {
  const auto& profile = UserData::current;
  if (!profile) return false;
  const auto& ids = profile->carData.carIds;
  return std::find(ids.begin(), ids.end(), carId) != ids.end();
}

}  // namespace

ArchiveAssetCollection* ArchiveAssetCollection::Instance() {
  // A failed load is not remembered: the next call tries again.
  if (!instance_) instance_ = engine::Resources::Load<ArchiveAssetCollection>(kAssetName);
  return instance_.get();
}

engine::GameObject* ArchiveAssetCollection::GetCars(std::string_view id) const {
  return FindByName(cars, id);
}

engine::GameObject* ArchiveAssetCollection::GetTrucks(std::string_view id) const {
  return FindByName(trucks, id);
}

engine::GameObject* ArchiveAssetCollection::GetWheels(std::string_view id) const {
  return FindByName(wheels, id);
}

int ArchiveAssetCollection::GetWheelIndex(std::string_view id) const {
  return IndexByName(wheels, id);
}

std::shared_ptr<engine::Texture2D> ArchiveAssetCollection::GetDecal(std::string_view id) const {
  int i = GetDecalIndex(id);
  return i < 0 ? nullptr : decals[i];
}

int ArchiveAssetCollection::GetDecalIndex(std::string_view id) const {
  for (size_t i = 0; i < decals.size(); ++i)
    if (decals[i] && decals[i]->name == id) return static_cast<int>(i);
  return -1;
}

const ActorData1* ArchiveAssetCollection::GetActorCommonDataById(
    std::string_view characterId) const {
  // The result points into actorDatas, so it must not be kept across a change to that list.
  for (const ActorData1& actor : actorDatas)
    if (actor.actorId == characterId) return &actor;
  return nullptr;
}

int ArchiveAssetCollection::CountMissingCar() const {
  int missing = 0;
  for (const auto& car : cars)
    if (car && !Owned(car->name())) ++missing;
  // Five unowned cars still count as 2, which bounds what GetMaxSelectedCar takes off.
  return std::min(missing, kMaxCountedMissingCars);
}

int ArchiveAssetCollection::GetMaxSelectedCar() const {
  bool ownsAny = std::any_of(cars.begin(), cars.end(),
                             [](const auto& car) { return car && Owned(car->name()); });
  // A player who owns none of these cars gets the full limit; otherwise each missing car lowers it
  // by one, by two at most.
  if (!ownsAny) return CarData::maxSelectedCarCount;
  return CarData::maxSelectedCarCount - CountMissingCar();
}

std::optional<std::string> ArchiveAssetCollection::GetRandomCar(
    const std::vector<std::string>& exceptCar) const {
  std::vector<std::string> candidates;
  for (const auto& car : cars) {
    if (!car) continue;
    const std::string& id = car->name();
    if (std::find(exceptCar.begin(), exceptCar.end(), id) != exceptCar.end()) continue;
    if (Owned(id)) continue;
    candidates.push_back(id);
  }
  // The pick is the front of the shuffled list, so an id listed twice in cars has two entries in
  // the draw.
  ListExtension::Shuffle(candidates);
  if (candidates.empty()) return std::nullopt;
  return candidates.front();
}

engine::GameObject* ArchiveAssetCollection::GetRamdomLockCar(
    const std::vector<std::string>& exceptCar) const {
  std::optional<std::string> id = GetRandomCar(exceptCar);
  return id ? GetCars(*id) : nullptr;
}

void ArchiveAssetCollection::OnEnable() {
  for (const auto& car : cars) {
    if (!car) continue;
    // A template without a keeper or a customisation record is left as it is.
    auto* keeper = car->GetComponent<CarCustomizeKeeper>();
    if (keeper && keeper->property) keeper->property->carId = car->name();
  }
}

}  // namespace tervane
