#include "platform/render/skinned_mesh_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"

namespace engine {
namespace {

// A vertex held this firmly by its first bone skips the blend.
constexpr float kRigidWeight = 0.999f;

Vector3 Point(const Matrix4x4& m, const Vector3& p) {
  return Vector3(m[0]) * p.x + Vector3(m[1]) * p.y + Vector3(m[2]) * p.z + Vector3(m[3]);
}
Vector3 Direction(const Matrix4x4& m, const Vector3& d) {
  return Vector3(m[0]) * d.x + Vector3(m[1]) * d.y + Vector3(m[2]) * d.z;
}

}  // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& o)
    : Renderer(o), sharedMesh(o.sharedMesh), skin(o.skin), bones(o.bones), rootBone(o.rootBone) {}

void SkinnedMeshRenderer::Fields(FieldVisitor& v) { v("bones", bones)("rootBone", rootBone); }

void SkinnedMeshRenderer::Bind(MeshPtr mesh, std::vector<Ref<Transform>> boneList,
                               std::vector<BoneWeight> weights) {
  auto binding = std::make_shared<SkinBinding>();
  binding->boneWeights = std::move(weights);
  const Matrix4x4 meshToWorld = transform()->localToWorldMatrix();
  for (const Ref<Transform>& b : boneList)
    binding->bindposes.push_back(b ? glm::inverse(b->localToWorldMatrix()) * meshToWorld
                                   : Matrix4x4(1.0f));
  sharedMesh = std::move(mesh);
  skin = std::move(binding);
  bones = std::move(boneList);
  out_.sourceVersion = 0;
}

void SkinnedMeshRenderer::SkinInto(std::vector<Vector3>& vertices, std::vector<Vector3>& normals,
                                   Bounds& bounds, std::vector<Matrix4x4>& m) const {
  const Mesh& src = *sharedMesh;
  const auto& inV = src.vertices();
  const auto& inN = src.normals();
  const size_t n = inV.size();
  vertices.resize(n);
  normals.resize(inN.size() == n ? n : 0);

  // Each bone's matrix from the bind pose to where it stands now, in this renderer's space.
  const Matrix4x4 worldToMesh = glm::inverse(transform()->localToWorldMatrix());
  const size_t boneCount = skin ? skin->bindposes.size() : 0;
  m.resize(boneCount);
  for (size_t i = 0; i < boneCount; ++i) {
    const Transform* b = i < bones.size() ? bones[i].get() : nullptr;
    m[i] = b ? worldToMesh * b->localToWorldMatrix() * skin->bindposes[i] : Matrix4x4(1.0f);
  }

  const bool weighted = skin && skin->boneWeights.size() == n && boneCount > 0;
  Vector3 lo(1e30f), hi(-1e30f);
  for (size_t v = 0; v < n; ++v) {
    Vector3 p = inV[v];
    Vector3 q = normals.empty() ? Vector3(0) : inN[v];
    if (weighted) {
      const BoneWeight& w = skin->boneWeights[v];
      const int i0 = std::clamp(w.boneIndex[0], 0, static_cast<int>(boneCount) - 1);
      if (w.weight[0] >= kRigidWeight) {
        p = Point(m[i0], p);
        if (!normals.empty()) q = Direction(m[i0], q);
      } else {
        Vector3 sp(0), sq(0);
        for (int k = 0; k < 4; ++k) {
          if (w.weight[k] <= 0) continue;
          const Matrix4x4& mk = m[std::clamp(w.boneIndex[k], 0, static_cast<int>(boneCount) - 1)];
          sp += Point(mk, p) * w.weight[k];
          if (!normals.empty()) sq += Direction(mk, q) * w.weight[k];
        }
        p = sp;
        if (!normals.empty()) {
          const float len = glm::length(sq);
          q = len > 1e-8f ? sq / len : inN[v];
        }
      }
    }
    vertices[v] = p;
    if (!normals.empty()) normals[v] = q;
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds = n ? Bounds((lo + hi) * 0.5f, hi - lo) : Bounds(Vector3(0), Vector3(0));
}

void SkinnedMeshRenderer::Skin() {
  if (!sharedMesh) return;
  if (!out_.mesh) {
    out_.mesh = Mesh::New(sharedMesh->name + " (skinned)");
    out_.mesh->MarkDynamic();
  }
  Mesh& dst = *out_.mesh;
  // Everything but the pose is copied only when the source changes.
  if (out_.sourceVersion != sharedMesh->version()) {
    dst.Clear();
    dst.SetVertices(sharedMesh->vertices());
    dst.SetColors(sharedMesh->colors());
    for (int c = 0; c < Mesh::kUvChannels; ++c) dst.SetUVs(c, sharedMesh->uv(c));
    dst.SetSubMeshCount(sharedMesh->subMeshCount());
    for (int s = 0; s < sharedMesh->subMeshCount(); ++s)
      dst.SetTriangles(sharedMesh->GetTriangles(s), s, false);
    out_.sourceVersion = sharedMesh->version();
  }
  Bounds bounds;
  SkinInto(out_.vertices, out_.normals, bounds, out_.matrices);
  dst.SetVertices(out_.vertices);
  if (!out_.normals.empty()) dst.SetNormals(out_.normals);
  dst.SetBounds(bounds);
}

const Mesh* SkinnedMeshRenderer::RenderMesh() const {
  return out_.mesh ? out_.mesh.get() : sharedMesh.get();
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
  if (!sharedMesh) return;
  std::vector<Vector3> vertices, normals;
  std::vector<Matrix4x4> matrices;
  Bounds bounds;
  SkinInto(vertices, normals, bounds, matrices);
  out.Clear();
  out.SetVertices(std::move(vertices));
  out.SetNormals(std::move(normals));
  out.SetColors(sharedMesh->colors());
  for (int c = 0; c < Mesh::kUvChannels; ++c) out.SetUVs(c, sharedMesh->uv(c));
  out.SetSubMeshCount(sharedMesh->subMeshCount());
  for (int s = 0; s < sharedMesh->subMeshCount(); ++s)
    out.SetTriangles(sharedMesh->GetTriangles(s), s, false);
  out.SetBounds(bounds);
}

}  // namespace engine
