// The road builder: the spline, the baked driving path and the extruded surfaces against
// hand-computed values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/road/course_builder.h"
#include "content/road/road_geometry.h"
#include "content/road/road_spline.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"

namespace tervane::content {
namespace {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

RoadControlPoint At(float x, float y, float z, float bank = 0,
                    RoadProfile profile = RoadProfile::Flat) {
  RoadControlPoint p;
  p.position = Vector3(x, y, z);
  p.bank = bank;
  p.profile = profile;
  return p;
}

TEST(RoadSplineTest, AStraightLineMeasuresItsLengthAndFramesAlongIt) {
  RoadSpline s({At(0, 0, 0), At(0, 0, 30), At(0, 0, 60), At(0, 0, 100)});
  EXPECT_NEAR(s.length(), 100, 1e-3f);
  EXPECT_NEAR(s.DistanceOf(2), 60, 1e-3f);
  for (float d : {0.0f, 12.5f, 60.0f, 100.0f, 140.0f}) {
    const RoadFrame f = s.FrameAt(d);
    EXPECT_NEAR(f.position.z, std::min(d, 100.0f), 1e-3f);
    EXPECT_LT(Vec3::Distance(f.forward, Vector3(0, 0, 1)), 1e-4f);
    EXPECT_LT(Vec3::Distance(f.up, Vector3(0, 1, 0)), 1e-4f);
    EXPECT_LT(Vec3::Distance(f.right, Vector3(1, 0, 0)), 1e-4f);
  }
}

TEST(RoadSplineTest, PassesThroughEveryControlPointOfACurve) {
  CourseBuilder c(Vector3(0, 0, 0), 0);
  c.Straight(30).Turn(90, 40, 10).Straight(20, 4);
  RoadSpline s(c.points());
  for (size_t i = 0; i < c.points().size(); ++i)
    EXPECT_LT(Vec3::Distance(s.FrameAt(s.DistanceOf(static_cast<int>(i))).position,
                             c.points()[i].position),
              1e-3f)
        << i;
  // The turn ends heading +X, 40 m right of and 40 m past its start.
  EXPECT_LT(Vec3::Distance(c.position(), Vector3(40 + 20, 4, 70)), 1e-3f);
  EXPECT_NEAR(c.heading(), 90, 1e-4f);
  // Arc length of the quarter circle plus the straights, within a metre.
  EXPECT_NEAR(s.length(), 30 + 3.14159265f * 20 + std::sqrt(20.0f * 20 + 16), 1.0f);
}

TEST(RoadSplineTest, BankLowersTheRightEdgeForARightHandTurn) {
  CourseBuilder c(Vector3(0, 0, 0), 0);
  c.Straight(20).Turn(180, 50, 15).Straight(20);
  RoadSpline s(c.points());
  const RoadFrame mid = s.FrameAt(20 + 3.14159265f * 25);  // halfway round
  EXPECT_LT(mid.right.y, -0.2f);                           // right edge down
  EXPECT_NEAR(std::asin(-mid.right.y) * 57.29578f, 15, 1.5f);
  EXPECT_NEAR(Vec3::Dot(mid.up, mid.forward), 0, 1e-4f);
  EXPECT_NEAR(Vec3::Dot(mid.right, mid.forward), 0, 1e-4f);
  // The turn's inside (the centre of the circle at x = 50) is to the right.
  EXPECT_GT(Vec3::Dot(Vector3(50, 0, 20) - mid.position, mid.right), 40);
  // No bank on the straights either side.
  EXPECT_NEAR(s.FrameAt(5).right.y, 0, 1e-4f);
  EXPECT_NEAR(s.FrameAt(s.length() - 2).right.y, 0, 1e-3f);
}

TEST(RoadSplineTest, BakedPathHasFixedSpacingAndNoZeroLengthSegment) {
  struct Case {
    float length;
    float spacing;
    size_t points;
    float lastSegment;
  };
  const Case cases[] = {
      {100, 2, 51, 2},        // exact multiple: the end point is the 51st
      {101, 2, 52, 1},        // a 1 m remainder stays a segment of its own
      {100.6f, 2, 51, 2.6f},  // a 0.6 m remainder is folded into the last segment
      {1.5f, 2, 2, 1.5f},     // shorter than one spacing: start and end
  };
  for (const Case& c : cases) {
    RoadSpline s({At(0, 0, 0), At(0, 0, c.length)});
    const std::vector<FollowPoint> path = s.BakeFollowPoints(c.spacing);
    ASSERT_EQ(path.size(), c.points) << c.length;
    for (size_t i = 0; i + 2 < path.size(); ++i) {
      EXPECT_NEAR(path[i].distanceForward, c.spacing, 1e-3f) << c.length << " " << i;
      EXPECT_LT(Vec3::Distance(path[i].forward, Vector3(0, 0, 1)), 1e-4f);
      EXPECT_NEAR(Vec3::Distance(path[i].position, path[i + 1].position), path[i].distanceForward,
                  1e-4f);
    }
    EXPECT_NEAR(path[path.size() - 2].distanceForward, c.lastSegment, 1e-3f) << c.length;
    // The last point repeats the one before, and sits exactly on the end.
    EXPECT_EQ(path.back().distanceForward, path[path.size() - 2].distanceForward);
    EXPECT_EQ(path.back().forward, path[path.size() - 2].forward);
    EXPECT_NEAR(path.back().position.z, c.length, 1e-3f);
  }
}

TEST(RoadSplineTest, BakedRotationsFaceAlongTheRoadWithItsUp) {
  CourseBuilder c(Vector3(0, 0, 0), 0);
  c.Straight(20).Turn(-90, 30, -12).Straight(20);
  RoadSpline s(c.points());
  for (const FollowPoint& p : s.BakeFollowPoints(2)) {
    EXPECT_GT(Vec3::Dot(p.rotation * engine::Vec3::forward, p.forward), 0.99f);
    EXPECT_GT((p.rotation * engine::Vec3::up).y, 0.95f);
  }
}

TEST(RoadSplineTest, DuplicatePointsAreMergedAndALonePointStillMakesARoad) {
  RoadSpline s({At(0, 0, 0), At(0, 0, 0), At(0, 0, 10), At(0, 0, 10.001f)});
  EXPECT_EQ(s.controlPoints().size(), 2u);
  EXPECT_NEAR(s.length(), 10, 1e-3f);
  RoadSpline lone({At(3, 0, 0)});
  EXPECT_NEAR(lone.length(), 1, 1e-3f);
  EXPECT_GE(lone.BakeFollowPoints(2).size(), 2u);
}

TEST(RoadSplineTest, AJumpLeavesItsKickerAtTheKickersSlope) {
  CourseBuilder c(Vector3(0, 0, 0), 0);
  c.Straight(30).Straight(20, 3);
  const int lipIndex = static_cast<int>(c.points().size()) - 1;
  c.Gap(12, 2).Straight(30, -2);
  RoadSpline s(c.points());
  // The lip is the end of the kicker: 3 m up over 20 m, about 8.5 degrees.
  const RoadFrame lip = s.FrameAt(s.DistanceOf(lipIndex));
  EXPECT_NEAR(lip.position.y, 3, 1e-3f);
  EXPECT_NEAR(std::asin(lip.forward.y) * 57.29578f, 8.5f, 1.5f);
  EXPECT_EQ(s.FrameAt(s.DistanceOf(lipIndex) + 0.5f).profile, RoadProfile::Gap);
  EXPECT_EQ(s.FrameAt(s.DistanceOf(lipIndex) - 1).profile, RoadProfile::Flat);
}

// ---- surfaces -------------------------------------------------------------------------------

TEST(RoadGeometryTest, CrossSectionsStartFlatAcrossTheDeck) {
  for (RoadProfile p :
       {RoadProfile::Flat, RoadProfile::Banked, RoadProfile::HalfPipe, RoadProfile::Tube}) {
    const auto section = CrossSection(p, 12);
    ASSERT_GE(section.size(), 4u);
    // Every section is flat where the deck runs, so stretches join without a step.
    for (const engine::Vector2& v : section)
      if (std::fabs(v.x) <= 5.5f && v.y < 1) {
        EXPECT_NEAR(v.y, 0, 1e-4f) << static_cast<int>(p);
      }
    float lo = 1e9f, hi = -1e9f;
    for (const engine::Vector2& v : section) {
      lo = std::min(lo, v.x);
      hi = std::max(hi, v.x);
    }
    EXPECT_NEAR(lo, -hi, 1e-4f);  // symmetric
    EXPECT_GE(hi, 6);
  }
  EXPECT_TRUE(CrossSection(RoadProfile::Gap, 12).empty());
  // The tube closes: a roof above the floor.
  float roof = 0;
  for (const engine::Vector2& v : CrossSection(RoadProfile::Tube, 12)) roof = std::max(roof, v.y);
  EXPECT_NEAR(roof, 2 * kTubeRadius, 1e-4f);
}

TEST(RoadGeometryTest, StretchesSplitByProfileAndLengthAndSurfacesFollowTheFrames) {
  CourseBuilder c(Vector3(0, 0, 0), 0);
  c.Straight(300).Profile(RoadProfile::Tube).Straight(40).Profile(RoadProfile::Flat).Gap(10, 0);
  c.Straight(20);
  RoadSpline s(c.points());
  const std::vector<RoadStretch> stretches = Stretches(s);
  ASSERT_GE(stretches.size(), 5u);
  float covered = 0;
  for (size_t i = 0; i < stretches.size(); ++i) {
    EXPECT_LE(stretches[i].to - stretches[i].from, kPieceLength + 1e-3f);
    if (i > 0) {
      EXPECT_FLOAT_EQ(stretches[i].from, stretches[i - 1].to);
    }
    covered += stretches[i].to - stretches[i].from;
  }
  EXPECT_NEAR(covered, s.length(), 1e-3f);

  for (const RoadStretch& st : stretches) {
    const auto mesh = ExtrudeSurface(s, st);
    if (st.profile == RoadProfile::Gap) {
      EXPECT_TRUE(mesh->vertices.empty());
      continue;
    }
    const size_t ring = CrossSection(st.profile, 12).size();
    const size_t rings = mesh->vertices.size() / ring;
    EXPECT_EQ(mesh->vertices.size() % ring, 0u);
    EXPECT_GE(rings, static_cast<size_t>((st.to - st.from) / kRingSpacing));
    // Open sections have one quad fewer per ring than points; the tube closes on itself.
    const size_t quads = st.profile == RoadProfile::Tube ? ring : ring - 1;
    EXPECT_EQ(mesh->triangles.size(), (rings - 1) * quads * 6);
    for (int index : mesh->triangles) EXPECT_LT(static_cast<size_t>(index), mesh->vertices.size());
    // The deck lies on the centre line (this course is level).
    float lowest = 1e9f;
    for (size_t i = 0; i < ring; ++i) lowest = std::min(lowest, mesh->vertices[i].y);
    EXPECT_NEAR(lowest, 0, 1e-3f);
  }
}

}  // namespace
}  // namespace tervane::content
