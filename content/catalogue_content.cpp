#include "content/catalogue_content.h"

#include <memory>

#include "content/car_templates.h"
#include "content/wheel_templates.h"
#include "foundation/catalogue/archive_asset_collection.h"
#include "foundation/profile/actor_data.h"
#include "platform/assets/resources.h"

namespace tervane::content {
namespace {

ActorData1 Actor(const char* id, int priceAds) {
  ActorData1 actor;
  actor.actorId = id;
  actor.priceAds = priceAds;
  // The characters' templates are not in the game yet: their references stay invalid.
  return actor;
}

std::unique_ptr<engine::ScriptableObject> BuildCatalogue() {
  auto catalogue = std::make_unique<ArchiveAssetCollection>();
  for (const CarPromise& car : CarPromises())
    catalogue->cars.emplace_back(engine::Resources::LoadTemplate(car.id));
  for (const std::string& id : WheelTemplateNames())
    catalogue->wheels.emplace_back(engine::Resources::LoadTemplate(id));
  const auto& starters = ActorData::unlockedActorId;
  for (const std::string& id : starters) catalogue->actorDatas.push_back(Actor(id.c_str(), 0));
  catalogue->actorDatas.push_back(Actor(ActorData::chimpActorId, kChimpPriceAds));
  catalogue->actorDatas.push_back(Actor(kPilotActorId, 0));
  return catalogue;
}

}  // namespace

void RegisterCatalogueContent() {
  engine::Resources::RegisterAsset(ArchiveAssetCollection::kAssetName, BuildCatalogue);
}

}  // namespace tervane::content
