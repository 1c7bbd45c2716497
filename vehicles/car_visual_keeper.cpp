/*
 * Applies a surface material to the body colliders and finds wheel renderers by child position
 * under each anchor, so the order of an anchor's children matters.
 */
#include "vehicles/car_visual_keeper.h"

#include "platform/core/game_object.h"

namespace tervane {
namespace {

engine::Renderer* RendererOf(engine::Transform* t) {
  return t ? t->gameObject()->GetComponent<engine::Renderer>() : nullptr;
}

engine::Transform* ChildOf(engine::Transform* t, int index) {
  return t && index < t->childCount() ? t->GetChild(index) : nullptr;
}

}  // namespace

void CarVisualKeeper::SetColliderMaterial(const std::shared_ptr<engine::PhysicMaterial>& material) {
  for (auto& collider : meshColliders)
    if (collider) collider->SetSharedMaterial(material);
}

void CarVisualKeeper::GetWheelRenderer(int idx, engine::Renderer*& rim, engine::Renderer*& tire,
                                       engine::Renderer*& disc) const {
  // Cleared first, so a bad index or an empty anchor hands back nulls and not the caller's old
  // pointers.
  rim = tire = disc = nullptr;
  if (idx < 0 || idx >= static_cast<int>(wheelPositions.size())) return;
  engine::Transform* anchor = wheelPositions[idx].get();
  engine::Transform* rimT = ChildOf(anchor, 0);
  rim = RendererOf(rimT);
  tire = RendererOf(ChildOf(anchor, 1));
  // The anchor's own child 1 wins over the rim's.
  if (!tire) tire = RendererOf(ChildOf(rimT, 1));
  disc = RendererOf(ChildOf(rimT, 0));
}

}  // namespace tervane
