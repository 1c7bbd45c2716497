/*
 * Registers the group with the render system for its lifetime and, on each evaluation, compares
 * every counted sphere with its stored visibility flag, reporting just the changes.
 */
#include "platform/render/culling_group.h"

#include "platform/render/camera.h"
#include "platform/render/render_system.h"

namespace engine {

CullingGroup::CullingGroup() { RenderSystem::Get().AddCullingGroup(this); }
CullingGroup::~CullingGroup() { Dispose(); }

void CullingGroup::Dispose() {
  // Lets the destructor follow an explicit Dispose without unregistering twice.
  if (disposed_) return;
  disposed_ = true;
  RenderSystem::Get().RemoveCullingGroup(this);
}

void CullingGroup::SetBoundingSpheres(std::vector<BoundingSphere> spheres) {
  spheres_ = std::move(spheres);
  count_ = static_cast<int>(spheres_.size());
  // Flags stay with their index, not with a sphere: replacing the spheres keeps old states, and
  // added indices start invisible.
  visible_.resize(spheres_.size(), 0);
}

void CullingGroup::SetBoundingSphereCount(int count) {
  count_ = std::clamp(count, 0, static_cast<int>(spheres_.size()));
}

bool CullingGroup::IsVisible(int index) const {
  return index >= 0 && index < static_cast<int>(visible_.size()) && visible_[index];
}

void CullingGroup::Evaluate(const Camera& camera) {
  if (disposed_ || !enabled) return;
  FrustumPlanes planes = camera.frustumPlanes();
  for (int i = 0; i < count_; ++i) {
    bool now = planes.Intersects(spheres_[i].position, spheres_[i].radius);
    bool was = visible_[i] != 0;
    if (now == was) continue;
    // Stored before the callback, so IsVisible already gives the new state inside it.
    visible_[i] = now;
    if (onStateChanged) onStateChanged(CullingGroupEvent{i, now, was});
  }
}

}  // namespace engine
