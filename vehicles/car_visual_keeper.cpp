#include "vehicles/car_visual_keeper.h"

namespace tervane {

void CarVisualKeeper::SetColliderMaterial(const std::shared_ptr<engine::PhysicMaterial>& material) {
  for (auto& collider : meshColliders)
    if (collider) collider->SetSharedMaterial(material);
}

}  // namespace tervane
