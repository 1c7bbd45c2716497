/*
 * Assembles the catalogue of cars, wheels, decals and characters and registers it as one asset.
 * RegisterCatalogueContent hands the resources a builder function, not a finished object. When the
 * builder runs it loads a template for each car and wheel and a thumbnail for each character by
 * name, so those names must be registered by then.
 */
#include "content/catalogue_content.h"

#include <memory>

#include "content/car_templates.h"
#include "content/cars/decal_textures.h"
#include "content/character_thumbnails.h"
#include "content/characters/character_looks.h"
#include "content/wheel_templates.h"
#include "foundation/catalogue/archive_asset_collection.h"
#include "foundation/profile/actor_data.h"
#include "platform/assets/asset_catalogue.h"
#include "platform/assets/resources.h"
#include "platform/ui/sprite.h"

namespace tervane::content {
namespace {

ActorData1 Actor(const std::string& id) {
  ActorData1 actor;
  actor.actorId = id;
  actor.priceAds = CharacterPriceAds(id);
  // Registered with the characters' content; an invalid key if this id has no template.
  actor.actorReference =
      engine::AssetReferenceGameObject(engine::AssetCatalogue::GuidOf(CharacterTemplateName(id)));
  actor.actorThumb = engine::Resources::Load<engine::Sprite>(CharacterThumbName(id));
  return actor;
}

std::unique_ptr<engine::ScriptableObject> BuildCatalogue() {
  auto catalogue = std::make_unique<ArchiveAssetCollection>();
  for (const CarPromise& car : CarPromises())
    catalogue->cars.emplace_back(engine::Resources::LoadTemplate(car.id));
  for (const std::string& id : WheelTemplateNames())
    catalogue->wheels.emplace_back(engine::Resources::LoadTemplate(id));
  catalogue->decals = BuildDecalTextures();
  for (const std::string& id : ActorData::unlockedActorId)
    catalogue->actorDatas.push_back(Actor(id));
  // The characters of the unlocked list come first, then the chimp, then the pilot, and actorDatas
  // keeps that order.
  catalogue->actorDatas.push_back(Actor(ActorData::chimpActorId));
  catalogue->actorDatas.push_back(Actor(kPilotActorId));
  return catalogue;
}

}  // namespace

// Only the chimp has a price: its id gives 3, and an unknown or empty id gives 0.
int CharacterPriceAds(std::string_view actorId) {
  return actorId == ActorData::chimpActorId ? kChimpPriceAds : 0;
}

void RegisterCatalogueContent() {
  RegisterCharacterThumbnails();
  engine::Resources::RegisterAsset(ArchiveAssetCollection::kAssetName, BuildCatalogue);
}

}  // namespace tervane::content
