/*
 * Swaps skinned meshes for plain copies and back. Initialize has to come first: it creates the
 * copies and fills two lists in step, and SetActive then pairs them by index.
 */
#include "character/tps_static_skinned_renderer.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/mesh.h"

namespace tervane {

void TPSStaticSkinnedRenderer::Initialize(
    const std::vector<engine::Ref<engine::SkinnedMeshRenderer>>& skinnedMeshRenderers) {
  for (const auto& ref : skinnedMeshRenderers) {
    engine::SkinnedMeshRenderer* skinned = ref.get();
    // A skipped entry adds to neither list, so the indices still match.
    if (!skinned) continue;
    engine::Transform* source = skinned->transform();
    engine::GameObject* copy =
        engine::GameObject::Create(skinned->gameObject()->name(), transform());
    copy->transform()->SetLocalPosition(source->localPosition());
    copy->transform()->SetLocalRotation(source->localRotation());
    auto* filter = copy->AddComponent<engine::MeshFilter>();
    // Each copy owns a new mesh, because SetActive clears it and bakes into it.
    filter->SetSharedMesh(engine::Mesh::New(skinned->gameObject()->name()));
    auto* renderer = copy->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterials(skinned->sharedMaterials());
    renderer->receiveShadows = skinned->receiveShadows;
    renderer->shadowCastingMode = engine::ShadowCastingMode::Off;
    meshFilters.emplace_back(filter);
    skinnedMeshRendererList.emplace_back(skinned);
  }
}

// With bakeMesh false the copies show whatever was baked last, which is nothing before the first
// bake.
void TPSStaticSkinnedRenderer::SetActive(bool flag, bool bakeMesh) {
  for (size_t i = 0; i < meshFilters.size() && i < skinnedMeshRendererList.size(); ++i) {
    engine::MeshFilter* filter = meshFilters[i].get();
    engine::SkinnedMeshRenderer* skinned = skinnedMeshRendererList[i].get();
    if (!filter || !skinned) continue;
    if (flag) {
      filter->gameObject()->SetActive(true);
      if (engine::MeshPtr mesh = filter->sharedMesh(); mesh && bakeMesh) {
        mesh->Clear();
        // The pose is baked while the skinned object has not yet been hidden by this call.
        skinned->BakeMesh(*mesh);
      }
      skinned->gameObject()->SetActive(false);
    } else {
      filter->gameObject()->SetActive(false);
      skinned->gameObject()->SetActive(true);
    }
  }
}

}  // namespace tervane
