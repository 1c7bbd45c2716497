/*
 * Ties particle playback and renderer visibility to one bounding sphere watched by a culling
 * group. The first enable collects the renderers and builds the group, whose change events then
 * drive Cull. Disabling stops the group and leaves the effect playing and shown; destroying
 * disposes of it.
 */
#include "world/rendering/custom_particle_culling.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"

namespace tervane {

void CustomParticleCulling::OnEnable() {
  if (!target) target = GetComponent<engine::ParticleSystem>();
  // The flag keeps a second enable from adding the same renderers to the list again.
  if (!renderersTaken_ && target) {
    for (engine::Renderer* r : target->GetComponentsInChildren<engine::Renderer>(true))
      m_ParticleRenderers.emplace_back(r);
    renderersTaken_ = true;
  }
  if (!m_CullingGroup.group) {
    auto group = std::make_unique<engine::CullingGroup>();
    group->targetCamera = engine::Camera::main();
    group->SetBoundingSpheres({engine::BoundingSphere{transform()->position(), cullingRadius}});
    // The callback holds a raw this, so the group must not outlive the component.
    group->onStateChanged = [this](const engine::CullingGroupEvent& e) { Cull(e.isVisible); };
    m_CullingGroup.group = std::move(group);
    // Applies the starting visibility directly, without waiting for a change event.
    Cull(m_CullingGroup.group->IsVisible(0));
  }
  m_CullingGroup.group->enabled = true;
}

void CustomParticleCulling::OnDisable() {
  // Switched off before the effect is restored, so culling does not go on working against the
  // lines below.
  if (m_CullingGroup.group) m_CullingGroup.group->enabled = false;
  if (target) target->Play(true);
  for (const auto& r : m_ParticleRenderers)
    if (r) r->SetEnabled(true);
}

void CustomParticleCulling::OnDestroy() {
  if (m_CullingGroup.group) m_CullingGroup.group->Dispose();
}

bool CustomParticleCulling::IsVisible() const {
  return m_CullingGroup.group && m_CullingGroup.group->IsVisible(0);
}

void CustomParticleCulling::Cull(bool visible) {
  if (target) {
    if (visible)
      target->Play(true);
    else
      target->Pause(true);
  }
  for (const auto& r : m_ParticleRenderers)
    if (r) r->SetEnabled(visible);
}

}  // namespace tervane
