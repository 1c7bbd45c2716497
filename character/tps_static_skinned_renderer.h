#pragma once
// The static stand-in for the animated character while it sits in a car: one plain mesh copy per
// skinned mesh, holding a pose baked from it, shown in its place (no skinning each frame, and no
// shadow of its own inside the car).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/renderer.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace tervane {

class TPSStaticSkinnedRenderer : public engine::Component {
  ENGINE_COMPONENT(TPSStaticSkinnedRenderer)
 public:
  // The object the mode puts this on, under the animator's object.
  static constexpr const char* kObjectName = "StaticSkinnedRenderer";

  // Parallel lists: each skinned mesh and its static copy.
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> skinnedMeshRendererList;
  std::vector<engine::Ref<engine::MeshFilter>> meshFilters;

  // Builds one empty copy per skinned mesh, under this object.
  void Initialize(
      const std::vector<engine::Ref<engine::SkinnedMeshRenderer>>& skinnedMeshRenderers);
  // True shows the copies instead of the skinned meshes (baking the current pose into them first
  // when bakeMesh); false shows the skinned meshes again.
  void SetActive(bool flag, bool bakeMesh);

  void Fields(engine::FieldVisitor& v) override {
    v("skinnedMeshRendererList", skinnedMeshRendererList);
    v("meshFilters", meshFilters);
  }
};

}  // namespace tervane
