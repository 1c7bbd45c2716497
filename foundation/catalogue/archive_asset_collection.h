#pragma once
// The content catalogue: car, wheel and truck templates and decal textures found by their asset
// name, the playable characters found by id, and the questions that combine it with the saved
// profile (how many cars may be lined up, which locked car fills a slot).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/catalogue/actor_data1.h"
#include "platform/assets/scriptable_object.h"
#include "platform/core/game_object.h"
#include "platform/render/texture.h"

namespace tervane {

class ArchiveAssetCollection : public engine::ScriptableObject {
  ENGINE_ASSET(ArchiveAssetCollection)
 public:
  static constexpr const char* kAssetName = "ArchiveAssetCollection";
  // A lined-up car slot count never drops below this many missing cars' worth.
  static constexpr int kMaxCountedMissingCars = 2;

  std::vector<engine::Ref<engine::GameObject>> cars;
  std::vector<engine::Ref<engine::GameObject>> wheels;
  std::vector<engine::Ref<engine::GameObject>> trucks;
  std::vector<std::shared_ptr<engine::Texture2D>> decals;
  std::vector<ActorData1> actorDatas;

  // The loaded catalogue (loaded again when the held one is gone); none when the asset is missing.
  static ArchiveAssetCollection* Instance();

  // Lookups compare names exactly (letter case included); none or -1 when unknown.
  engine::GameObject* GetCars(std::string_view id) const;
  engine::GameObject* GetTrucks(std::string_view id) const;
  engine::GameObject* GetWheels(std::string_view id) const;
  int GetWheelIndex(std::string_view id) const;
  std::shared_ptr<engine::Texture2D> GetDecal(std::string_view id) const;
  int GetDecalIndex(std::string_view id) const;
  const ActorData1* GetActorCommonDataById(std::string_view characterId) const;

  // Against the saved profile.
  int GetMaxSelectedCar() const;
  engine::GameObject* GetRamdomLockCar(const std::vector<std::string>& exceptCar) const;
  std::optional<std::string> GetRandomCar(const std::vector<std::string>& exceptCar) const;
  int CountMissingCar() const;

  // Stamps each car template's customisation record with the template's name.
  void OnEnable() override;

 private:
  static inline engine::Ref<ArchiveAssetCollection> instance_;
};

}  // namespace tervane
