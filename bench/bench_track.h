#pragma once
// Scene pieces shared by the physics benchmarks.
#include <memory>
#include <string>

#include "platform/core/core.h"
#include "platform/physics/collider.h"

namespace bench {

// Built by appending: g++ 12 warns falsely about "literal" + std::to_string at -O3.
inline std::string Named(const char* prefix, int i) {
  std::string s(prefix);
  s += std::to_string(i);
  return s;
}

// A concave track mesh: n x n square cells of two triangles each, centred on the origin, its
// heights from height(x, z). Returns the mesh, so a peer world can be built on the same triangles.
inline std::shared_ptr<engine::MeshData> BuildGridTrack(int n, float cell,
                                                        float (*height)(float, float)) {
  auto mesh = std::make_shared<engine::MeshData>();
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      float x = (i - n / 2) * cell, z = (j - n / 2) * cell;
      mesh->vertices.emplace_back(x, height(x, z), z);
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
      mesh->triangles.insert(mesh->triangles.end(), {a, c, b, b, c, d});
    }
  engine::GameObject::Create("track")->AddComponent<engine::MeshCollider>()->SetSharedMesh(mesh);
  return mesh;
}

}  // namespace bench
