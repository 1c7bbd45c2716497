#pragma once
// The root component of a track or ramp level template: the parts of the level the track mode
// wires up (start platform, checkpoints, ocean, goal, path).
#include <memory>
#include <optional>
#include <vector>

#include "modes/start_landing.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "vehicles/follow_point.h"

namespace engine {
class Light;
class GameObject;
class Transform;
}  // namespace engine

namespace tervane {

class LevelIntro;
class LandingPlatform;
class RampModeCompleteTrigger;
class CarVolumeCheckPoint;
class OceanRendering;
class OceanCollison;

class TrackLevel : public engine::Component {
  ENGINE_COMPONENT(TrackLevel)
 public:
  using Path = std::shared_ptr<const std::vector<FollowPoint>>;

  // The level's sun.
  engine::Ref<engine::Light> directionLight;
  engine::Ref<StartLanding> startLanding;
  // Not used by the track mode, which plays the start platform's intro.
  engine::Ref<LevelIntro> levelIntro;
  // Fall-out planes under a ramp level; active only in the ramp mode.
  engine::Ref<engine::GameObject> falloutGroup;
  engine::MaterialPtr skyboxMaterial;
  // Movable objects re-created from the template at every reset.
  std::vector<engine::Ref<engine::GameObject>> forceRespawnObjects;
  float skyboxRotation = 0;
  // Child 0 renders the ocean, child 1 is its water trigger.
  engine::Ref<engine::Transform> ocean;
  // Parent of the checkpoint volumes, in course order.
  engine::Ref<engine::Transform> checkPoint;
  engine::Ref<LandingPlatform> landingPlatform;
  // On the course's centre line ahead of the start; the cars' lateral offsets are measured
  // from it.
  engine::Ref<engine::Transform> centerPoint;
  // The baked driving path, shared by every instance of the template and every car on it.
  Path followPoints;
  engine::Ref<RampModeCompleteTrigger> completeTrigger;

  // None without a checkpoint parent; else the volume of each child in order (an empty entry
  // for a child without one).
  std::optional<std::vector<engine::Ref<CarVolumeCheckPoint>>> GetCheckPoints() const;
  // None without an ocean or the matching child.
  OceanRendering* GetOceanRendering() const;
  OceanCollison* GetOceanCollision() const;
  // The path's points, empty without one.
  const std::vector<FollowPoint>& points() const;

  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace tervane
