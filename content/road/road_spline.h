#pragma once
// The centre line of a road: a smooth curve through control points, measured by arc length.
// Each control point also carries the road's up hint, bank, width and the cross-section of the
// stretch that starts there, so the meshes, the colliders and the baked driving path all come
// from the same curve and can never disagree.
#include <vector>

#include "platform/math/types.h"
#include "vehicles/follow_point.h"

namespace tervane::content {

// The cross-section of a stretch of road.
enum class RoadProfile {
  // A deck between kerbs and low walls.
  Flat,
  // A flat deck tilted by the control points' bank, with a taller wall on the high side.
  Banked,
  // A flat bottom rising in quarter circles to vertical sides.
  HalfPipe,
  // A closed tube with a flat floor.
  Tube,
  // No road: a jump's gap. The path runs on through the air.
  Gap,
};

struct RoadControlPoint {
  engine::Vector3 position{0, 0, 0};
  // Roughly the road's normal here; the curve's own direction makes it exact.
  engine::Vector3 up{0, 1, 0};
  // Degrees; positive lowers the right-hand edge (for right-hand turns).
  float bank = 0;
  // Deck width between the kerbs, metres.
  float width = 12;
  // The stretch from this point to the next.
  RoadProfile profile = RoadProfile::Flat;
};

// One pose on the centre line.
struct RoadFrame {
  engine::Vector3 position{0, 0, 0};
  engine::Vector3 forward{0, 0, 1};
  engine::Vector3 up{0, 1, 0};
  engine::Vector3 right{1, 0, 0};
  float distance = 0;
  float width = 12;
  RoadProfile profile = RoadProfile::Flat;
  engine::Quaternion rotation() const;
};

class RoadSpline {
 public:
  // At least two control points; consecutive points closer than a centimetre are merged.
  explicit RoadSpline(std::vector<RoadControlPoint> points);

  float length() const { return length_; }
  const std::vector<RoadControlPoint>& controlPoints() const { return points_; }
  // Arc length at which control point i lies.
  float DistanceOf(int controlPoint) const { return knots_[controlPoint]; }
  // The pose at an arc length (clamped into the curve).
  RoadFrame FrameAt(float distance) const;
  // Poses from `from` to `to` at most `spacing` apart, both ends included.
  std::vector<RoadFrame> Frames(float from, float to, float spacing) const;

  // The driving path: points `spacing` apart along the whole curve, the last exactly at its end
  // (a short remainder is folded into the last segment, so no segment has zero length).
  std::vector<FollowPoint> BakeFollowPoints(float spacing) const;

 private:
  struct Sample {
    engine::Vector3 position;
    float distance;
    int segment;
    float t;  // parameter within the segment
  };
  engine::Vector3 CurvePoint(int segment, float t) const;
  const Sample* Locate(float distance, float& blend) const;

  std::vector<RoadControlPoint> points_;
  std::vector<Sample> samples_;
  std::vector<float> knots_;  // arc length of each control point
  float length_ = 0;
};

}  // namespace tervane::content
