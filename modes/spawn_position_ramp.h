#pragma once
// A ramp start: two columns of cars behind the layout point, a character beside each of the
// first four.
#include "modes/spawn_position.h"

namespace tervane {

class SpawnPositionRamp : public SpawnPosition {
  ENGINE_COMPONENT(SpawnPositionRamp)
 public:
  static constexpr int kCharacterCount = 4;

  // A positive horizontal offset puts the character on the middle side of its car.
  float characterVerticalOffset = 0;
  float characterHorizontalOffset = 0;
  // Editor preview only.
  int previewCarCount = 6;
  float carBackOffset = 0;
  float carVerticalPadding = 0;
  float carHorizontalPadding = 0;

  // The character arrays always hold four entries, whatever actorCount says.
  void GetPoint(std::vector<engine::Vector3>& characterPositions,
                std::vector<engine::Quaternion>& characterRotations,
                std::vector<engine::Vector3>& carPositions,
                std::vector<engine::Quaternion>& carRotations, int carCount,
                int actorCount) const override;
  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace tervane
