#pragma once
// Draws a mesh deformed by bones. The mesh is kept in its bind pose; each vertex follows up to
// four bones by weight, and each bone's bind pose is the inverse of its world matrix (relative to
// the mesh) when the mesh was bound. Skinning runs on the CPU, once a frame before the cameras
// cull, into a dynamic mesh of the renderer's own in its object's local space; a character of a
// few thousand vertices made of rigid parts costs a few microseconds, since a vertex held by one
// bone takes one transform and only the vertices near joints blend.
//
// BakeMesh writes the current pose into a plain mesh: a static stand-in for a character that sits
// still in a car.
#include <array>
#include <memory>
#include <vector>

#include "platform/render/renderer.h"

namespace engine {

class Transform;

// Up to four bones per vertex; unused ones have weight 0. Weights should add up to 1.
struct BoneWeight {
  std::array<int, 4> boneIndex{0, 0, 0, 0};
  std::array<float, 4> weight{1, 0, 0, 0};
};

// What binds a mesh to its bones, shared by every copy of a renderer.
struct SkinBinding {
  std::vector<BoneWeight> boneWeights;  // one per vertex
  std::vector<Matrix4x4> bindposes;     // one per bone
  // Consecutive vertices held by one bone alone (bone >= 0) or blended (bone -1); Bind makes them,
  // so a rigid part skins as one stream under one matrix. Empty: every vertex is looked at alone.
  struct Run {
    uint32_t start = 0, count = 0;
    int bone = -1;
  };
  std::vector<Run> runs;
};

class SkinnedMeshRenderer : public Renderer {
  ENGINE_COMPONENT(SkinnedMeshRenderer)
 public:
  SkinnedMeshRenderer() = default;
  SkinnedMeshRenderer(const SkinnedMeshRenderer& o);

  // The mesh in its bind pose (shared by copies; not changed by skinning).
  MeshPtr sharedMesh;
  std::shared_ptr<const SkinBinding> skin;
  // The bones, in the order the weights and bind poses index them.
  std::vector<Ref<Transform>> bones;
  Ref<Transform> rootBone;

  // Binds the mesh to the bones as they stand now: bind poses from their current world matrices
  // relative to this renderer, and the weights given.
  void Bind(MeshPtr mesh, std::vector<Ref<Transform>> boneList, std::vector<BoneWeight> weights);

  // Skins the current pose into out (vertices, normals, triangles, colours and UVs), in this
  // renderer's local space. A missing bone leaves its vertices where the bind pose has them.
  void BakeMesh(Mesh& out) const;

  // Skins now (the render step does it once a frame).
  void Skin();
  const Mesh* RenderMesh() const override;
  void PrepareForRender() override { Skin(); }

  void Fields(FieldVisitor& v) override;

 private:
  // The skinned copy is per object: a clone skins its own.
  struct Output {
    Output() = default;
    Output(const Output&) {}
    Output& operator=(const Output&) { return *this; }
    MeshPtr mesh;
    uint64_t sourceVersion = 0;
    std::vector<Matrix4x4> matrices;
    std::vector<Vector3> vertices, normals;
  };
  void SkinInto(std::vector<Vector3>& vertices, std::vector<Vector3>& normals, Bounds& bounds,
                std::vector<Matrix4x4>& matrices) const;

  Output out_;
};

}  // namespace engine
