/*
 * Hooks callbacks onto a level's checkpoints, fall-out planes and the global win event, and logs
 * what they report. Watch wires up one level; a win then runs OnWin, which raises the shared win
 * flag and plays the platform's effects, until Rearm clears the flag, checkpoints and effects for
 * another attempt.
 */
#include "content/levels/level_event_watch.h"

#include <cstdio>

#include "modes/track_level.h"
#include "modes/track_level_global_event.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "world/car_volume_check_point.h"
#include "world/fallout_plane.h"
#include "world/landing_platform.h"

namespace tervane::content {

LevelEventWatch::~LevelEventWatch() {
  if (winToken_ >= 0) TrackLevelGlobalEvent::OnWin.Remove(winToken_);
}

void LevelEventWatch::Watch(TrackLevel& level) {
  level_ = &level;
  // The token is -1 until the first subscription, so watching a second level does not count each
  // win twice. The lambda holds this, which is why the destructor has to remove it.
  if (winToken_ < 0) winToken_ = TrackLevelGlobalEvent::OnWin.Add([this] { OnWin(); });
  const auto checkPoints = level.GetCheckPoints();
  const int count = checkPoints ? static_cast<int>(checkPoints->size()) : 0;
  for (int i = 0; i < count; ++i) {
    CarVolumeCheckPoint* c = (*checkPoints)[i].get();
    if (!c) continue;
    c->order = i;
    c->OnActivated = [count](CarVolumeCheckPoint* crossed, Dravo_CarController*) {
      char line[80];
      std::snprintf(line, sizeof line, "checkpoint %d of %d", crossed->order + 1, count);
      engine::Log::Info(line);
    };
  }
  if (engine::GameObject* group = level.falloutGroup.get())
    for (auto* plane : group->GetComponentsInChildren<FalloutPlane>())
      plane->OnCarTrigger = [](Dravo_CarController*) {
        engine::Log::Info("the car fell into the sea");
      };
}

void LevelEventWatch::Rearm() {
  // Cleared before the level is looked up, so the flag resets even when there is no level; wins_
  // keeps its total.
  TrackLevelGlobalEvent::win = false;
  TrackLevel* level = level_.get();
  if (!level) return;
  if (const auto checkPoints = level->GetCheckPoints())
    for (const auto& c : *checkPoints)
      if (c) c->ResetState();
  if (level->landingPlatform) level->landingPlatform->StopVFX();
}

void LevelEventWatch::OnWin() {
  TrackLevelGlobalEvent::win = true;
  ++wins_;
  engine::Log::Info("the level is won");
  if (TrackLevel* level = level_.get())
    if (level->landingPlatform) level->landingPlatform->PlayVFX();
}

}  // namespace tervane::content
