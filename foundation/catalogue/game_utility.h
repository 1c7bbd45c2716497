#pragma once
// Helpers that read the saved profile, the catalogue or a car template's layout.
#include <string>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/math/types.h"

namespace tervane {

class Dravo_CarController;

class GameUtility {
 public:
  // A car template's child that carries the door and its interaction.
  static constexpr int kCarInteractableChildIndex = 4;

  // True when the profile does not own the car (or no profile is loaded).
  static bool IsCarLock(std::string_view carId);
  // The first catalogue character, in display order, still to be unlocked by progress; empty
  // when there is none or no catalogue.
  static std::string GetUnlockableCharacterId();
  // The door object of the car (its fifth child), where the driver gets in; none when the car
  // has fewer children.
  static engine::GameObject* GetCarInteractable(const Dravo_CarController* car);
  // Sets length to the vector's magnitude; the caller's vector is left as it is.
  static void NormalizeWithLength(engine::Vector3 vector, float& length);
};

}  // namespace tervane
