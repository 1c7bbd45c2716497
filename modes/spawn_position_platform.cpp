/*
 * Computes the start poses of characters and cars from one transform. Centred spreads both groups
 * evenly about the middle, as distances for the character row and as angles for the car arc. The
 * output arrays are replaced, so their earlier contents are lost.
 */
#include "modes/spawn_position_platform.h"

#include <algorithm>

#include "platform/core/transform.h"
#include "platform/math/quaternion_math.h"

namespace tervane {

using engine::Quaternion;
using engine::Vector3;

// A centred offset for slot i of n: -(n-1)/2 .. +(n-1)/2.
static float Centred(int i, int n) { return static_cast<float>(i) - n / 2.0f + 0.5f; }

void SpawnPositionPlatform::GetPoint(std::vector<Vector3>& characterPositions,
                                     std::vector<Quaternion>& characterRotations,
                                     std::vector<Vector3>& carPositions,
                                     std::vector<Quaternion>& carRotations, int carCount,
                                     int actorCount) const {
  const engine::Transform* t = transform();
  const Vector3 P = t->position(), F = t->forward(), R = t->right();
  const Quaternion Q = t->rotation();

  // A negative count becomes zero, since assign would take it as a huge size.
  const int n = std::max(actorCount, 0);
  characterPositions.assign(n, Vector3(0));
  characterRotations.assign(n, Q);
  // The first character stands on the right-hand side.
  for (int i = 0; i < n; ++i)
    characterPositions[i] = P - F * characterBackDistance - R * (Centred(i, n) * characterSpacing);

  const int m = std::max(carCount, 0);
  carPositions.assign(m, Vector3(0));
  carRotations.assign(m, Q);
  // With radius 10 and back offset 3 the centre lies 7 ahead of P, so a car at angle 0 stands at 7
  // - 10 = -3, three behind P.
  const Vector3 centre = P + F * (carPlaceRadius - carBackOffset);
  for (int i = 0; i < m; ++i) {
    // Multiplying on the left applies the turn about the up axis after Q; three cars spaced 10
    // degrees get -10, 0 and 10.
    const Quaternion rotation =
        engine::Quat::AngleAxis(Centred(i, m) * carSpacingAngle, engine::Vec3::up) * Q;
    carRotations[i] = rotation;
    carPositions[i] = centre - (rotation * engine::Vec3::forward) * carPlaceRadius;
  }
}

void SpawnPositionPlatform::Fields(engine::FieldVisitor& v) {
  v("characterBackDistance", characterBackDistance);
  v("characterSpacing", characterSpacing);
  v("characterPreviewCount", characterPreviewCount);
  v("previewCarCount", previewCarCount);
  v("carBackOffset", carBackOffset);
  v("carPlaceRadius", carPlaceRadius);
  v("carSpacingAngle", carSpacingAngle);
}

}  // namespace tervane
