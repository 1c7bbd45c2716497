#pragma once
// Renderers: what draws an object. A renderer holds one material per sub-mesh slot, shadow
// flags, a sorting order and optional property blocks (one for the whole renderer, one per slot;
// a slot's block wins over the whole-renderer block). Enabled renderers on active objects are
// known to the render system, which culls and sorts them every frame.
//
// A new kind of renderer (skinned meshes, particles, sprites) derives from Renderer and
// overrides RenderMesh() (the mesh to draw this frame, in the object's local space) and, when it
// rebuilds geometry per frame, PrepareForRender (called once per frame for a renderer that some
// camera may draw, before culling; write the vertices there and MarkDynamic() the mesh).
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace engine {

class Camera;

class Renderer : public Component {
 public:
  Renderer() = default;
  Renderer(const Renderer& o);

  // Materials.
  const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<MaterialPtr> materials);
  MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetSharedMaterial(MaterialPtr material);
  // This renderer's own copy of slot 0, made on first use (the shared one is left as it was).
  MaterialPtr material();
  // Own copies of every slot.
  std::vector<MaterialPtr> materials();
  void SetMaterial(MaterialPtr m) { SetSharedMaterial(std::move(m)); }
  // True when slot i is this renderer's own copy.
  bool HasInstanceMaterial(int slot) const;

  // Property blocks: Get copies the block out (empty when none), Set copies it in; setting an
  // empty block clears it.
  void GetPropertyBlock(MaterialPropertyBlock& out) const;
  void GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const;
  void SetPropertyBlock(const MaterialPropertyBlock& block);
  void SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex);
  bool HasPropertyBlock() const;
  // The block that applies to a slot (the slot's, else the renderer's), or null.
  const PropertySheet* BlockForSlot(int materialIndex) const;

  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;
  int sortingOrder = 0;
  int sortingLayerID = 0;

  // World-space bounds of what it draws.
  Bounds bounds() const;
  // Drawn by some camera in the last frame.
  bool isVisible() const { return visible_; }

  // The mesh drawn this frame, or null for nothing.
  virtual const Mesh* RenderMesh() const = 0;
  // Object-to-world matrix of the draw.
  virtual Matrix4x4 RenderMatrix() const;
  virtual void PrepareForRender() {}

  void OnEnable() override;
  void OnDisable() override;

 public:  // render-system bookkeeping
  bool visible_ = false;
  int64_t preparedFrame_ = -1;
  bool badPoseReported_ = false;

 private:
  std::vector<MaterialPtr> materials_;
  std::vector<char> ownsMaterial_;
  std::optional<PropertySheet> block_;
  std::vector<std::optional<PropertySheet>> slotBlocks_;
};

// Holds the mesh a MeshRenderer draws.
class MeshFilter : public Component {
  ENGINE_COMPONENT(MeshFilter)
 public:
  MeshFilter() = default;
  MeshFilter(const MeshFilter& o) : Component(o), mesh_(o.mesh_) {}

  MeshPtr sharedMesh() const { return mesh_; }
  void SetSharedMesh(MeshPtr m) {
    mesh_ = std::move(m);
    owns_ = false;
  }
  // This filter's own copy, made on first use.
  MeshPtr mesh();
  void SetMesh(MeshPtr m) { SetSharedMesh(std::move(m)); }

 private:
  MeshPtr mesh_;
  bool owns_ = false;
};

class MeshRenderer : public Renderer {
  ENGINE_COMPONENT(MeshRenderer)
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer& o) : Renderer(o) {}
  // The shared mesh of the MeshFilter on the same object.
  const Mesh* RenderMesh() const override;

 private:
  mutable Ref<MeshFilter> filter_;
};

}  // namespace engine
