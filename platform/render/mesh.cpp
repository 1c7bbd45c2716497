/*
 * Stores vertex streams and index lists per sub-mesh, derives bounds, normals and tangents from
 * them, and merges meshes. The stream setters take lists of any length and just call Touch;
 * mismatches are found later, when CheckDrawable runs Validate for the new version. Tangents are
 * built from the normals and UV set 0, so vertices, triangles and UVs come first, then
 * RecalculateNormals, then RecalculateTangents.
 */
#include "platform/render/mesh.h"

#include <cmath>

#include "platform/core/log.h"

namespace engine {

const std::vector<Vector2>& Mesh::uv(int channel) const {
  // A shared empty list lets a bad channel, such as -1 or 4, still return a valid reference.
  static const std::vector<Vector2> none;
  return channel >= 0 && channel < kUvChannels ? uv_[channel] : none;
}

const std::vector<Vector4>& Mesh::GetUVs4(int channel) const {
  static const std::vector<Vector4> none;
  return channel >= 0 && channel < kUvChannels ? uv4_[channel] : none;
}

// Leaves the bounds as they were; they follow the new positions only after SetTriangles or
// RecalculateBounds.
void Mesh::SetVertices(std::vector<Vector3> v) {
  vertices_ = std::move(v);
  Touch();
}
void Mesh::SetNormals(std::vector<Vector3> n) {
  normals_ = std::move(n);
  Touch();
}
void Mesh::SetTangents(std::vector<Vector4> t) {
  tangents_ = std::move(t);
  Touch();
}
void Mesh::SetColors(std::vector<Color> c) {
  colors_ = std::move(c);
  Touch();
}
void Mesh::SetUVs(int channel, std::vector<Vector2> uv) {
  if (channel < 0 || channel >= kUvChannels) {
    Log::Error("Mesh.SetUVs: no UV set " + std::to_string(channel));
    return;
  }
  // Drops any four-component data written earlier, so GetUVs4 cannot return values from a previous
  // set.
  uv4_[channel].clear();
  uv_[channel] = std::move(uv);
  Touch();
}
void Mesh::SetUVs(int channel, const std::vector<Vector4>& uv) {
  if (channel < 0 || channel >= kUvChannels) {
    Log::Error("Mesh.SetUVs: no UV set " + std::to_string(channel));
    return;
  }
  uv_[channel].clear();
  uv_[channel].reserve(uv.size());
  // Both forms are kept at the same length: (1, 2, 3, 4) is stored whole in uv4_ and as (1, 2) in
  // uv_.
  for (const Vector4& v : uv) uv_[channel].emplace_back(v.x, v.y);
  uv4_[channel] = uv;
  Touch();
}

void Mesh::SetSubMeshCount(int count) {
  subMeshes_.resize(static_cast<size_t>(std::max(count, 0)));
  Touch();
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
  static const std::vector<int> none;
  return subMesh >= 0 && subMesh < subMeshCount() ? subMeshes_[subMesh] : none;
}

std::vector<int> Mesh::triangles() const {
  std::vector<int> all;
  for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

// Indices are not compared with the vertex count here; Validate does that before a draw. With
// calculateBounds the vertices must already be set, since the bounds come from them.
void Mesh::SetTriangles(std::vector<int> triangles, int subMesh, bool calculateBounds) {
  if (subMesh < 0) {
    Log::Error("Mesh.SetTriangles: negative sub-mesh index");
    return;
  }
  if (triangles.size() % 3 != 0) {
    Log::Error("Mesh.SetTriangles: " + std::to_string(triangles.size()) +
               " indices is not whole triangles; the rest is dropped");
    // Integer division cuts the tail: 8 indices become 6.
    triangles.resize(triangles.size() / 3 * 3);
  }
  // Setting sub-mesh 3 on a mesh that has one grows it to four, with 1 and 2 left empty.
  if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
  subMeshes_[subMesh] = std::move(triangles);
  if (calculateBounds) RecalculateBounds();
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starts from a real vertex rather than zero, so a mesh far from the origin does not get a box
  // stretched to include it.
  Vector3 mn = vertices_[0], mx = vertices_[0];
  for (const Vector3& v : vertices_) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  bounds_.SetMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size(), Vector3(0));
  const int count = vertexCount();
  for (const auto& s : subMeshes_)
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      int a = s[i], b = s[i + 1], c = s[i + 2];
      // A triangle with a bad index is left out, as using it would read and write outside the
      // arrays; the others still count.
      if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
      // Length is twice the area, so larger faces weigh more.
      Vector3 f = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
      n[a] += f;
      n[b] += f;
      n[c] += f;
    }
  for (Vector3& v : n) {
    float len = glm::length(v);
    // Vertices that no triangle uses, or whose face normals cancel out, get up instead of a
    // division by zero.
    v = len > 1e-12f ? v / len : Vector3(0, 1, 0);
  }
  normals_ = std::move(n);
  Touch();
}

// Solves each triangle for the directions in which u and v grow, sums them per vertex, then makes
// the tangent perpendicular to the normal. With edges (1,0,0) and (0,1,0) and UV steps (1,0) and
// (0,1), det is 1, the tangent is (1,0,0) and the bitangent (0,1,0).
void Mesh::RecalculateTangents() {
  const size_t count = vertices_.size();
  std::vector<Vector3> tan(count, Vector3(0)), bit(count, Vector3(0));
  const auto& uv0 = uv_[0];
  bool hasUv = uv0.size() == count;
  if (hasUv)
    for (const auto& s : subMeshes_)
      for (size_t i = 0; i + 2 < s.size(); i += 3) {
        int a = s[i], b = s[i + 1], c = s[i + 2];
        if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(std::max({a, b, c})) >= count) continue;
        Vector3 e1 = vertices_[b] - vertices_[a], e2 = vertices_[c] - vertices_[a];
        Vector2 d1 = uv0[b] - uv0[a], d2 = uv0[c] - uv0[a];
        float det = d1.x * d2.y - d2.x * d1.y;
        // UVs that collapse to a line or point have no usable direction, and dividing by det would
        // blow up.
        if (std::abs(det) < 1e-12f) continue;
        float r = 1.0f / det;
        Vector3 t = (e1 * d2.y - e2 * d1.y) * r;
        Vector3 bt = (e2 * d1.x - e1 * d2.x) * r;
        for (int k : {a, b, c}) {
          tan[k] += t;
          bit[k] += bt;
        }
      }
  std::vector<Vector4> out(count);
  for (size_t i = 0; i < count; ++i) {
    Vector3 n = i < normals_.size() ? normals_[i] : Vector3(0, 1, 0);
    // Removes the part along the normal, which works only if the normal has unit length.
    Vector3 t = tan[i] - n * glm::dot(n, tan[i]);
    float len = glm::length(t);
    if (len < 1e-12f) {
      // Any direction across the normal.
      t = std::abs(n.x) < 0.9f ? glm::normalize(glm::cross(Vector3(0, 1, 0), n) * -1.0f)
                               : Vector3(0, 0, 1);
      if (glm::length(t) < 1e-6f) t = Vector3(1, 0, 0);
      out[i] = Vector4(t, 1);
      continue;
    }
    t /= len;
    // The sign tells whether the UVs are mirrored. For normal (0,0,1), tangent (1,0,0) and
    // bitangent (0,1,0) it is 1; with u reversed the tangent becomes (-1,0,0), the cross product
    // points away from the bitangent and it is -1.
    float w = glm::dot(glm::cross(n, t), bit[i]) < 0 ? -1.0f : 1.0f;
    out[i] = Vector4(t, w);
  }
  tangents_ = std::move(out);
  Touch();
}

// The name and the dynamic mark survive; only geometry and bounds go.
void Mesh::Clear(bool) {
  vertices_.clear();
  normals_.clear();
  tangents_.clear();
  colors_.clear();
  for (auto& u : uv_) u.clear();
  for (auto& u : uv4_) u.clear();
  subMeshes_.clear();
  bounds_ = Bounds();
  Touch();
}

void Mesh::CombineMeshes(const std::vector<CombineInstance>& inputs, bool mergeSubMeshes,
                         bool useMatrices) {
  // The first pass finds the streams that at least one input has. The second pads them for inputs
  // that lack them, since a stream shorter than the vertex list would fail Validate.
  bool anyNormals = false, anyTangents = false, anyColors = false;
  std::array<bool, kUvChannels> anyUv{};
  for (const auto& in : inputs) {
    if (!in.mesh) continue;
    anyNormals |= !in.mesh->normals_.empty();
    anyTangents |= !in.mesh->tangents_.empty();
    anyColors |= !in.mesh->colors_.empty();
    for (int c = 0; c < kUvChannels; ++c) anyUv[c] = anyUv[c] || !in.mesh->uv_[c].empty();
  }
  // Built apart from this mesh, so an input may be this mesh itself. The name and dynamic mark are
  // carried over because the final assignment replaces the whole object.
  Mesh out;
  out.name = name;
  out.dynamic_ = dynamic_;
  for (const auto& in : inputs) {
    const Mesh* m = in.mesh.get();
    if (!m) continue;
    // Shifts this input's indices past the vertices already added: after a mesh of 4 vertices,
    // index 2 becomes 6.
    const int base = out.vertexCount();
    const int n = m->vertexCount();
    const Matrix4x4 mat = useMatrices ? in.transform : Matrix4x4(1.0f);
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 turns
    // (1,1,0) into (0.5,1,0) before normalising.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(mat)));
    for (int i = 0; i < n; ++i) {
      out.vertices_.push_back(Vector3(mat * Vector4(m->vertices_[i], 1)));
      if (anyNormals) {
        Vector3 nn =
            static_cast<size_t>(i) < m->normals_.size() ? m->normals_[i] : Vector3(0, 1, 0);
        Vector3 t = normalMat * nn;
        float len = glm::length(t);
        out.normals_.push_back(len > 1e-12f ? t / len : nn);
      }
      if (anyTangents) {
        Vector4 tt =
            static_cast<size_t>(i) < m->tangents_.size() ? m->tangents_[i] : Vector4(1, 0, 0, 1);
        // Tangents lie along the surface, so they take the matrix itself, not the inverse
        // transpose.
        Vector3 t = glm::mat3(mat) * Vector3(tt);
        float len = glm::length(t);
        out.tangents_.push_back(Vector4(len > 1e-12f ? t / len : Vector3(tt), tt.w));
      }
      if (anyColors)
        out.colors_.push_back(static_cast<size_t>(i) < m->colors_.size() ? m->colors_[i]
                                                                         : Color::white());
      for (int c = 0; c < kUvChannels; ++c)
        if (anyUv[c])
          out.uv_[c].push_back(static_cast<size_t>(i) < m->uv_[c].size() ? m->uv_[c][i]
                                                                         : Vector2(0));
    }
    // Only the chosen sub-mesh's triangles are taken, though all of the input's vertices were
    // copied.
    const auto& tris = m->GetTriangles(in.subMeshIndex);
    if (mergeSubMeshes) {
      if (out.subMeshes_.empty()) out.subMeshes_.emplace_back();
    } else {
      // Null inputs were skipped above and add no sub-mesh, so three inputs with the second null
      // give two.
      out.subMeshes_.emplace_back();
    }
    auto& dst = out.subMeshes_.back();
    for (int idx : tris) dst.push_back(idx + base);
  }
  out.RecalculateBounds();
  *this = std::move(out);
  Touch();
}

std::string Mesh::Validate() const {
  const size_t n = vertices_.size();
  // An empty stream passes, as it is optional. Checking uv_ also covers uv4_, because SetUVs keeps
  // uv4_ either empty or equally long.
  auto bad = [n](size_t size) { return size != 0 && size != n; };
  if (bad(normals_.size())) return "normals do not match the vertex count";
  if (bad(tangents_.size())) return "tangents do not match the vertex count";
  if (bad(colors_.size())) return "colours do not match the vertex count";
  for (int c = 0; c < kUvChannels; ++c)
    if (bad(uv_[c].size()))
      return "UV set " + std::to_string(c) + " does not match the vertex count";
  for (size_t s = 0; s < subMeshes_.size(); ++s)
    for (int idx : subMeshes_[s])
      if (idx < 0 || static_cast<size_t>(idx) >= n)
        return "sub-mesh " + std::to_string(s) + " has index " + std::to_string(idx) + " outside " +
               std::to_string(n) + " vertices";
  return {};
}

bool Mesh::CheckDrawable() const {
  if (checkedVersion_ == version()) return checkedOk_;
  // Stored before the check, so a broken mesh logs once and then returns the cached failure until
  // Touch changes the version.
  checkedVersion_ = version();
  std::string problem = Validate();
  checkedOk_ = problem.empty();
  if (!checkedOk_) Log::Error("Mesh '" + name + "' is not drawn: " + problem);
  return checkedOk_;
}

}  // namespace engine
