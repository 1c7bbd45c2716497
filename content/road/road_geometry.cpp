/*
 * Turns a road spline into surface meshes. Stretches cuts the road into pieces of one profile, and
 * ExtrudeSurface places that profile's CrossSection at each frame along a piece and joins
 * neighbouring rings with triangles. This relies on a profile giving the same number of points at
 * every width.
 */
#include "content/road/road_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"

namespace tervane::content {

using engine::Vector2;
using engine::Vector3;

namespace {
// Steps per quarter circle, 15 degrees each; the tube's half circles take twice as many.
constexpr int kArcSteps = 6;

}  // namespace

void AppendArc(std::vector<Vector2>& out, Vector2 c, float r, float a0, float a1, int steps) {
  for (int i = 1; i <= steps; ++i) {
    // Starting at 1 skips the point at a0, which the caller has already added, so no edge has zero
    // length.
    const float a = a0 + (a1 - a0) * static_cast<float>(i) / steps;
    out.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
  }
}

std::vector<Vector2> CrossSection(RoadProfile profile, float width) {
  const float hw = width / 2;
  std::vector<Vector2> s;
  switch (profile) {
    case RoadProfile::Gap:
      break;
    case RoadProfile::Flat:
    case RoadProfile::Banked: {
      const float edge = hw + kKerbWidth;
      s = {{-edge, kWallHeight}, {-edge, 0}, {-hw, 0}, {0, 0}, {hw, 0}, {edge, 0},
           {edge, kWallHeight}};
      break;
    }
    case RoadProfile::HalfPipe: {
      // Flat bottom, then quarter circles up to vertical sides with a lip above.
      // The floor is as wide as the deck it continues, so entering it is seamless.
      const float r = kHalfPipeRadius;
      // A 12 m road gives b = 5.5. Below 2 m the floor stays 1 m wide instead of vanishing or
      // inverting.
      const float b = std::max(hw - kFloorInset, 0.5f);
      s.emplace_back(-b - r, r + kWallHeight);
      s.emplace_back(-b - r, r);
      AppendArc(s, {-b, r}, r, engine::Mathf::PI, 1.5f * engine::Mathf::PI, kArcSteps);
      s.emplace_back(0, 0);
      s.emplace_back(b, 0);
      AppendArc(s, {b, r}, r, 1.5f * engine::Mathf::PI, 2 * engine::Mathf::PI, kArcSteps);
      s.emplace_back(b + r, r + kWallHeight);
      break;
    }
    case RoadProfile::Tube: {
      // A stadium: flat floor, round sides, flat roof; closed on itself.
      const float r = kTubeRadius;
      const float b = std::max(hw - kFloorInset, 0.5f);
      s.emplace_back(-b, 0);
      s.emplace_back(0, 0);
      s.emplace_back(b, 0);
      AppendArc(s, {b, r}, r, 1.5f * engine::Mathf::PI, 2.5f * engine::Mathf::PI, 2 * kArcSteps);
      s.emplace_back(0, 2 * r);
      s.emplace_back(-b, 2 * r);
      AppendArc(s, {-b, r}, r, 0.5f * engine::Mathf::PI, 1.5f * engine::Mathf::PI, 2 * kArcSteps);
      // A repeated point would add an edge of no length to the ring.
      s.pop_back();  // the arc ends where the floor began: the ring closes on its first point
      break;
    }
  }
  return s;
}

std::vector<RoadStretch> Stretches(const RoadSpline& spline) {
  std::vector<RoadStretch> out;
  const auto& points = spline.controlPoints();
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const float from = spline.DistanceOf(static_cast<int>(i));
    const float to = spline.DistanceOf(static_cast<int>(i + 1));
    // Cuts fall only on control points. With points every 40 m, 0 to 120 is one stretch and the
    // next starts at 120; a single segment longer than kPieceLength stays whole.
    if (!out.empty() && out.back().profile == points[i].profile && out.back().to == from &&
        to - out.back().from <= kPieceLength) {
      out.back().to = to;
      continue;
    }
    out.push_back({from, to, points[i].profile});
  }
  return out;
}

std::shared_ptr<engine::MeshData> ExtrudeSurface(const RoadSpline& spline,
                                                 const RoadStretch& stretch) {
  auto mesh = std::make_shared<engine::MeshData>();
  const std::vector<RoadFrame> frames = spline.Frames(stretch.from, stretch.to, kRingSpacing);
  const std::vector<Vector2> section = CrossSection(stretch.profile, frames.front().width);
  // The stride between rings: 7 points for flat and banked, 17 for a half-pipe, 28 for a tube. A
  // gap has none and returns an empty mesh.
  const int k = static_cast<int>(section.size());
  if (k < 2) return mesh;
  for (const RoadFrame& f : frames) {
    // Widths may change along the stretch: the section is cut again for each ring.
    const std::vector<Vector2> ring = CrossSection(stretch.profile, f.width);
    for (const Vector2& p : ring) mesh->vertices.push_back(f.position + f.right * p.x + f.up * p.y);
  }
  const bool closed = stretch.profile == RoadProfile::Tube;
  // A tube has one more edge, from its last point back to its first, reached through the modulo
  // below.
  const int edges = closed ? k : k - 1;
  for (int j = 0; j + 1 < static_cast<int>(frames.size()); ++j)
    for (int e = 0; e < edges; ++e) {
      const int a = j * k + e, b = j * k + (e + 1) % k;
      const int c = a + k, d = b + k;
      // For k = 7, j = 0, e = 2 this adds 2, 9, 3 and 3, 9, 10: clockwise from above, so the floor
      // faces up.
      mesh->triangles.insert(mesh->triangles.end(), {a, c, b, b, c, d});
    }
  return mesh;
}

}  // namespace tervane::content
