#pragma once
// Lays out a road's control points the way a designer walks a course: straights, turns,
// spirals and jump gaps, each continuing from where the last one ended.
#include <vector>

#include "content/road/road_spline.h"

namespace tervane::content {

class CourseBuilder {
 public:
  // Heading in degrees about the up axis: 0 is +Z, 90 is +X.
  CourseBuilder(const engine::Vector3& start, float heading, float width = 12);

  // Settings for the stretches that follow.
  CourseBuilder& Width(float width);
  CourseBuilder& Profile(RoadProfile profile);

  // `rise` metres up over the whole stretch (negative goes down).
  CourseBuilder& Straight(float length, float rise = 0);
  // Positive degrees turn right. A turn of more than 360 degrees with a rise is a spiral.
  CourseBuilder& Turn(float degrees, float radius, float bank = 0, float rise = 0);
  // A jump's gap: no road for `length` metres, landing `drop` metres lower.
  CourseBuilder& Gap(float length, float drop);

  const std::vector<RoadControlPoint>& points() const { return points_; }
  engine::Vector3 position() const { return position_; }
  float heading() const { return heading_; }
  // Unit direction of travel at the end of the course so far.
  engine::Vector3 direction() const;
  // Metres of course laid so far (the curve through the points runs within a few metres of it).
  float distance() const { return distance_; }

 private:
  void Emit(float bank);
  void BeginStretch();

  std::vector<RoadControlPoint> points_;
  engine::Vector3 position_;
  float heading_;
  float width_;
  RoadProfile profile_ = RoadProfile::Flat;
  float distance_ = 0;
  // Rise per metre of the last straight or turn: a jump leaves its kicker at this slope.
  float grade_ = 0;
};

}  // namespace tervane::content
