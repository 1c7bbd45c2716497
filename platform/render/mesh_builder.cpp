/*
 * Builds procedural meshes by collecting vertices and triangle indices in a local Builder, which
 * Finish then moves into a new Mesh. Round surfaces are rows of vertices laid down by Ring and
 * joined by StitchRings, while box faces and caps get vertices of their own so their normals stay
 * sharp. Corners go in order around a quad together with a direction the face should look along,
 * and Tri settles the winding from that. Extrude works out a frame for each path point before it
 * places a vertex.
 */
#include "platform/render/mesh_builder.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/math/mathf.h"

namespace engine::MeshBuilder {
namespace {

// Collects vertices and triangles; every triangle is wound so its face looks along a hint.
struct Builder {
  // v, n and uv run in parallel, one entry in each per Add; tri holds indices into them, three to
  // a triangle.
  std::vector<Vector3> v;
  std::vector<Vector3> n;
  std::vector<Vector2> uv;
  std::vector<int> tri;

  int Add(const Vector3& p, const Vector3& normal, const Vector2& t) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(t);
    return static_cast<int>(v.size()) - 1;
  }
  // The edge product (b - a) x (c - a) is compared with the hint, and b and c trade places when
  // the two point apart. Only the sign counts, so outward needs no unit length. A triangle without
  // area gives 0 and keeps its order.
  void Tri(int a, int b, int c, const Vector3& outward) {
    Vector3 f = glm::cross(v[b] - v[a], v[c] - v[a]);
    if (glm::dot(f, outward) < 0) std::swap(b, c);
    tri.insert(tri.end(), {a, b, c});
  }
  // a b / d c around a quad.
  void Quad(int a, int b, int c, int d, const Vector3& outward) {
    Tri(a, b, c, outward);
    Tri(a, c, d, outward);
  }
  // Moves the arrays out, so one Builder makes one mesh.
  MeshPtr Finish(const char* name) {
    auto m = Mesh::New(name);
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUVs(0, std::move(uv));
    m->SetTriangles(std::move(tri), 0);
    m->RecalculateTangents();
    return m;
  }
};

void FlatQuad(Builder& b, const Vector3& c, const Vector3& u, const Vector3& w,
              const Vector3& normal) {
  int i0 = b.Add(c - u - w, normal, {0, 0});
  int i1 = b.Add(c + u - w, normal, {1, 0});
  int i2 = b.Add(c + u + w, normal, {1, 1});
  int i3 = b.Add(c - u + w, normal, {0, 1});
  b.Quad(i0, i1, i2, i3, normal);
}

// A ring of smooth vertices at height y with the given radius and vertical normal component.
void Ring(Builder& b, int segments, float radius, float y, float normalY, float normalR, float v) {
  // The <= adds a vertex that sits where the first does but has u = 1, so the texture does not run
  // backwards across the seam. 24 segments make 25 vertices, hence the stride in StitchRings.
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * Mathf::PI * s / segments;
    Vector3 dir(std::cos(a), 0, std::sin(a));
    Vector3 nn = glm::normalize(dir * normalR + Vector3(0, normalY, 0));
    b.Add(dir * radius + Vector3(0, y, 0), nn, {static_cast<float>(s) / segments, v});
  }
}

// Expects `rings` rows laid down back to back by Ring from index first, with the same segment
// count. With 24 segments, r = 1 and s = 2 give a = first + 27 and c = first + 52, its counterpart
// in the next row.
void StitchRings(Builder& b, int first, int rings, int segments) {
  const int stride = segments + 1;
  for (int r = 0; r + 1 < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      int a = first + r * stride + s, c = a + stride;
      // The sum of the corner normals points out of the surface without knowing its centre. At a
      // sphere's pole one row shrinks to a point, so one triangle of each quad there has
      // practically no area.
      Vector3 out = b.n[a] + b.n[a + 1] + b.n[c] + b.n[c + 1];
      b.Quad(a, a + 1, c + 1, c, out);
    }
}

void Cap(Builder& b, int segments, float radius, float y, bool top) {
  Vector3 normal(0, top ? 1.0f : -1.0f, 0);
  int centre = b.Add({0, y, 0}, normal, {0.5f, 0.5f});
  int first = static_cast<int>(b.v.size());
  for (int s = 0; s < segments; ++s) {
    float a = 2 * Mathf::PI * s / segments;
    b.Add({std::cos(a) * radius, y, std::sin(a) * radius}, normal,
          {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  // The modulo closes the fan on its first rim vertex. No doubled seam is needed, as these UVs
  // form a flat disc around (0.5, 0.5) and do not wrap.
  for (int s = 0; s < segments; ++s) b.Tri(centre, first + s, first + (s + 1) % segments, normal);
}

int AtLeast(int v, int min) { return v < min ? min : v; }

}  // namespace

MeshPtr Box(const Vector3& size) {
  Builder b;
  Vector3 h = size * 0.5f;
  const Vector3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
  FlatQuad(b, X * h.x, Z * h.z, Y * h.y, X);
  FlatQuad(b, -X * h.x, -Z * h.z, Y * h.y, -X);
  FlatQuad(b, Y * h.y, X * h.x, Z * h.z, Y);
  FlatQuad(b, -Y * h.y, X * h.x, -Z * h.z, -Y);
  FlatQuad(b, Z * h.z, -X * h.x, Y * h.y, Z);
  FlatQuad(b, -Z * h.z, X * h.x, Y * h.y, -Z);
  return b.Finish("Box");
}

MeshPtr Sphere(float radius, int segments, int rings) {
  segments = AtLeast(segments, 3);
  rings = AtLeast(rings, 2);
  Builder b;
  for (int r = 0; r <= rings; ++r) {
    float phi = Mathf::PI * r / rings;  // 0 at the bottom pole
    float y = -std::cos(phi), rr = std::sin(phi);
    Ring(b, segments, rr * radius, y * radius, y, rr, static_cast<float>(r) / rings);
  }
  StitchRings(b, 0, rings + 1, segments);
  return b.Finish("Sphere");
}

MeshPtr Capsule(float radius, float height, int segments, int capRings) {
  segments = AtLeast(segments, 3);
  capRings = AtLeast(capRings, 1);
  // Half the straight part. Height 2 and radius 0.5 put the equators at y = -0.5 and 0.5; height
  // 0.6 gives 0, which leaves a sphere of radius 0.5.
  float half = std::max(height * 0.5f - radius, 0.0f);
  Builder b;
  int rows = 0;
  // Bottom hemisphere, then top: the two equator rows make the straight part.
  for (int r = 0; r <= capRings; ++r, ++rows) {
    float phi = 0.5f * Mathf::PI * r / capRings;
    float y = -std::cos(phi), rr = std::sin(phi);
    Ring(b, segments, rr * radius, -half + y * radius, y, rr, static_cast<float>(rows));
  }
  for (int r = 0; r <= capRings; ++r, ++rows) {
    float phi = 0.5f * Mathf::PI + 0.5f * Mathf::PI * r / capRings;
    float y = -std::cos(phi), rr = std::sin(phi);
    Ring(b, segments, rr * radius, half + y * radius, y, rr, static_cast<float>(rows));
  }
  // V held the row number until the total was known. With capRings 8 there are 18 rows, so each
  // row adds 1/17 to V, the straight part included, whatever its length.
  for (Vector2& t : b.uv) t.y /= static_cast<float>(rows - 1);
  StitchRings(b, 0, rows, segments);
  return b.Finish("Capsule");
}

MeshPtr Cylinder(float radius, float height, int segments) {
  segments = AtLeast(segments, 3);
  Builder b;
  float h = height * 0.5f;
  Ring(b, segments, radius, -h, 0, 1, 0);
  Ring(b, segments, radius, h, 0, 1, 1);
  StitchRings(b, 0, 2, segments);
  Cap(b, segments, radius, h, true);
  Cap(b, segments, radius, -h, false);
  return b.Finish("Cylinder");
}

MeshPtr Plane(const Vector2& size, int cellsX, int cellsZ) {
  cellsX = AtLeast(cellsX, 1);
  cellsZ = AtLeast(cellsZ, 1);
  Builder b;
  const Vector3 up(0, 1, 0);
  for (int z = 0; z <= cellsZ; ++z)
    for (int x = 0; x <= cellsX; ++x) {
      float u = static_cast<float>(x) / cellsX, w = static_cast<float>(z) / cellsZ;
      b.Add({(u - 0.5f) * size.x, 0, (w - 0.5f) * size.y}, up, {u, w});
    }
  for (int z = 0; z < cellsZ; ++z)
    for (int x = 0; x < cellsX; ++x) {
      int a = z * (cellsX + 1) + x, c = a + cellsX + 1;
      b.Quad(a, a + 1, c + 1, c, up);
    }
  return b.Finish("Plane");
}

MeshPtr Extrude(const std::vector<Vector2>& profile, const std::vector<Vector3>& path,
                const ExtrudeOptions& o, const std::vector<float>& roll) {
  if (profile.size() < 2 || path.size() < 2) {
    Log::Error("MeshBuilder.Extrude needs at least two profile and two path points");
    return Mesh::New("Extrusion");
  }
  const size_t np = path.size();
  // A frame (right, up) at every path point, from the averaged direction of its two segments.
  std::vector<Vector3> rights(np), ups(np);
  std::vector<float> dist(np, 0);
  for (size_t i = 0; i < np; ++i) {
    // The ends of an open path stand in for their own missing neighbour and so take the direction
    // of their one segment; a closed path wraps round.
    size_t prev = i == 0 ? (o.closedPath ? np - 1 : 0) : i - 1;
    size_t next = i + 1 == np ? (o.closedPath ? 0 : np - 1) : i + 1;
    Vector3 fwd = path[next] - path[prev];
    if (glm::length(fwd) < 1e-9f) fwd = Vector3(0, 0, 1);
    fwd = glm::normalize(fwd);
    // An up almost parallel to the path would give a cross product too short to normalise
    // reliably.
    Vector3 ref = std::abs(glm::dot(fwd, glm::normalize(o.up))) > 0.999f ? Vector3(0, 0, 1) : o.up;
    // Left-handed: right = up x forward.
    Vector3 right = glm::normalize(glm::cross(ref, fwd));
    Vector3 up = glm::cross(fwd, right);
    // roll may be shorter than the path; points past its end stay unrolled. 90 degrees turns right
    // into up, and up into -right.
    if (i < roll.size() && roll[i] != 0) {
      float a = roll[i] * Mathf::Deg2Rad;
      Vector3 r2 = right * std::cos(a) + up * std::sin(a);
      up = up * std::cos(a) - right * std::sin(a);
      right = r2;
    }
    rights[i] = right;
    ups[i] = up;
    if (i > 0) dist[i] = dist[i - 1] + glm::length(path[i] - path[i - 1]);
  }
  const size_t segs = o.closedProfile ? profile.size() : profile.size() - 1;
  std::vector<float> across(profile.size() + 1, 0);
  for (size_t k = 0; k < segs; ++k)
    across[k + 1] = across[k] + glm::length(profile[(k + 1) % profile.size()] - profile[k]);
  const float total = across[segs] > 0 ? across[segs] : 1;

  Builder b;
  auto place = [&](size_t i, const Vector2& p) { return path[i] + rights[i] * p.x + ups[i] * p.y; };
  const size_t steps = o.closedPath ? np : np - 1;
  for (size_t k = 0; k < segs; ++k) {
    const Vector2 p0 = profile[k], p1 = profile[(k + 1) % profile.size()];
    const Vector2 d = p1 - p0;
    // The normal to the left of the segment: a road from (-1, 0) to (1, 0) has d = (2, 0) and gets
    // (0, 1), up in the frame.
    const Vector2 n2 = glm::length(d) > 1e-9f ? glm::normalize(Vector2(-d.y, d.x)) : Vector2(0, 1);
    for (size_t i = 0; i < steps; ++i) {
      size_t j = (i + 1) % np;
      float v0 = dist[i] * o.vPerMetre;
      // The closing step of a closed path ends at point 0, whose dist is 0. V has to go on rising
      // there, so the end is the length of the whole loop.
      float v1 =
          (j == 0 ? dist[np - 1] + glm::length(path[0] - path[np - 1]) : dist[j]) * o.vPerMetre;
      Vector3 na = glm::normalize(rights[i] * n2.x + ups[i] * n2.y);
      Vector3 nb = glm::normalize(rights[j] * n2.x + ups[j] * n2.y);
      float u0 = across[k] / total, u1 = across[k + 1] / total;
      // Four new vertices per segment and step keep the profile's edges hard. Along the path, two
      // steps that meet at a point use the same normal, so bends are shaded smoothly.
      int a = b.Add(place(i, p0), na, {u0, v0});
      int c = b.Add(place(i, p1), na, {u1, v0});
      int e = b.Add(place(j, p1), nb, {u1, v1});
      int f = b.Add(place(j, p0), nb, {u0, v1});
      b.Quad(a, c, e, f, na + nb);
    }
  }
  if (o.caps && o.closedProfile && !o.closedPath) {
    for (size_t end : {size_t{0}, np - 1}) {
      Vector3 fwd = glm::cross(rights[end], ups[end]);
      Vector3 normal = end == 0 ? -fwd : fwd;
      // The cap is a fan around the average of the profile points, so it suits an outline that can
      // be reached from there in straight lines, as a convex one can.
      Vector2 centre(0);
      for (const Vector2& p : profile) centre += p;
      centre /= static_cast<float>(profile.size());
      int c = b.Add(place(end, centre), normal, {0.5f, 0.5f});
      int first = static_cast<int>(b.v.size());
      for (const Vector2& p : profile) b.Add(place(end, p), normal, {0.5f + p.x, 0.5f + p.y});
      for (size_t k = 0; k < profile.size(); ++k)
        b.Tri(c, first + static_cast<int>(k), first + static_cast<int>((k + 1) % profile.size()),
              normal);
    }
  }
  return b.Finish("Extrusion");
}

}  // namespace engine::MeshBuilder
