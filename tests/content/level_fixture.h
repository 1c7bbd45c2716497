#pragma once
// A headless engine with the vehicle and level content registered, and the level catalogue's
// templates loaded through the asset manager the way the track mode loads them.
#include <gtest/gtest.h>

#include "content/levels/level_builder.h"
#include "content/levels/level_content.h"
#include "content/register_content.h"
#include "content/vehicle_content.h"
#include "modes/track_data_manager.h"
#include "modes/track_game_play.h"
#include "modes/track_level.h"
#include "platform/assets/resources.h"
#include "platform/core/core.h"

namespace tervane::testing {

class LevelFixture {
 protected:
  void StartEngine() {
    engine::Log::StartCapture();
    engine::Engine::Init();
    content::RegisterLayers();
    content::RegisterVehicleContent();
    content::RegisterLevelContent();
    TrackGamePlay::mode = TervaneMode::Track;  // the race-progress step runs in the track mode
  }
  void StopEngine() { engine::Engine::Shutdown(); }

  TrackLevel* Load(content::LevelKind kind, int index) {
    auto* catalogue = engine::Resources::Load<TrackDataManager>(TrackDataManager::kAssetName);
    EXPECT_NE(catalogue, nullptr);
    if (!catalogue) return nullptr;
    TrackDataManager::LevelHandle handle;
    if (kind == content::LevelKind::Track)
      catalogue->GetTrackLevel(index, handle);
    else
      catalogue->GetRampLevel(index, handle);
    engine::Engine::RunUntil([&] { return handle.IsDone(); }, 60);
    engine::GameObject* go = handle.Result();
    return go ? go->GetComponent<TrackLevel>() : nullptr;
  }
};

}  // namespace tervane::testing
