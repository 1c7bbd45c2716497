#pragma once
// Pauses a particle system and hides its renderers while a sphere round it is outside the main
// camera's view, and plays and shows them again when it comes into view. The sphere stays where
// the object was when the component was first enabled.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/culling_group.h"

namespace engine {
class ParticleSystem;
class Renderer;
}  // namespace engine

namespace tervane {

class CustomParticleCulling : public engine::Component {
  ENGINE_COMPONENT(CustomParticleCulling)
 public:
  float cullingRadius = 10;
  // The particle system on the same object unless set.
  engine::Ref<engine::ParticleSystem> target;

  // Visible: play with children and show; else pause with children and hide.
  void Cull(bool visible);
  // Whether the sphere was in view at the last test (false before the first).
  bool IsVisible() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Fields(engine::FieldVisitor& v) override {
    v("cullingRadius", cullingRadius);
    v("target", target);
  }

 private:
  // The visibility group belongs to this component alone: a copy starts without one.
  struct Group {
    std::unique_ptr<engine::CullingGroup> group;
    Group() = default;
    Group(const Group&) {}
    Group& operator=(const Group&) { return *this; }
  };

  Group m_CullingGroup;
  std::vector<engine::Ref<engine::Renderer>> m_ParticleRenderers;
  bool renderersTaken_ = false;
};

}  // namespace tervane
