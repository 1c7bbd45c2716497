/*
 * Answers small questions about cars and characters from the saved profile, the catalogue or a
 * car's object tree, and keeps no state of its own; without a profile a car counts as locked.
 */
#include "foundation/catalogue/game_utility.h"

#include <algorithm>

#include "foundation/catalogue/archive_asset_collection.h"
#include "foundation/profile/user_data.h"
#include "platform/math/vector_math.h"
#include "vehicles/dravo_car_controller.h"

namespace tervane {

bool GameUtility::IsCarLock(std::string_view carId) {
  if (!UserData::current) return true;
  const auto& ids = UserData::current->carData.carIds;
  return std::find(ids.begin(), ids.end(), carId) == ids.end();
}

std::string GameUtility::GetUnlockableCharacterId() {
  ArchiveAssetCollection* catalogue = ArchiveAssetCollection::Instance();
  if (!catalogue || !UserData::current) return {};
  for (const ActorData1& actor : catalogue->actorDatas) {
    // Advert prices first: asking for a progress record makes one for a new character.
    if (actor.priceAds > 0) continue;
    auto progress = UserData::current->actorData.GetActorProgressData(actor.actorId);
    // A character without a progress record is passed over, as is one with full progress.
    if (progress && !progress->IsFullProgress()) return actor.actorId;
  }
  return {};
}

engine::GameObject* GameUtility::GetCarInteractable(const Dravo_CarController* car) {
  if (!car) return nullptr;
  // Children are counted on the topmost object, not on the car's own: with 4 children the last
  // index is 3 and the result is null, with 5 it is the child at index 4.
  engine::Transform* root = car->transform()->root();
  if (root->childCount() <= kCarInteractableChildIndex) return nullptr;
  return root->GetChild(kCarInteractableChildIndex)->gameObject();
}

void GameUtility::NormalizeWithLength(engine::Vector3 vector, float& length) {
  length = engine::Vec3::Magnitude(vector);
}

}  // namespace tervane
