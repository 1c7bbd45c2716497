#pragma once
// A track start: a row of characters behind the layout point and an arc of cars in front of
// them, every car facing the arc's centre.
#include "modes/spawn_position.h"

namespace tervane {

class SpawnPositionPlatform : public SpawnPosition {
  ENGINE_COMPONENT(SpawnPositionPlatform)
 public:
  float characterBackDistance = 24;
  float characterSpacing = 2;
  // Editor preview only.
  int characterPreviewCount = 4;
  int previewCarCount = 6;
  // The middle of the arc lies this far behind the layout point.
  float carBackOffset = 0;
  float carPlaceRadius = 0;
  float carSpacingAngle = 0;  // degrees

  void GetPoint(std::vector<engine::Vector3>& characterPositions,
                std::vector<engine::Quaternion>& characterRotations,
                std::vector<engine::Vector3>& carPositions,
                std::vector<engine::Quaternion>& carRotations, int carCount,
                int actorCount) const override;
  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace tervane
