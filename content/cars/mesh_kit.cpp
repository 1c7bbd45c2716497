/*
 * Gathers solids as triangles and hands them over as one mesh with a sub-mesh per slot. Shapes
 * append to shared position, normal and UV arrays through Vertex, then index them through Tri,
 * which settles the winding from the stored normal. Box goes through Frustum, and Frustum and Bar
 * through Face, while Prism and Lathe emit vertices themselves. Vertices are not shared between
 * faces, so edges stay hard. Finish moves the buffers out, so it comes after the last shape.
 */
#include "content/cars/mesh_kit.h"

#include <algorithm>
#include <cmath>

namespace tervane::content {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kPi = 3.14159265f;
// Compared with squared quantities: an edge counts as too short below a length of 1e-4, and a
// triangle or polygon as flat below an area of about 5e-5, since the cross product and Newell's
// sum are twice the area.
constexpr float kTinyArea = 1e-8f;
// Below the mask: a clamped texture reads its clear border there.
constexpr float kOffMask = -1.0f;

// Newell's normal of a polygon, not normalised (zero for a degenerate one).
Vector3 NewellNormal(const std::vector<Vector3>& p) {
  Vector3 n(0);
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector3& a = p[i];
    const Vector3& b = p[(i + 1) % p.size()];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

// Shoelace sum, positive when the outline runs counter-clockwise with its first component to the
// right and its second up.
float SignedArea(const std::vector<Vector2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector2& u = p[i];
    const Vector2& w = p[(i + 1) % p.size()];
    a += u.x * w.y - w.x * u.y;
  }
  return 0.5f * a;
}

// Each edge of a closed outline with the unit normal that points away from the outline's inside;
// edges too short to have a direction are skipped.
template <class Fn>
void ForEachOutwardEdge(const std::vector<Vector2>& outline, Fn&& fn) {
  const float turn = SignedArea(outline) > 0 ? 1.0f : -1.0f;
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vector2& a = outline[i];
    const Vector2& b = outline[(i + 1) % outline.size()];
    Vector2 d = b - a;
    if (glm::dot(d, d) < kTinyArea) continue;
    d = glm::normalize(d);
    // Turning a counter-clockwise edge clockwise by a right angle points it out: along the bottom
    // of a square d is (1, 0) and the normal (0, -1). The turn factor flips this for clockwise
    // outlines.
    fn(a, b, Vector2(d.y, -d.x) * turn);
  }
}

float Cross2(const Vector2& o, const Vector2& a, const Vector2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Expects a, b, c counter-clockwise; points on the border count as inside.
bool InTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
  return Cross2(a, b, p) >= 0 && Cross2(b, c, p) >= 0 && Cross2(c, a, p) >= 0;
}

// Ear clipping of a simple polygon; triangles as index triples into the outline.
std::vector<int> Triangulate(const std::vector<Vector2>& outline) {
  std::vector<int> idx(outline.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
  // The corner tests below assume counter-clockwise order. Only the index list is reversed, so the
  // results still refer to the caller's outline.
  if (SignedArea(outline) < 0) std::reverse(idx.begin(), idx.end());
  std::vector<int> out;
  size_t guard = 0;
  while (idx.size() > 3 && guard++ < 4 * outline.size() * outline.size()) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
      // A straight corner gives zero and is skipped here too; it stays in the list as a corner for
      // later triangles.
      if (Cross2(outline[a], outline[b], outline[c]) <= 0) continue;  // reflex
      bool empty = true;
      for (int k : idx)
        if (k != a && k != b && k != c &&
            InTriangle(outline[k], outline[a], outline[b], outline[c]))
          empty = false;
      if (!empty) continue;
      out.insert(out.end(), {a, b, c});
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    // A full pass without an ear would repeat unchanged, so the loop ends here.
    if (!clipped) break;
  }
  if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
  return out;
}

}  // namespace

// The UV is fixed here from the bounds and the dominant axis of the normal: faces looking along x
// take (z, y), those along y take (z, x), and those along z fall off the mask. Ties favour x, then
// y.
int MeshKit::Vertex(const Vector3& p, const Vector3& n) {
  v_.push_back(p);
  n_.push_back(n);
  // The floor keeps a flat bound from dividing by zero.
  const Vector3 size = glm::max(uvMax_ - uvMin_, Vector3(1e-4f));
  const Vector3 t = (p - uvMin_) / size;
  const Vector3 a = glm::abs(n);
  if (a.x >= a.y && a.x >= a.z)
    uv_.emplace_back(t.z, t.y);
  else if (a.y >= a.z)
    uv_.emplace_back(t.z, t.x);
  else
    uv_.emplace_back(0.5f, kOffMask);
  return static_cast<int>(v_.size()) - 1;
}

void MeshKit::Tri(int slot, int a, int b, int c) {
  const Vector3 f = glm::cross(v_[b] - v_[a], v_[c] - v_[a]);
  if (glm::dot(f, f) < kTinyArea) return;
  // Callers may pass corners in either order; the winding follows the normal of the first one.
  if (glm::dot(f, n_[a]) < 0) std::swap(b, c);
  tris_[static_cast<size_t>(slot)].insert(tris_[static_cast<size_t>(slot)].end(), {a, b, c});
}

// Fans out from the first corner, so the polygon should be convex: four corners give (0, 1, 2) and
// (0, 2, 3). Corner order is free, because the normal is flipped to point away from `inside`.
void MeshKit::Face(int slot, const std::vector<Vector3>& polygon, const Vector3& inside) {
  if (polygon.size() < 3) return;
  Vector3 n = NewellNormal(polygon);
  if (glm::dot(n, n) < kTinyArea) return;
  n = glm::normalize(n);
  Vector3 centroid(0);
  for (const Vector3& p : polygon) centroid += p;
  centroid /= static_cast<float>(polygon.size());
  if (glm::dot(n, centroid - inside) < 0) n = -n;
  const int first = static_cast<int>(v_.size());
  for (const Vector3& p : polygon) Vertex(p, n);
  for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i)
    Tri(slot, first, first + i, first + i + 1);
}

// Outline points are (z, y), extruded along x. The outline may be concave, since the caps are
// ear-clipped; both caps reuse the same triples.
void MeshKit::Prism(int slot, const std::vector<Vector2>& outline, float halfWidth, float xCentre) {
  if (outline.size() < 3) return;
  const float xs[2] = {xCentre - halfWidth, xCentre + halfWidth};
  const std::vector<int> caps = Triangulate(outline);
  for (int side = 0; side < 2; ++side) {
    const Vector3 n(side == 0 ? -1.0f : 1.0f, 0, 0);
    const int first = static_cast<int>(v_.size());
    for (const Vector2& p : outline) Vertex(Vector3(xs[side], p.y, p.x), n);
    for (size_t i = 0; i + 2 < caps.size(); i += 3)
      Tri(slot, first + caps[i], first + caps[i + 1], first + caps[i + 2]);
  }
  // Around the outline, each band faces away from the outline's inside.
  ForEachOutwardEdge(outline, [&](const Vector2& a, const Vector2& b, const Vector2& out) {
    const Vector3 n(0, out.y, out.x);
    int q0 = Vertex(Vector3(xs[0], a.y, a.x), n), q1 = Vertex(Vector3(xs[1], a.y, a.x), n);
    int q2 = Vertex(Vector3(xs[1], b.y, b.x), n), q3 = Vertex(Vector3(xs[0], b.y, b.x), n);
    Tri(slot, q0, q1, q2);
    Tri(slot, q0, q2, q3);
  });
}

// bottomZ and topZ each hold the two z ends of their rectangle. With halfTop at 0 the top
// collapses to a ridge and Face drops it.
void MeshKit::Frustum(int slot, float y0, float y1, Vector2 bottomZ, Vector2 topZ, float halfBottom,
                      float halfTop, float xCentre) {
  const float l0 = xCentre - halfBottom, r0 = xCentre + halfBottom;
  const float l1 = xCentre - halfTop, r1 = xCentre + halfTop;
  const Vector3 b0(l0, y0, bottomZ.x), b1(r0, y0, bottomZ.x), b2(r0, y0, bottomZ.y),
      b3(l0, y0, bottomZ.y);
  const Vector3 t0(l1, y1, topZ.x), t1(r1, y1, topZ.x), t2(r1, y1, topZ.y), t3(l1, y1, topZ.y);
  const Vector3 inside = (b0 + b1 + b2 + b3 + t0 + t1 + t2 + t3) / 8.0f;
  Face(slot, {b0, b1, b2, b3}, inside);
  Face(slot, {t0, t1, t2, t3}, inside);
  Face(slot, {b0, b1, t1, t0}, inside);
  Face(slot, {b3, b2, t2, t3}, inside);
  Face(slot, {b0, b3, t3, t0}, inside);
  Face(slot, {b1, b2, t2, t1}, inside);
}

void MeshKit::Box(int slot, const Vector3& centre, const Vector3& size) {
  const Vector3 h = size * 0.5f;
  Frustum(slot, centre.y - h.y, centre.y + h.y, Vector2(centre.z - h.z, centre.z + h.z),
          Vector2(centre.z - h.z, centre.z + h.z), h.x, h.x, centre.x);
}

void MeshKit::Bar(int slot, const Vector3& a, const Vector3& b, float radius, int sides) {
  Vector3 axis = b - a;
  if (glm::dot(axis, axis) < kTinyArea) return;
  axis = glm::normalize(axis);
  // A near-vertical axis would make the cross product with y vanish, so x stands in.
  const Vector3 ref = std::fabs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
  const Vector3 u = glm::normalize(glm::cross(axis, ref)), w = glm::cross(axis, u);
  std::vector<Vector3> ringA, ringB;
  for (int s = 0; s < sides; ++s) {
    // The half step turns the ring so that flats, not corners, face u and w: four sides put
    // corners at 45, 135, 225 and 315 degrees.
    const float t = 2 * kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(sides);
    const Vector3 off = (u * std::cos(t) + w * std::sin(t)) * radius;
    ringA.push_back(a + off);
    ringB.push_back(b + off);
  }
  const Vector3 mid = (a + b) * 0.5f;
  for (int s = 0; s < sides; ++s) {
    const int k = (s + 1) % sides;
    Face(slot, {ringA[s], ringA[k], ringB[k], ringB[s]}, mid);
  }
  Face(slot, ringA, mid);
  Face(slot, ringB, mid);
}

// Spins a closed outline of (x, radius) points about the x axis line through y = 0, z = 0. Where
// one end of an edge has radius 0, its quad shrinks to a single triangle and Tri drops the other.
void MeshKit::Lathe(int slot, const std::vector<Vector2>& outline, int segments, float xCentre) {
  // out is (x, radial).
  ForEachOutwardEdge(outline, [&](const Vector2& a, const Vector2& b, const Vector2& out) {
    for (int s = 0; s < segments; ++s) {
      const float t0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float t1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
      // One normal per segment, taken at its middle, keeps the facets flat: with 12 segments the
      // first spans 0 to 30 degrees and faces 15.
      const float tm = 0.5f * (t0 + t1);
      const Vector3 n = glm::normalize(Vector3(out.x, out.y * std::cos(tm), out.y * std::sin(tm)));
      auto at = [&](const Vector2& p, float t) {
        return Vector3(xCentre + p.x, p.y * std::cos(t), p.y * std::sin(t));
      };
      int q0 = Vertex(at(a, t0), n), q1 = Vertex(at(a, t1), n);
      int q2 = Vertex(at(b, t1), n), q3 = Vertex(at(b, t0), n);
      Tri(slot, q0, q1, q2);
      Tri(slot, q0, q2, q3);
    }
  });
}

// Read this before Finish, which moves the index lists away.
int MeshKit::triangleCount() const {
  size_t n = 0;
  for (const auto& t : tris_) n += t.size();
  return static_cast<int>(n / 3);
}

engine::MeshPtr MeshKit::Finish(const char* name) {
  auto mesh = engine::Mesh::New(name);
  mesh->SetVertices(std::move(v_));
  mesh->SetNormals(std::move(n_));
  mesh->SetUVs(0, std::move(uv_));
  // Empty slots keep their sub-mesh, so sub-mesh numbers match slot numbers.
  mesh->SetSubMeshCount(static_cast<int>(tris_.size()));
  for (size_t i = 0; i < tris_.size(); ++i)
    mesh->SetTriangles(std::move(tris_[i]), static_cast<int>(i));
  // Tangents derive from the normals and UVs, so this follows both.
  mesh->RecalculateTangents();
  return mesh;
}

}  // namespace tervane::content
