#pragma once
// Where the waiting characters and the parked cars of a start platform stand. The layout is
// measured from this component's object: its position, forward, right and rotation.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/types.h"
#include "platform/render/mesh.h"

namespace tervane {

class SpawnPosition : public engine::Component {
 public:
  // An editor preview; not read while playing.
  engine::MeshPtr previewMesh;

  // Creates the four arrays and fills them.
  virtual void GetPoint(std::vector<engine::Vector3>& characterPositions,
                        std::vector<engine::Quaternion>& characterRotations,
                        std::vector<engine::Vector3>& carPositions,
                        std::vector<engine::Quaternion>& carRotations, int carCount,
                        int actorCount) const = 0;
};

}  // namespace tervane
