#pragma once
// A car's door volume: a trigger tagged "EnterCar" that the track mode places at every car it
// parks. It has no behaviour; the character standing in it reads which car's door this is.
#include "platform/core/component.h"

namespace tervane {

class CarInteractable;

class CharacterVolumeEnterCar : public engine::Component {
  ENGINE_COMPONENT(CharacterVolumeEnterCar)
 public:
  static constexpr const char* kEnterCarTag = "EnterCar";

  // The door of the car this volume stands at.
  engine::Ref<CarInteractable> carInteractable;

  void Fields(engine::FieldVisitor& v) override { v("carInteractable", carInteractable); }
};

}  // namespace tervane
