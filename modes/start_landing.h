#pragma once
// The start platform of a track or ramp level: its spawn layout, the intro the track mode plays,
// and its ground (the landing height, seating the parked cars, aligning a car respawned here).
#include "modes/spawn_position.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class Collider;
}

namespace tervane {

class LevelIntro;

class StartLanding : public engine::Component {
  ENGINE_COMPONENT(StartLanding)
 public:
  engine::Ref<SpawnPosition> spawnPositions;
  engine::Ref<LevelIntro> levelIntro;
  engine::Ref<engine::Collider> mainCollider;

  void Fields(engine::FieldVisitor& v) override {
    v("spawnPositions", spawnPositions);
    v("levelIntro", levelIntro);
    v("mainCollider", mainCollider);
  }
};

}  // namespace tervane
