/*
 * Registers the levels as addressable templates, and the catalogue asset that lists them. For each
 * design, Register stores a function that builds the level and returns a reference to it. The
 * catalogue then pairs those references with records made from the same designs, matched by
 * position, so both lists have to keep the design order.
 */
#include "content/levels/level_content.h"

#include <memory>
#include <string>

#include "content/levels/level_designs.h"
#include "content/levels/level_intros.h"
#include "content/levels/level_rendering.h"
#include "modes/track_data_manager.h"
#include "platform/assets/asset_catalogue.h"
#include "platform/assets/resources.h"

namespace tervane::content {

namespace {

// Registers each design's template and returns the references to them, in order.
std::vector<engine::AssetReferenceGameObject> Register(const std::vector<LevelDesign>& designs) {
  std::vector<engine::AssetReferenceGameObject> references;
  for (const LevelDesign& design : designs) {
    engine::AssetCatalogue::RegisterTemplate("", design.name,
                                             [design] {
                                               // The closure holds its own copy of the design,
                                               // since the vectors it comes from are local to
                                               // RegisterLevelContent and gone once that returns.
                                               engine::GameObject* root = BuildLevel(design);
                                               AddLevelIntro(root, design);
                                               return root;
                                             },
                                             {kLevelLabel});
    // The guid is looked up by name, so the template is registered under that name first.
    references.emplace_back(engine::AssetCatalogue::GuidOf(design.name));
  }
  return references;
}

// Entry i belongs to reference i: for track index 1 it holds 8 diamonds and the default 3 resets.
std::vector<TrackData> Records(const std::vector<LevelDesign>& designs) {
  std::vector<TrackData> records;
  for (const LevelDesign& design : designs) {
    TrackData r;
    r.rewardDiamond = design.rewardDiamond;
    r.resetCount = design.resetCount;
    records.push_back(r);
  }
  return records;
}

}  // namespace

void RegisterLevelContent() {
  RegisterLevelRendering();
  const std::vector<LevelDesign> track = TrackLevelDesigns();
  const std::vector<LevelDesign> ramp = RampLevelDesigns();
  auto trackReferences = Register(track);
  auto rampReferences = Register(ramp);
  engine::Resources::RegisterAsset(TrackDataManager::kAssetName,
                                   [=]() -> std::unique_ptr<engine::ScriptableObject> {
                                     // The lists are captured by copy, so each call can fill a new
                                     // catalogue.
                                     auto catalogue = std::make_unique<TrackDataManager>();
                                     catalogue->name = TrackDataManager::kAssetName;
                                     catalogue->trackLevelReferences = trackReferences;
                                     catalogue->rampLevelReferences = rampReferences;
                                     catalogue->trackDatas = Records(track);
                                     catalogue->rampDatas = Records(ramp);
                                     return catalogue;
                                   });
}

}  // namespace tervane::content
