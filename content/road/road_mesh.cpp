#include "content/road/road_mesh.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/math/mathf.h"
#include "platform/math/vector_math.h"

namespace tervane::content {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kBarrierThickness = 0.35f;
constexpr float kDeckThickness = 0.9f;
constexpr float kLineWidth = 0.25f;
constexpr float kCentreLineWidth = 0.2f;
constexpr float kShellThickness = 0.35f;
// A barrier band, a kerb block and a centre dash each cover this many rings.
constexpr int kStripeRings = 2;
constexpr int kArcSteps = 6;

// One strip of the cross-section, swept along the road. It faces the left of its direction
// (a strip listed left to right faces up). Its colour may change ring by ring.
struct Band {
  Vector2 from;
  Vector2 to;
  std::function<Color(int ring)> color;
};

Band Solid(Vector2 a, Vector2 b, Color c) {
  return {a, b, [c](int) { return c; }};
}
Band Striped(Vector2 a, Vector2 b, Color c0, Color c1) {
  return {a, b, [c0, c1](int ring) { return (ring / kStripeRings) % 2 == 0 ? c0 : c1; }};
}
Band Dashed(Vector2 a, Vector2 b, Color dash, Color gap) { return Striped(a, b, dash, gap); }

// Polyline from a to b as bands of one colour rule.
void Polyline(std::vector<Band>& out, const std::vector<Vector2>& points,
              const std::function<Band(Vector2, Vector2)>& make) {
  for (size_t i = 0; i + 1 < points.size(); ++i) out.push_back(make(points[i], points[i + 1]));
}

// The arc with both its ends.
std::vector<Vector2> ArcPoints(Vector2 c, float r, float a0, float a1, int steps) {
  std::vector<Vector2> p = {{c.x + r * std::cos(a0), c.y + r * std::sin(a0)}};
  AppendArc(p, c, r, a0, a1, steps);
  return p;
}

// The deck's top, left to right, with kerbs, edge lines and the centre dashes.
void Deck(std::vector<Band>& b, float hw, const RoadPalette& p) {
  const float edge = hw + kKerbWidth;
  b.push_back(Striped({-edge, 0}, {-hw, 0}, p.kerbRed, p.kerbWhite));
  b.push_back(Solid({-hw, 0}, {-hw + kLineWidth, 0}, p.line));
  b.push_back(Solid({-hw + kLineWidth, 0}, {-kCentreLineWidth / 2, 0}, p.asphalt));
  b.push_back(Dashed({-kCentreLineWidth / 2, 0}, {kCentreLineWidth / 2, 0}, p.line, p.asphalt));
  b.push_back(Solid({kCentreLineWidth / 2, 0}, {hw - kLineWidth, 0}, p.asphalt));
  b.push_back(Solid({hw - kLineWidth, 0}, {hw, 0}, p.line));
  b.push_back(Striped({hw, 0}, {edge, 0}, p.kerbRed, p.kerbWhite));
}

std::vector<Band> FlatBands(float hw, const RoadPalette& p) {
  const float edge = hw + kKerbWidth;
  const float outer = edge + kBarrierThickness;
  const float h = kWallHeight;
  std::vector<Band> b;
  Deck(b, hw, p);
  // Right barrier: inner face, top, outer face; then the underside; then the left barrier.
  b.push_back(Striped({edge, 0}, {edge, h}, p.barrier, p.barrierAlt));
  b.push_back(Solid({edge, h}, {outer, h}, p.barrierAlt));
  b.push_back(Striped({outer, h}, {outer, -kDeckThickness}, p.barrier, p.barrierAlt));
  b.push_back(Solid({outer, -kDeckThickness}, {-outer, -kDeckThickness}, p.concrete));
  b.push_back(Striped({-outer, -kDeckThickness}, {-outer, h}, p.barrier, p.barrierAlt));
  b.push_back(Solid({-outer, h}, {-edge, h}, p.barrierAlt));
  b.push_back(Striped({-edge, h}, {-edge, 0}, p.barrier, p.barrierAlt));
  return b;
}

std::vector<Band> HalfPipeBands(float hw, const RoadPalette& p, const engine::Color& accent) {
  const float r = kHalfPipeRadius;
  const float b0 = std::max(hw - kFloorInset, 0.5f);
  const float s = kShellThickness;
  std::vector<Band> b;
  auto inner = [&](Vector2 a, Vector2 c) { return Striped(a, c, accent, p.shell); };
  // Inside, left lip down to the floor, across, up to the right lip (facing the pipe's inside).
  std::vector<Vector2> left = {{-b0 - r, r + kWallHeight}};
  for (Vector2 v : ArcPoints({-b0, r}, r, engine::Mathf::PI, 1.5f * engine::Mathf::PI, kArcSteps))
    left.push_back(v);
  Polyline(b, left, inner);
  Deck(b, b0, p);
  std::vector<Vector2> right =
      ArcPoints({b0, r}, r, 1.5f * engine::Mathf::PI, 2 * engine::Mathf::PI, kArcSteps);
  right.emplace_back(b0 + r, r + kWallHeight);
  Polyline(b, right, inner);
  // The lip's top and the shell outside, right side down and round to the left.
  const float top = r + kWallHeight;
  b.push_back(Solid({b0 + r, top}, {b0 + r + s, top}, p.shell));
  std::vector<Vector2> shell = {{b0 + r + s, top}};
  for (Vector2 v : ArcPoints({b0, r}, r + s, 0, -0.5f * engine::Mathf::PI, kArcSteps))
    shell.push_back(v);
  for (Vector2 v :
       ArcPoints({-b0, r}, r + s, 1.5f * engine::Mathf::PI, engine::Mathf::PI, kArcSteps))
    shell.push_back(v);
  shell.emplace_back(-b0 - r - s, top);
  Polyline(b, shell, [&](Vector2 a, Vector2 c) { return Solid(a, c, p.shell); });
  b.push_back(Solid({-b0 - r - s, top}, {-b0 - r, top}, p.shell));
  return b;
}

std::vector<Band> TubeBands(float hw, const RoadPalette& p, const engine::Color& accent) {
  const float r = kTubeRadius;
  const float b0 = std::max(hw - kFloorInset, 0.5f);
  const float s = kShellThickness;
  std::vector<Band> b;
  auto inner = [&](Vector2 a, Vector2 c) { return Striped(a, c, accent, p.shell); };
  Deck(b, b0, p);
  // Inside: up the right wall, across the roof, down the left wall (facing in).
  std::vector<Vector2> ring =
      ArcPoints({b0, r}, r, 1.5f * engine::Mathf::PI, 2.5f * engine::Mathf::PI, 2 * kArcSteps);
  for (Vector2 v :
       ArcPoints({-b0, r}, r, 0.5f * engine::Mathf::PI, 1.5f * engine::Mathf::PI, 2 * kArcSteps))
    ring.push_back(v);
  Polyline(b, ring, inner);
  // Outside: the same ring, a shell thickness out, run the other way (facing out).
  std::vector<Vector2> shell =
      ArcPoints({-b0, r}, r + s, 1.5f * engine::Mathf::PI, 0.5f * engine::Mathf::PI, 2 * kArcSteps);
  for (Vector2 v : ArcPoints({b0, r}, r + s, 0.5f * engine::Mathf::PI, -0.5f * engine::Mathf::PI,
                             2 * kArcSteps))
    shell.push_back(v);
  shell.push_back(shell.front());
  Polyline(b, shell, [&](Vector2 a, Vector2 c) { return Solid(a, c, p.shell); });
  return b;
}

std::vector<Band> Bands(RoadProfile profile, float width, const RoadPalette& p) {
  const float hw = width / 2;
  switch (profile) {
    case RoadProfile::Flat:
      return FlatBands(hw, p);
    case RoadProfile::Banked: {
      // A banked stretch wears its barriers in the kerbs' red and white.
      RoadPalette banked = p;
      banked.barrier = p.kerbRed;
      return FlatBands(hw, banked);
    }
    case RoadProfile::HalfPipe:
      return HalfPipeBands(hw, p, p.barrier);
    case RoadProfile::Tube:
      return TubeBands(hw, p, p.barrier);
    case RoadProfile::Gap:
      break;
  }
  return {};
}

}  // namespace

engine::MeshPtr BuildRoadMesh(const RoadSpline& spline, const RoadStretch& stretch,
                              const RoadPalette& palette) {
  auto mesh = engine::Mesh::New("Road");
  if (stretch.profile == RoadProfile::Gap) return mesh;
  const std::vector<RoadFrame> frames = spline.Frames(stretch.from, stretch.to, kRingSpacing);
  // Rings are numbered from the road's start, so stripes run on across stretch joins.
  const int firstRing = static_cast<int>(std::lround(stretch.from / kRingSpacing));
  std::vector<Vector3> vertices, normals;
  std::vector<Color> colors;
  std::vector<int> triangles;
  for (size_t j = 0; j + 1 < frames.size(); ++j) {
    const RoadFrame& f0 = frames[j];
    const RoadFrame& f1 = frames[j + 1];
    const std::vector<Band> b0 = Bands(stretch.profile, f0.width, palette);
    const std::vector<Band> b1 = Bands(stretch.profile, f1.width, palette);
    auto place = [](const RoadFrame& f, Vector2 v) {
      return f.position + f.right * v.x + f.up * v.y;
    };
    for (size_t k = 0; k < b0.size() && k < b1.size(); ++k) {
      const Vector3 a = place(f0, b0[k].from), b = place(f0, b0[k].to);
      const Vector3 c = place(f1, b1[k].from), d = place(f1, b1[k].to);
      // Left of the band's direction in the section, in world space.
      const Vector2 dir = b0[k].to - b0[k].from;
      const Vector3 want = engine::Vec3::Normalize((f0.right * -dir.y + f0.up * dir.x) +
                                                   (f1.right * -dir.y + f1.up * dir.x));
      const Color color = b0[k].color(firstRing + static_cast<int>(j));
      const int base = static_cast<int>(vertices.size());
      for (const Vector3& v : {a, b, c, d}) {
        vertices.push_back(v);
        normals.push_back(want);
        colors.push_back(color);
      }
      // Front faces are clockwise seen from the side they face.
      const bool flip = engine::Vec3::Dot(engine::Vec3::Cross(c - a, b - a), want) < 0;
      if (!flip)
        triangles.insert(triangles.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
      else
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
    }
  }
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetColors(std::move(colors));
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

}  // namespace tervane::content
