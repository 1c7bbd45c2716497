/*
 * Turns a list of control points into a curve that can be queried by distance along it. The
 * constructor drops near-duplicate points, walks the curve in short chords through CurvePoint and
 * stores the running distance in one table, ending with the total length. Locate searches that
 * table, and FrameAt uses it to interpolate the position and build an orthonormal pose around the
 * local direction. Frames and BakeFollowPoints choose distances and call FrameAt for each. The
 * tables are filled only during construction, and the queries rely on them holding at least two
 * samples and a length above zero.
 */
#include "content/road/road_spline.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"

namespace tervane::content {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {
// In metres. The first of two close points wins, along with its width, bank and profile.
constexpr float kMergeDistance = 0.01f;
// Dense arc-length table: one sample per this many metres of chord.
constexpr float kSampleStep = 0.2f;
// Half the baseline of the finite difference that gives the direction.
constexpr float kTangentReach = 0.3f;

// Eases in and out of each control point, so banks and widths change without kinks.
float Smooth(float u) { return u * u * (3 - 2 * u); }

// The line through a at ta and b at tb, evaluated at t. It extrapolates when t lies outside that
// range, which CurvePoint needs, and it requires ta and tb to differ.
Vector3 Blend(const Vector3& a, const Vector3& b, float ta, float tb, float t) {
  return (a * (tb - t) + b * (t - ta)) / (tb - ta);
}
}  // namespace

engine::Quaternion RoadFrame::rotation() const { return engine::Quat::LookRotation(forward, up); }

RoadSpline::RoadSpline(std::vector<RoadControlPoint> points) {
  // Each point is compared with the last one kept, not the last one read. With points at 0, 0.006
  // and 0.012 m the second is dropped and the third stays.
  for (const RoadControlPoint& p : points)
    if (points_.empty() || Vec3::Distance(points_.back().position, p.position) > kMergeDistance)
      points_.push_back(p);
  if (points_.size() < 2) {
    // A lone point becomes a metre of road heading +Z, so every query has an answer.
    RoadControlPoint end = points_.empty() ? RoadControlPoint{} : points_.front();
    if (points_.empty()) points_.push_back(end);
    end.position += Vector3(0, 0, 1);
    points_.push_back(end);
  }

  const int segments = static_cast<int>(points_.size()) - 1;
  knots_.assign(points_.size(), 0);
  float distance = 0;
  samples_.push_back({points_[0].position, 0, 0, 0});
  for (int s = 0; s < segments; ++s) {
    const float chord = Vec3::Distance(points_[s].position, points_[s + 1].position);
    // A 3.1 m chord gives 15.5, rounded up to 16 steps; the minimum of 4 keeps very short segments
    // from being a single straight piece.
    const int steps = std::max(4, static_cast<int>(std::ceil(chord / kSampleStep)));
    Vector3 previous = points_[s].position;
    for (int k = 1; k <= steps; ++k) {
      const float t = static_cast<float>(k) / steps;
      // The last step takes the control point itself, so rounding in CurvePoint can't open a gap
      // between segments.
      const Vector3 p = k == steps ? points_[s + 1].position : CurvePoint(s, t);
      distance += Vec3::Distance(previous, p);
      // The sample on a control point belongs to the segment that ends there (t = 1). The next
      // segment starts with its own k = 1 sample, so no distance is stored twice for the join.
      samples_.push_back({p, distance, s, t});
      previous = p;
    }
    knots_[s + 1] = distance;
  }
  length_ = distance;
}

// Centripetal Catmull-Rom: it passes through every control point and never loops or cusps
// between them, even where the points are unevenly spaced.
Vector3 RoadSpline::CurvePoint(int s, float u) const {
  const int n = static_cast<int>(points_.size());
  const Vector3 p1 = points_[s].position, p2 = points_[s + 1].position;
  // At either end the missing neighbour is mirrored through the end point, so two control points
  // alone give a straight line.
  const Vector3 p0 = s > 0 ? points_[s - 1].position : p1 * 2.0f - p2;
  const Vector3 p3 = s + 2 < n ? points_[s + 2].position : p2 * 2.0f - p1;
  auto knot = [](const Vector3& a, const Vector3& b) {
    // The square root of the distance is what makes the spacing centripetal; the floor keeps every
    // divisor in Blend above zero.
    return std::max(std::sqrt(Vec3::Distance(a, b)), 1e-4f);
  };
  const float t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
  const float t = t1 + (t2 - t1) * u;
  // Three rounds of blending narrow four points to one. At u = 0 the result is p1 and at u = 1 it
  // is p2.
  const Vector3 a1 = Blend(p0, p1, t0, t1, t);
  const Vector3 a2 = Blend(p1, p2, t1, t2, t);
  const Vector3 a3 = Blend(p2, p3, t2, t3, t);
  const Vector3 b1 = Blend(a1, a2, t0, t2, t);
  const Vector3 b2 = Blend(a2, a3, t1, t3, t);
  return Blend(b1, b2, t1, t2, t);
}

// Returns the sample before the distance, and in blend how far towards the next one it lies. The
// result is never the last sample, so callers may read the one after it.
const RoadSpline::Sample* RoadSpline::Locate(float distance, float& blend) const {
  auto it = std::lower_bound(samples_.begin(), samples_.end(), distance,
                             [](const Sample& s, float d) { return s.distance < d; });
  if (it == samples_.begin()) {
    blend = 0;
    return &samples_[0];
  }
  if (it == samples_.end()) {
    blend = 1;
    return &samples_[samples_.size() - 2];
  }
  const Sample* b = &*it;
  const Sample* a = b - 1;
  const float span = b->distance - a->distance;
  // Between samples at 4.0 and 4.2 m, a distance of 4.05 gives 0.25.
  blend = span > 0 ? (distance - a->distance) / span : 0;
  return a;
}

RoadFrame RoadSpline::FrameAt(float distance) const {
  distance = std::clamp(distance, 0.0f, length_);
  float blend = 0;
  const Sample* a = Locate(distance, blend);
  const Sample* b = a + 1;
  RoadFrame f;
  f.distance = distance;
  f.position = Vec3::LerpUnclamped(a->position, b->position, blend);

  // The segment and its parameter; a sample pair straddling a control point belongs to the
  // later segment.
  const int segment = b->segment;
  // Across a join, a holds t = 1 of the earlier segment; counting from 0 instead keeps u rising
  // within the later one. A distance exactly on an inner control point finds that point's own
  // sample as b, and so still reports the earlier stretch.
  const float ta = a->segment == segment ? a->t : 0;
  const float u = ta + (b->t - ta) * blend;
  const RoadControlPoint& c0 = points_[segment];
  const RoadControlPoint& c1 = points_[segment + 1];
  const float w = Smooth(std::clamp(u, 0.0f, 1.0f));
  f.width = c0.width + (c1.width - c0.width) * w;
  // The profile switches at the control point and is not blended, unlike width, bank and up.
  f.profile = c0.profile;
  const float bank = (c0.bank + (c1.bank - c0.bank) * w) * engine::Mathf::Deg2Rad;

  auto at = [this](float d) {
    float k = 0;
    const Sample* s = Locate(std::clamp(d, 0.0f, length_), k);
    return Vec3::LerpUnclamped(s->position, (s + 1)->position, k);
  };
  // A central difference over 0.6 m smooths out the corners between chords. Clamping in the lambda
  // makes it one-sided at the ends of the curve. The two fallbacks cover a zero difference.
  Vector3 forward = Vec3::Normalize(at(distance + kTangentReach) - at(distance - kTangentReach));
  if (forward == Vector3(0)) forward = Vec3::Normalize(b->position - a->position);
  if (forward == Vector3(0)) forward = Vec3::forward;
  f.forward = forward;

  Vector3 hint = Vec3::Normalize(Vec3::LerpUnclamped(c0.up, c1.up, w));
  // Removing the part of the hint along forward makes up perpendicular to the road; a hint
  // parallel to forward leaves nothing, hence the substitute axis.
  Vector3 up = Vec3::Normalize(hint - forward * Vec3::Dot(hint, forward));
  if (up == Vector3(0)) up = Vec3::Normalize(Vec3::Cross(forward, Vec3::right));
  Vector3 right = Vec3::Normalize(Vec3::Cross(up, forward));
  // Rolls up and right together about forward, so they stay perpendicular. At 30 degrees and 12 m
  // width the right edge, 6 m out, drops 3 m.
  f.up = up * std::cos(bank) + right * std::sin(bank);
  f.right = right * std::cos(bank) - up * std::sin(bank);
  return f;
}

std::vector<RoadFrame> RoadSpline::Frames(float from, float to, float spacing) const {
  from = std::clamp(from, 0.0f, length_);
  // Uses the already clamped from, so a reversed range collapses to one spot and yields two equal
  // frames. For 0 to 10 m at spacing 3, four steps of 2.5 m give five frames.
  to = std::clamp(to, from, length_);
  const int steps =
      std::max(1, static_cast<int>(std::ceil((to - from) / std::max(spacing, 0.01f))));
  std::vector<RoadFrame> frames;
  frames.reserve(steps + 1);
  for (int i = 0; i <= steps; ++i)
    frames.push_back(FrameAt(from + (to - from) * static_cast<float>(i) / steps));
  return frames;
}

std::vector<FollowPoint> RoadSpline::BakeFollowPoints(float spacing) const {
  // The floor also guarantees that the loop below advances.
  spacing = std::max(spacing, 0.1f);
  std::vector<float> at;
  for (float d = 0; d < length_; d += spacing) at.push_back(d);
  // The end lands exactly on the curve's end; a remainder under half a spacing replaces the
  // last regular point instead of making a stub segment.
  if (at.size() > 1 && length_ - at.back() < spacing * 0.5f) at.pop_back();
  // A 10 m curve at spacing 3 gives 0, 3, 6, 10, and an 11 m one gives 0, 3, 6, 9, 11.
  at.push_back(length_);

  std::vector<FollowPoint> path(at.size());
  for (size_t i = 0; i < at.size(); ++i) {
    const RoadFrame f = FrameAt(at[i]);
    path[i].position = f.position;
    path[i].rotation = f.rotation();
  }
  // These are the straight line to the next point, while the rotation set above follows the
  // curve's direction at the point itself; in a bend the two differ.
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const Vector3 d = path[i + 1].position - path[i].position;
    path[i].distanceForward = Vec3::Magnitude(d);
    path[i].forward = Vec3::Normalize(d);
  }
  // The last point has no successor and repeats the values before it. The start and the end are
  // both in the list, so index size - 2 exists.
  path.back().distanceForward = path[path.size() - 2].distanceForward;
  path.back().forward = path[path.size() - 2].forward;
  return path;
}

}  // namespace tervane::content
