#pragma once
// The autoplay of one level: the level is loaded from the catalogue, a car parks on the start
// layout, the level's intro flies over the course, and the car drives the whole course on the
// level's path, held at a steady speed, seen from the chase camera; it stops on the goal for a
// moment, then starts again from the start. The run prints how it goes.
#include <string>

#include "content/levels/level_builder.h"
#include "content/levels/level_event_watch.h"
#include "foundation/assets/asset_manager.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace tervane {
class Dravo_CarController;
class DravoCamera;
class TrackGamePlay;
class TrackLevel;
}  // namespace tervane

namespace tervane::content {

// "track:N" or "ramp:N" (N from 0); false for anything else.
bool ParseLevelArgument(const std::string& text, LevelKind& kind, int& index);

// Parks the car template on start slot `slot` of the level, on the level's path at
// `lateralOffset` metres right of its centre line (the manager keeps the offset, as for an AI
// car), following it once its engine runs.
Dravo_CarController* PlaceCarOnStart(TrackLevel& level, TrackGamePlay& manager, int slot,
                                     float lateralOffset);
// Gas and brake that hold the speed (km/h).
void HoldSpeed(Dravo_CarController& car, float kmh);
// The autoplay's speeds: ramp levels need their run-up speed for the big jumps.
float CruiseSpeed(LevelKind kind);

class LevelAutoplay : public engine::Component {
  ENGINE_COMPONENT(LevelAutoplay)
 public:
  LevelKind kind = LevelKind::Track;
  int index = 0;

  void Start() override;
  void Update() override;

 private:
  void Drive();
  void Restart();
  // The level's intro flies over first, the car parked; then the chase camera takes over.
  void PlayIntro();
  void OnIntroDone();
  void HoldStill();

  Velmora::AssetManagement::AssetManager::Handle<engine::GameObject> load_;
  engine::Ref<TrackLevel> level_;
  engine::Ref<TrackGamePlay> manager_;
  engine::Ref<Dravo_CarController> car_;
  engine::Ref<DravoCamera> chase_;
  LevelEventWatch events_;
  float startTime_ = 0;
  // When the car reached the goal this run; -1 before.
  float arrivedAt_ = -1;
  int laps_ = 0;
  bool introPlaying_ = false;
  engine::Ref<engine::Transform> zoomAnchor_;
};

}  // namespace tervane::content
