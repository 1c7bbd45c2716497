/*
 * Switches its own object off as soon as the component wakes, so the object starts out inactive.
 */
#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace tervane {

class DeactivateOnAwake : public engine::Component {
  ENGINE_COMPONENT(DeactivateOnAwake)
 public:
  void Awake() override { gameObject()->SetActive(false); }
};

}  // namespace tervane
