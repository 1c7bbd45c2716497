#include "content/road/course_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"

namespace tervane::content {

using engine::Vector3;

namespace {
// Control points close enough that the curve between them stays on the intended line.
constexpr float kStraightStep = 15;
constexpr float kTurnStepDegrees = 12;
constexpr float kTurnStepMetres = 10;
constexpr float kLipReach = 1;

Vector3 Heading(float degrees) {
  return Vector3(std::sin(degrees * engine::Mathf::Deg2Rad), 0,
                 std::cos(degrees * engine::Mathf::Deg2Rad));
}
}  // namespace

CourseBuilder::CourseBuilder(const Vector3& start, float heading, float width)
    : position_(start), heading_(heading), width_(width) {
  Emit(0);
}

CourseBuilder& CourseBuilder::Width(float width) {
  width_ = width;
  return *this;
}

CourseBuilder& CourseBuilder::Profile(RoadProfile profile) {
  profile_ = profile;
  return *this;
}

Vector3 CourseBuilder::direction() const { return Heading(heading_); }

void CourseBuilder::Emit(float bank) {
  RoadControlPoint p;
  p.position = position_;
  p.bank = bank;
  p.width = width_;
  p.profile = profile_;
  points_.push_back(p);
}

// The stretch starts at the last point, so that point takes the stretch's cross-section.
void CourseBuilder::BeginStretch() {
  points_.back().profile = profile_;
  points_.back().width = width_;
}

CourseBuilder& CourseBuilder::Straight(float length, float rise) {
  BeginStretch();
  distance_ += std::sqrt(length * length + rise * rise);
  grade_ = length > 0 ? rise / length : 0;
  const int steps = std::max(1, static_cast<int>(std::ceil(length / kStraightStep)));
  const Vector3 start = position_;
  for (int i = 1; i <= steps; ++i) {
    const float f = static_cast<float>(i) / steps;
    position_ = start + Heading(heading_) * (length * f) + Vector3(0, rise * f, 0);
    Emit(0);
  }
  return *this;
}

CourseBuilder& CourseBuilder::Turn(float degrees, float radius, float bank, float rise) {
  BeginStretch();
  const float arc = std::fabs(degrees) * engine::Mathf::Deg2Rad * radius;
  distance_ += std::sqrt(arc * arc + rise * rise);
  grade_ = arc > 0 ? rise / arc : 0;
  const int steps = std::max({1, static_cast<int>(std::ceil(std::fabs(degrees) / kTurnStepDegrees)),
                              static_cast<int>(std::ceil(arc / kTurnStepMetres))});
  const float side = degrees >= 0 ? 1.0f : -1.0f;
  const float h0 = heading_;
  // The turn's centre lies `radius` to the inside.
  const Vector3 inside = Heading(h0 + 90 * side);
  const Vector3 centre = position_ + inside * radius;
  const float y0 = position_.y;
  for (int i = 1; i <= steps; ++i) {
    const float f = static_cast<float>(i) / steps;
    const float h = h0 + degrees * f;
    Vector3 p = centre - Heading(h + 90 * side) * radius;
    p.y = y0 + rise * f;
    position_ = p;
    heading_ = h;
    // Full bank inside the turn, none at its exit.
    Emit(i == steps ? 0 : bank);
  }
  return *this;
}

CourseBuilder& CourseBuilder::Gap(float length, float drop) {
  const RoadProfile road = profile_;
  profile_ = RoadProfile::Gap;
  BeginStretch();
  distance_ += std::sqrt(length * length + drop * drop);
  // A point just past the lip, on the kicker's slope, keeps the curve from rounding the lip off.
  const Vector3 lip = position_;
  position_ = lip + Heading(heading_) * kLipReach + Vector3(0, grade_ * kLipReach, 0);
  Emit(0);
  position_ = lip + Heading(heading_) * length - Vector3(0, drop, 0);
  profile_ = road;
  grade_ = 0;
  Emit(0);
  return *this;
}

}  // namespace tervane::content
