#pragma once
// A kill trigger under a ramp level's course (all of them are children of the level's fall-out
// group): the player's car that falls in loses its engine, which loses the attempt; an AI car is
// put back on the course; a character dies when its ragdoll's hips fall in.
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace engine {
class Collider;
}

namespace tervane {

class Dravo_CarController;

class FalloutPlane : public engine::Component {
  ENGINE_COMPONENT(FalloutPlane)
 public:
  // Raised after the player's car has been killed here.
  engine::Callback<void(Dravo_CarController*)> OnCarTrigger;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace tervane
