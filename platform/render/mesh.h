#pragma once
// Meshes: vertex streams (positions, normals, tangents, four UV sets, colours) and triangle lists
// per sub-mesh. Renderers draw sub-mesh i with material slot i.
//
// Writes assign whole streams (SetVertices, SetNormals, ...) and bump the mesh's version; the GPU
// copy is refreshed on the next draw that sees a new version. A mesh rebuilt every frame (UI
// batches, particles, skid marks, CPU-skinned characters) calls MarkDynamic() once: the backend
// then streams it instead of keeping a static buffer; nothing else changes for the caller.
//
// Streams other than positions may be empty (the shader gets defaults: normal up, white colour,
// zero UVs); a stream whose length differs from the vertex count, or a triangle index outside the
// vertices, makes the mesh invalid: a draw of it is skipped with one log line per version.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gpu_resource.h"
#include "platform/render/render_types.h"

namespace engine {

class Mesh;

// One input of CombineMeshes.
struct CombineInstance {
  std::shared_ptr<Mesh> mesh;
  int subMeshIndex = 0;
  Matrix4x4 transform{1.0f};
};

class Mesh : public RenderAsset {
 public:
  static constexpr int kUvChannels = 4;

  Mesh() = default;
  static std::shared_ptr<Mesh> New(std::string name = "Mesh") {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    return m;
  }
  // A copy with its own data (a renderer's own mesh).
  std::shared_ptr<Mesh> Clone() const { return std::make_shared<Mesh>(*this); }

  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector4>& tangents() const { return tangents_; }
  const std::vector<Color>& colors() const { return colors_; }
  // UV set 0 to 3 (uv, uv2, uv3, uv4). Two components; GetUVs4 keeps the full four written.
  const std::vector<Vector2>& uv(int channel = 0) const;
  const std::vector<Vector4>& GetUVs4(int channel) const;

  void SetVertices(std::vector<Vector3> v);
  void SetNormals(std::vector<Vector3> n);
  void SetTangents(std::vector<Vector4> t);
  void SetColors(std::vector<Color> c);
  void SetUVs(int channel, std::vector<Vector2> uv);
  void SetUVs(int channel, const std::vector<Vector4>& uv);

  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  // Grows with empty sub-meshes or drops the last ones.
  void SetSubMeshCount(int count);
  // Triangles of one sub-mesh, three indices each.
  const std::vector<int>& GetTriangles(int subMesh) const;
  // All sub-meshes' triangles, in order.
  std::vector<int> triangles() const;
  // Sets one sub-mesh (grows the sub-mesh count as needed); a list not a multiple of 3 logs and
  // is cut to whole triangles.
  void SetTriangles(std::vector<int> triangles, int subMesh = 0, bool calculateBounds = true);
  // Replaces every sub-mesh with one list.
  void SetTrianglesAll(std::vector<int> triangles) {
    SetSubMeshCount(1), SetTriangles(std::move(triangles), 0);
  }

  // Local bounds of the vertices (recalculated by SetTriangles, by RecalculateBounds, or set).
  const Bounds& bounds() const { return bounds_; }
  void SetBounds(const Bounds& b) { bounds_ = b; }
  void RecalculateBounds();
  // Area-weighted vertex normals from the triangles (pointing out of clockwise faces).
  void RecalculateNormals();
  // Tangents from UV set 0 (w = handedness); a mesh without UVs gets tangents along +X.
  void RecalculateTangents();

  // Empties every stream and sub-mesh (keepVertexLayout only affects what the GPU keeps).
  void Clear(bool keepVertexLayout = true);
  // Replaces this mesh by the inputs: transformed by their matrices when useMatrices, into one
  // sub-mesh when mergeSubMeshes, else one sub-mesh per input. Streams present in any input are
  // kept, filled with defaults where an input lacks them.
  void CombineMeshes(const std::vector<CombineInstance>& inputs, bool mergeSubMeshes = true,
                     bool useMatrices = true);

  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }
  bool isReadable = true;

  // Empty when the mesh can be drawn, else what is wrong with it.
  std::string Validate() const;
  // Validate() cached per version, logging the first time a version fails.
  bool CheckDrawable() const;

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector4> tangents_;
  std::vector<Color> colors_;
  std::array<std::vector<Vector2>, kUvChannels> uv_;
  std::array<std::vector<Vector4>, kUvChannels> uv4_;
  std::vector<std::vector<int>> subMeshes_;
  Bounds bounds_;
  bool dynamic_ = false;
  mutable uint64_t checkedVersion_ = 0;
  mutable bool checkedOk_ = false;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
