/*
 * Places cars in a grid of two columns and derives the character positions from the same slot
 * function, so a change to the grid moves both. Every pose takes the transform's rotation
 * unchanged.
 */
#include "modes/spawn_position_ramp.h"

#include <algorithm>

#include "platform/core/transform.h"

namespace tervane {

using engine::Quaternion;
using engine::Vector3;

void SpawnPositionRamp::GetPoint(std::vector<Vector3>& characterPositions,
                                 std::vector<Quaternion>& characterRotations,
                                 std::vector<Vector3>& carPositions,
                                 std::vector<Quaternion>& carRotations, int carCount,
                                 int /*actorCount*/) const {
  const engine::Transform* t = transform();
  const Vector3 P = t->position(), F = t->forward(), R = t->right();
  const Quaternion Q = t->rotation();

  // Cars fill rows of two, right side first.
  auto slot = [&](int i) {
    const float side = i % 2 == 0 ? 1.0f : -1.0f;
    // Integer division pairs the slots: 0 and 1 give row 0, 2 and 3 give row 1.
    const float row = static_cast<float>(i / 2);
    return P + R * (carHorizontalPadding * side) - F * (carVerticalPadding * row + carBackOffset);
  };

  // A negative count gives empty car arrays; the characters do not depend on it.
  const int m = std::max(carCount, 0);
  carPositions.assign(m, Vector3(0));
  carRotations.assign(m, Q);
  for (int i = 0; i < m; ++i) carPositions[i] = slot(i);

  // Each character stands by its car's slot, also when fewer cars are parked.
  characterPositions.assign(kCharacterCount, Vector3(0));
  characterRotations.assign(kCharacterCount, Q);
  for (int i = 0; i < kCharacterCount; ++i) {
    // This must stay the sign rule used in slot, because it mirrors the offset. With horizontal
    // padding 3 and offset 1, characters 0 and 1 stand at +2 and -2 along R.
    const float side = i % 2 == 0 ? 1.0f : -1.0f;
    characterPositions[i] =
        slot(i) - R * (characterHorizontalOffset * side) - F * characterVerticalOffset;
  }
}

void SpawnPositionRamp::Fields(engine::FieldVisitor& v) {
  v("characterVerticalOffset", characterVerticalOffset);
  v("characterHorizontalOffset", characterHorizontalOffset);
  v("previewCarCount", previewCarCount);
  v("carBackOffset", carBackOffset);
  v("carVerticalPadding", carVerticalPadding);
  v("carHorizontalPadding", carHorizontalPadding);
}

}  // namespace tervane
