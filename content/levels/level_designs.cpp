#include "content/levels/level_designs.h"

#include "content/levels/level_content.h"
#include "content/road/course_builder.h"

namespace tervane::content {

using engine::Color;
using engine::Vector3;

namespace {

CourseBuilder Course() { return CourseBuilder(Vector3(0, 0, kStartPlatformFront), 0); }

// A jump: a kicker rising `lip` metres over `run`, the gap, and a landing that runs downhill.
void Jump(CourseBuilder& c, float run, float lip, float gap, float drop, float landing,
          float landingDrop) {
  c.Straight(run, lip).Gap(gap, drop).Straight(landing, -landingDrop);
}

// The tube stretches are driven on the path: a volume at the mouth.
void Tube(CourseBuilder& c, LevelDesign& d, float length) {
  d.followVolumes.push_back(c.distance() + 2);
  c.Profile(RoadProfile::Tube).Straight(length).Profile(RoadProfile::Flat);
}

LevelLook Day() { return LevelLook{}; }

LevelLook Sunset() {
  LevelLook l;
  l.skyTop = Color(0.36f, 0.22f, 0.52f);
  l.skyHorizon = Color(1.0f, 0.58f, 0.32f);
  l.ground = Color(0.42f, 0.5f, 0.24f);
  l.accent = Color(0.1f, 0.75f, 0.75f);
  l.sunHeading = 250;
  l.sunElevation = 18;
  l.sunColor = Color(1.0f, 0.7f, 0.45f);
  l.fogStart = 120;
  l.fogEnd = 520;
  return l;
}

// Ramp levels fly over open sea: a brighter, wider sky.
LevelLook Ocean() {
  LevelLook l;
  l.skyTop = Color(0.3f, 0.6f, 1.0f);
  l.skyHorizon = Color(0.86f, 0.94f, 1.0f);
  l.ground = Color(0.1f, 0.45f, 0.62f);
  l.accent = Color(1.0f, 0.82f, 0.15f);
  l.sunElevation = 55;
  l.fogStart = 250;
  l.fogEnd = 1100;
  return l;
}

// ---- track levels ---------------------------------------------------------------------------

// Green hills: a banked sweeper, a first jump, a tube and an easy last bend.
LevelDesign Track1() {
  LevelDesign d;
  d.name = kTrackLevelNames[0];
  d.rewardDiamond = 5;
  d.predictLanding = false;  // the first goal takes any arrival
  d.look = Day();
  CourseBuilder c = Course();
  c.Straight(50).Turn(90, 60, 8).Straight(30);
  Jump(c, 25, 3, 11, 1.5f, 35, 2.5f);
  c.Straight(15).Turn(-110, 55, -9).Straight(20);
  Tube(c, d, 70);
  c.Straight(20).Turn(60, 70, 5).Straight(40);
  d.course = c.points();
  return d;
}

// A canyon of half-pipe bends, a climbing spiral and a drop back down.
LevelDesign Track2() {
  LevelDesign d;
  d.name = kTrackLevelNames[1];
  d.rewardDiamond = 8;
  d.look = Day();
  d.look.ground = Color(0.72f, 0.55f, 0.3f);  // sand
  d.look.accent = Color(0.1f, 0.7f, 0.72f);
  CourseBuilder c = Course();
  c.Straight(40)
      .Profile(RoadProfile::HalfPipe)
      .Turn(-70, 55)
      .Turn(80, 55)
      .Profile(RoadProfile::Flat);
  c.Straight(30);
  d.followVolumes.push_back(c.distance() + 2);
  c.Profile(RoadProfile::Banked).Turn(360, 45, 12, 14).Profile(RoadProfile::Flat);
  c.Straight(30);
  Jump(c, 20, 2, 12, 4, 40, 4);
  c.Turn(-90, 60, -8).Straight(30);
  Tube(c, d, 50);
  c.Straight(30);
  d.course = c.points();
  return d;
}

// At sunset: a long descending spiral, a curving tube and two jumps.
LevelDesign Track3() {
  LevelDesign d;
  d.name = kTrackLevelNames[2];
  d.rewardDiamond = 10;
  d.look = Sunset();
  CourseBuilder c = Course();
  c.Straight(40, 6).Turn(80, 60, 7, 6).Straight(30, 4);
  Jump(c, 20, 2.5f, 12, 2, 30, 3);
  d.followVolumes.push_back(c.distance() + 2);
  c.Profile(RoadProfile::Banked).Turn(-450, 42, -12, -16).Profile(RoadProfile::Flat);
  c.Straight(30);
  d.followVolumes.push_back(c.distance() + 2);
  c.Profile(RoadProfile::Tube).Turn(70, 70).Profile(RoadProfile::Flat);
  c.Straight(25);
  Jump(c, 20, 2.5f, 12, 2, 30, 2);
  c.Profile(RoadProfile::HalfPipe).Turn(-60, 60).Profile(RoadProfile::Flat).Straight(35);
  d.course = c.points();
  return d;
}

// ---- ramp levels ----------------------------------------------------------------------------

// The kicker at the end of a ramp level's run-up and the long flight to the landing deck.
void BigJump(CourseBuilder& c, float gap, float drop) {
  c.Straight(35, 6).Gap(gap, drop).Straight(50, -5).Straight(20);
}

LevelDesign Ramp1() {
  LevelDesign d;
  d.name = kRampLevelNames[0];
  d.kind = LevelKind::Ramp;
  d.rewardDiamond = 5;
  d.look = Ocean();
  CourseBuilder c = Course();
  c.Straight(60).Turn(-60, 70, -6).Turn(60, 70, 6).Straight(30);
  Tube(c, d, 50);
  c.Straight(30);
  BigJump(c, 22, 3);
  d.course = c.points();
  return d;
}

LevelDesign Ramp2() {
  LevelDesign d;
  d.name = kRampLevelNames[1];
  d.kind = LevelKind::Ramp;
  d.rewardDiamond = 8;
  d.look = Ocean();
  d.look.accent = Color(1.0f, 0.45f, 0.35f);
  CourseBuilder c = Course();
  c.Straight(40, 4);
  d.followVolumes.push_back(c.distance() + 2);
  c.Profile(RoadProfile::Banked).Turn(360, 40, 12, 12).Profile(RoadProfile::Flat);
  c.Straight(50, -4);
  BigJump(c, 26, 4);
  d.course = c.points();
  return d;
}

LevelDesign Ramp3() {
  LevelDesign d;
  d.name = kRampLevelNames[2];
  d.kind = LevelKind::Ramp;
  d.rewardDiamond = 12;
  d.look = Ocean();
  d.look.sunHeading = 300;
  d.look.sunElevation = 30;
  CourseBuilder c = Course();
  c.Straight(50).Profile(RoadProfile::HalfPipe).Turn(90, 55).Profile(RoadProfile::Flat);
  c.Straight(20);
  BigJump(c, 18, 2);
  c.Turn(-90, 60, -8).Straight(20);
  Tube(c, d, 40);
  c.Straight(30);
  BigJump(c, 28, 5);
  d.course = c.points();
  return d;
}

}  // namespace

std::vector<LevelDesign> TrackLevelDesigns() { return {Track1(), Track2(), Track3()}; }
std::vector<LevelDesign> RampLevelDesigns() { return {Ramp1(), Ramp2(), Ramp3()}; }

}  // namespace tervane::content
