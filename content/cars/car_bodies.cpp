/*
 * Draws the catalogue's car bodies and the padlock marker out of simple solids collected in a
 * MeshKit. BuildCarBody picks one of eight style functions, which reads the car's BodyFrame, sets
 * the UV frame and adds a painted side profile, then the other parts. Each solid names a slot, and
 * the finished mesh goes on the body object with a material list in the same slot order.
 * Coordinates are metres in the car's space, with x to the right, y up and z forwards.
 */
#include "content/cars/car_bodies.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/cars/mesh_kit.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace tervane::content {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

constexpr float kPi = 3.14159265f;
// Straight pieces per wheel arch. An even number puts one point exactly at the arch's top.
constexpr int kArchSteps = 8;
constexpr float kPillar = 0.045f;

// The lower body's side outline: ends, sill, the nose and tail heights, the shoulder (belt) line
// and where the hood and the rear deck meet it; wheel arches cut around both axles.
struct Shell {
  float rear, front;
  float sill;
  // ShellOutline goes 0.07 below tail, 0.06 below nose and 0.14 above the sill. A tail therefore
  // needs more than 0.21 over the sill and a nose more than 0.20, or the end's edge folds back on
  // itself.
  float tail, nose;
  float belt;
  float hoodStart;  // z where the rising hood reaches the belt
  float deckEnd;    // z where the rear deck starts dropping to the tail
  float archRadius;  // 0: no arches (wheels outside the body)
};

// Appends a wheel opening, from its rear foot over the top to its front foot, with both feet where
// the circle meets the sill. For the hatchback cy is 0.415, the sill 0.28 and the radius 0.40, so
// s is -0.3375 and a about -19.7 degrees. The sweep runs from 199.7 down to -19.7 degrees and the
// feet lie 0.38 m either side of the axle.
void Arch(std::vector<Vector2>& out, float zw, float cy, float radius, float sill) {
  // Keeps asin within its domain when the sill lies beyond the circle. The feet then stop at 95
  // percent of the radius above or below the axle and no longer touch the sill.
  const float s = std::clamp((sill - cy) / radius, -0.95f, 0.95f);
  const float a = std::asin(s);
  for (int i = 0; i <= kArchSteps; ++i) {
    const float t = (kPi - a) + (a - (kPi - a)) * static_cast<float>(i) / kArchSteps;
    out.emplace_back(zw + radius * std::cos(t), cy + radius * std::sin(t));
  }
}

// Lists the profile as (z, y) points: forwards along the sill, up the nose, back over hood, belt
// and deck, and down the tail. With both arches there are 28 points. Pickup cuts off the last
// four, so a point added, removed or moved after the hood must be matched there.
std::vector<Vector2> ShellOutline(const Shell& s, const BodyFrame& f) {
  std::vector<Vector2> o;
  const float lip = 0.14f;
  o.emplace_back(s.rear + 0.12f, s.sill);
  // The rear arch comes first because the outline is travelling forwards here; swapped, the line
  // would cross itself.
  if (s.archRadius > 0) Arch(o, f.rearAxleZ, f.wheelY, s.archRadius, s.sill);
  if (s.archRadius > 0) Arch(o, f.frontAxleZ, f.wheelY, s.archRadius, s.sill);
  o.emplace_back(s.front - 0.14f, s.sill);
  o.emplace_back(s.front, s.sill + lip);
  o.emplace_back(s.front, s.nose - 0.06f);
  o.emplace_back(s.front - 0.12f, s.nose);
  o.emplace_back(s.hoodStart, s.belt);
  o.emplace_back(s.deckEnd, s.belt);
  o.emplace_back(s.rear + 0.08f, s.tail);
  o.emplace_back(s.rear, s.tail - 0.07f);
  o.emplace_back(s.rear, s.sill + lip);
  return o;
}

// A glass greenhouse with a painted roof and pillars along its four slanted edges.
struct Greenhouse {
  // In both z pairs x is the rear edge and y the front one. Half widths are measured from the
  // car's middle line.
  float y0, y1;
  Vector2 bottomZ, topZ;
  float halfBottom, halfTop;
};

void AddGreenhouse(MeshKit& kit, const Greenhouse& g, bool roof = true) {
  kit.Frustum(kGlassSlot, g.y0, g.y1, g.bottomZ, g.topZ, g.halfBottom, g.halfTop);
  if (!roof) return;
  // The cap starts 1 cm under the glass's top, which leaves no gap, and rises 6 cm above it, so
  // callers keep y1 below the roof height they want. The hatchback's cabin box ends at 1.55, y1 is
  // 1.50 and the painted roof tops out at 1.56.
  kit.Frustum(kPaintSlot, g.y1 - 0.01f, g.y1 + 0.06f, g.topZ + Vector2(-0.04f, 0.04f),
              g.topZ + Vector2(0.02f, -0.02f), g.halfTop + 0.03f, g.halfTop);
  for (float side : {-1.0f, 1.0f}) {
    const float xb = side * (g.halfBottom + 0.01f), xt = side * (g.halfTop + 0.01f);
    kit.Bar(kPaintSlot, Vector3(xb, g.y0, g.bottomZ.y), Vector3(xt, g.y1, g.topZ.y), kPillar, 6);
    kit.Bar(kPaintSlot, Vector3(xb, g.y0, g.bottomZ.x), Vector3(xt, g.y1, g.topZ.x), kPillar, 6);
  }
}

// A middle pillar through the greenhouse at z (its sides follow the greenhouse's taper).
void AddMiddlePillar(MeshKit& kit, const Greenhouse& g, float z) {
  // One piece spans the full width, and its ends stand 1.2 cm outside the glass, where they show
  // as the two pillars.
  kit.Frustum(kPaintSlot, g.y0, g.y1, Vector2(z - 0.07f, z + 0.07f), Vector2(z - 0.07f, z + 0.07f),
              g.halfBottom + 0.012f, g.halfTop + 0.012f);
}

// Mirrors one box across the middle line. Only the y and z of centre count; x takes the place of
// its x.
void Pair(MeshKit& kit, int slot, float x, const Vector3& centre, const Vector3& size) {
  kit.Box(slot, Vector3(-x, centre.y, centre.z), size);
  kit.Box(slot, Vector3(x, centre.y, centre.z), size);
}

void Mirrors(MeshKit& kit, float x, float y, float z) {
  Pair(kit, kTrimSlot, x, Vector3(0, y, z), Vector3(0.16f, 0.1f, 0.08f));
}

// A rear wing on two struts.
void Wing(MeshKit& kit, float deckY, float height, Vector2 z, float half, int slot) {
  // z.x is the rear edge and z.y the front one. The blade rests on the struts' tops: on the coupe
  // deckY is 0.83 and height 0.22, so it starts at 1.05.
  const float mid = 0.5f * (z.x + z.y);
  for (float x : {-0.55f * half, 0.55f * half})
    kit.Box(kTrimSlot, Vector3(x, deckY + 0.5f * height, mid), Vector3(0.05f, height, 0.12f));
  kit.Frustum(slot, deckY + height, deckY + height + 0.05f, z, z + Vector2(0.03f, -0.05f), half,
              half);
  Pair(kit, slot, half - 0.02f, Vector3(0, deckY + height + 0.02f, mid),
       Vector3(0.03f, 0.16f, z.y - z.x + 0.04f));
}

// Fronts and backs every car has: lamps, bumpers, a grille, exhausts.
struct Ends {
  // front and rear are the z of the faces the parts are fixed to; the X values are distances from
  // the middle line to a lamp's centre.
  float front, rear;
  float lampY, lampX;
  Vector3 lampSize;
  float tailY, tailX;
  Vector3 tailSize;
  float bumperY, bumperHalf;
  int bumperSlot;
};

void AddEnds(MeshKit& kit, const Ends& e) {
  // Half the lamp's depth is taken off and 2 cm added, so the outer face stands 2 cm proud however
  // deep the lamp is. The tail lamps mirror this at the rear.
  Pair(kit, kLampSlot, e.lampX, Vector3(0, e.lampY, e.front - 0.5f * e.lampSize.z + 0.02f),
       e.lampSize);
  Pair(kit, kTailLampSlot, e.tailX, Vector3(0, e.tailY, e.rear + 0.5f * e.tailSize.z - 0.02f),
       e.tailSize);
  kit.Box(e.bumperSlot, Vector3(0, e.bumperY, e.front + 0.02f),
          Vector3(2 * e.bumperHalf, 0.16f, 0.14f));
  kit.Box(e.bumperSlot, Vector3(0, e.bumperY, e.rear - 0.02f),
          Vector3(2 * e.bumperHalf, 0.16f, 0.14f));
  // The grille leaves 5 cm free beside each lamp: the hatchback's lamps are centred at 0.58 and
  // 0.38 wide, which gives 1.16 - 0.38 - 0.1 = 0.68. The floor of 0.2 keeps the width positive
  // when lamps sit close together.
  kit.Box(kTrimSlot, Vector3(0, e.lampY - 0.02f, e.front + 0.005f),
          Vector3(std::max(0.2f, 2 * e.lampX - e.lampSize.x - 0.1f), 0.16f, 0.03f));
  kit.Bar(kMetalSlot, Vector3(0.45f * e.bumperHalf, e.bumperY - 0.1f, e.rear + 0.05f),
          Vector3(0.45f * e.bumperHalf, e.bumperY - 0.1f, e.rear - 0.12f), 0.045f, 8);
}

void SideSkirts(MeshKit& kit, const BodyFrame& f, float x, float y) {
  // The skirt stops 10 cm short of each tyre, so the coupe's runs from z -0.96 to 0.96. The
  // wheelbase must exceed twice the wheel radius plus 0.2, or the length turns negative.
  const float z0 = f.rearAxleZ + f.wheelRadius + 0.1f, z1 = f.frontAxleZ - f.wheelRadius - 0.1f;
  Pair(kit, kTrimSlot, x, Vector3(0, y, 0.5f * (z0 + z1)), Vector3(0.06f, 0.1f, z1 - z0));
}

// These helpers read the edges of the collision boxes, so a change to a box in the car table
// reshapes the drawn car too.
float Top(const BodyFrame& f) { return f.bodyCentre.y + 0.5f * f.bodySize.y; }
float Bottom(const BodyFrame& f) { return f.bodyCentre.y - 0.5f * f.bodySize.y; }
float HalfW(const BodyFrame& f) { return 0.5f * f.bodySize.x; }
float Front(const BodyFrame& f) { return f.bodyCentre.z + 0.5f * f.bodySize.z; }
float Rear(const BodyFrame& f) { return f.bodyCentre.z - 0.5f * f.bodySize.z; }
float CabTop(const BodyFrame& f) { return f.cabinCentre.y + 0.5f * f.cabinSize.y; }
float CabFront(const BodyFrame& f) { return f.cabinCentre.z + 0.5f * f.cabinSize.z; }
float CabRear(const BodyFrame& f) { return f.cabinCentre.z - 0.5f * f.cabinSize.z; }
// Radius of a wheel arch, with 6 cm of air around the tyre. It overloads the function that draws
// the arch and is told apart by its argument.
float Arch(const BodyFrame& f) { return f.wheelRadius + 0.06f; }

// Each body calls this before it adds its first shape. The van passes its roof as the top rather
// than its belt, because its painted box reaches that high.
void UvFrame(MeshKit& kit, const BodyFrame& f, float bottom, float top) {
  kit.SetUvFrame(Vector3(-HalfW(f), bottom, Rear(f)), Vector3(HalfW(f), top, Front(f)));
}

// ---- the eight bodies -----------------------------------------------------------------------

void Hatchback(MeshKit& kit, const BodyFrame& f) {
  // The shell is 2 cm narrower on each side than the collision box and its belt 5 cm below the
  // box's top: hw is 0.88 and belt 1.00.
  const float hw = HalfW(f) - 0.02f, belt = Top(f) - 0.05f;
  const Shell s{Rear(f) + 0.05f, Front(f), Bottom(f) + 0.03f, belt - 0.05f, belt - 0.28f, belt,
                CabFront(f) + 0.1f, Rear(f) + 0.15f, Arch(f)};
  UvFrame(kit, f, s.sill, belt);
  kit.Prism(kPaintSlot, ShellOutline(s, f), hw);
  const Greenhouse g{belt, CabTop(f) - 0.05f, Vector2(s.rear + 0.1f, CabFront(f) + 0.05f),
                     Vector2(s.rear + 0.3f, CabFront(f) - 0.95f), hw - 0.05f, hw - 0.17f};
  AddGreenhouse(kit, g);
  AddMiddlePillar(kit, g, -0.55f);
  // A lip over the hatch.
  kit.Frustum(kPaintSlot, g.y1, g.y1 + 0.05f, Vector2(g.topZ.x - 0.12f, g.topZ.x + 0.12f),
              Vector2(g.topZ.x - 0.16f, g.topZ.x + 0.08f), g.halfTop, g.halfTop);
  Mirrors(kit, hw + 0.08f, belt + 0.08f, CabFront(f) - 0.1f);
  AddEnds(kit, {s.front, s.rear, s.nose - 0.1f, hw - 0.3f, Vector3(0.38f, 0.13f, 0.08f),
                belt - 0.15f, hw - 0.15f, Vector3(0.26f, 0.16f, 0.06f), s.sill + 0.1f, hw,
                kTrimSlot});
}

void Pickup(MeshKit& kit, const BodyFrame& f) {
  const float hw = HalfW(f) - 0.02f, belt = Top(f) + 0.02f, bed = belt - 0.3f;
  // Divides cab from bed. The outline's cut and the greenhouse's rear edge both use it, so they
  // stay joined.
  const float cabBack = CabRear(f) - 0.02f;
  Shell s{Rear(f) + 0.05f, Front(f), Bottom(f) + 0.02f, belt, belt - 0.14f, belt,
          CabFront(f) + 0.55f, cabBack, Arch(f)};
  UvFrame(kit, f, s.sill, belt);
  // The shell with the bed cut out of its top behind the cab.
  std::vector<Vector2> o = ShellOutline(s, f);
  // Replace the deck and tail corner with the bed well: cab back, bed floor, tailgate.
  o.erase(o.end() - 4, o.end());
  // Runs rearwards from the cab: down to the bed floor, along it, up the inside of the 10 cm thick
  // tailgate and down the rear face, ending at the same 0.14 above the sill that ShellOutline
  // uses.
  o.emplace_back(cabBack, belt);
  o.emplace_back(cabBack, bed);
  o.emplace_back(s.rear + 0.1f, bed);
  o.emplace_back(s.rear + 0.1f, belt);
  o.emplace_back(s.rear, belt - 0.04f);
  o.emplace_back(s.rear, s.sill + 0.14f);
  kit.Prism(kPaintSlot, o, hw);
  // Bed sides, flush with the body's flanks.
  Pair(kit, kPaintSlot, hw - 0.05f, Vector3(0, 0.5f * (bed + belt), 0.5f * (cabBack + s.rear)),
       Vector3(0.1f, belt - bed, cabBack - s.rear - 0.02f));
  const Greenhouse g{belt, CabTop(f) - 0.04f, Vector2(cabBack + 0.02f, CabFront(f) - 0.05f),
                     Vector2(cabBack + 0.08f, CabFront(f) - 0.7f), hw - 0.04f, hw - 0.12f};
  AddGreenhouse(kit, g);
  // Roof light bar.
  kit.Box(kTrimSlot, Vector3(0, g.y1 + 0.11f, g.topZ.y - 0.15f), Vector3(1.2f, 0.08f, 0.1f));
  for (float x : {-0.45f, -0.15f, 0.15f, 0.45f})
    kit.Box(kLampSlot, Vector3(x, g.y1 + 0.11f, g.topZ.y - 0.09f), Vector3(0.2f, 0.07f, 0.04f));
  Mirrors(kit, hw + 0.1f, belt + 0.12f, CabFront(f) - 0.2f);
  // A chrome grille over the blunt nose.
  kit.Box(kMetalSlot, Vector3(0, s.nose - 0.25f, s.front + 0.01f), Vector3(1.0f, 0.28f, 0.04f));
  AddEnds(kit, {s.front, s.rear, s.nose - 0.2f, hw - 0.25f, Vector3(0.3f, 0.18f, 0.06f),
                belt - 0.2f, hw - 0.06f, Vector3(0.1f, 0.3f, 0.06f), s.sill + 0.12f, hw + 0.02f,
                kMetalSlot});
}

void Coupe(MeshKit& kit, const BodyFrame& f) {
  const float hw = HalfW(f) - 0.01f, belt = Top(f);
  // The nose is measured from the box's bottom instead of the belt: 0.50 against a belt of 0.85,
  // so the hood falls away in a wedge. That leaves 0.26 over the sill.
  const Shell s{Rear(f), Front(f) + 0.05f, Bottom(f) - 0.01f, belt - 0.02f, Bottom(f) + 0.25f,
                belt, CabFront(f) + 0.2f, Rear(f) + 0.5f, Arch(f) - 0.01f};
  UvFrame(kit, f, s.sill, belt);
  kit.Prism(kPaintSlot, ShellOutline(s, f), hw);
  // Fastback: the roof runs down to the tail.
  const Greenhouse g{belt, CabTop(f) - 0.05f, Vector2(s.rear + 0.45f, CabFront(f) + 0.25f),
                     Vector2(CabRear(f) + 0.25f, CabFront(f) - 0.7f), hw - 0.08f, hw - 0.25f};
  AddGreenhouse(kit, g);
  Wing(kit, s.tail, 0.22f, Vector2(s.rear + 0.02f, s.rear + 0.35f), hw - 0.05f, kPaintSlot);
  SideSkirts(kit, f, hw + 0.02f, s.sill + 0.06f);
  kit.Box(kTrimSlot, Vector3(0, s.sill + 0.03f, s.front + 0.06f), Vector3(2 * hw - 0.1f, 0.04f, 0.25f));
  Mirrors(kit, hw + 0.07f, belt + 0.07f, CabFront(f) - 0.05f);
  AddEnds(kit, {s.front - 0.06f, s.rear, s.nose - 0.05f, hw - 0.35f, Vector3(0.42f, 0.07f, 0.22f),
                belt - 0.1f, 0.45f, Vector3(0.7f, 0.07f, 0.05f), s.sill + 0.08f, hw - 0.02f,
                kTrimSlot});
}

void Muscle(MeshKit& kit, const BodyFrame& f) {
  const float hw = HalfW(f), belt = Top(f);
  // Hood and deck stay close to belt height almost to the ends, which gives the boxy profile. The
  // scoop and side pipes below use fixed z values and do not move when the body's length changes.
  const Shell s{Rear(f), Front(f), Bottom(f), belt - 0.04f, belt - 0.08f, belt, Front(f) - 0.25f,
                Rear(f) + 0.15f, Arch(f)};
  UvFrame(kit, f, s.sill, belt);
  kit.Prism(kPaintSlot, ShellOutline(s, f), hw);
  const Greenhouse g{belt, CabTop(f) - 0.03f, Vector2(CabRear(f) - 0.1f, CabFront(f) + 0.15f),
                     Vector2(CabRear(f) + 0.25f, CabFront(f) - 0.6f), hw - 0.05f, hw - 0.15f};
  AddGreenhouse(kit, g);
  // A hood scoop with its dark mouth, and a ducktail.
  kit.Frustum(kPaintSlot, belt - 0.01f, belt + 0.12f, Vector2(0.9f, 1.7f), Vector2(1.0f, 1.5f),
              0.36f, 0.3f);
  kit.Box(kTrimSlot, Vector3(0, belt + 0.06f, 1.5f + 0.005f), Vector3(0.5f, 0.08f, 0.02f));
  kit.Frustum(kPaintSlot, belt - 0.02f, belt + 0.06f, Vector2(s.rear + 0.02f, s.rear + 0.35f),
              Vector2(s.rear, s.rear + 0.15f), hw - 0.04f, hw - 0.06f);
  Mirrors(kit, hw + 0.08f, belt + 0.08f, CabFront(f) - 0.05f);
  // Quad round lamps in a dark grille, wide tail lamps, chrome bumpers, side pipes.
  kit.Box(kTrimSlot, Vector3(0, s.nose - 0.2f, s.front + 0.005f), Vector3(2 * hw - 0.2f, 0.26f, 0.03f));
  for (float x : {-0.75f, -0.5f, 0.5f, 0.75f})
    kit.Box(kLampSlot, Vector3(x, s.nose - 0.2f, s.front + 0.02f), Vector3(0.18f, 0.18f, 0.04f));
  // The four lamps above replace the usual pair, so AddEnds is given 1 cm cubes at the middle
  // line, which sit within its grille. That grille falls back to its smallest width of 0.2.
  AddEnds(kit, {s.front, s.rear, s.nose - 0.2f, 0.0f, Vector3(0.01f, 0.01f, 0.01f), belt - 0.16f,
                0.5f, Vector3(0.62f, 0.1f, 0.05f), s.sill + 0.1f, hw + 0.02f, kMetalSlot});
  for (float x : {-hw - 0.05f, hw + 0.05f})
    kit.Bar(kMetalSlot, Vector3(x, s.sill + 0.05f, -0.6f), Vector3(x, s.sill + 0.05f, 0.7f), 0.05f);
}

void Buggy(MeshKit& kit, const BodyFrame& f) {
  // The tub's side is 0.3 m inside the wheel centres, 0.60 for a half track of 0.90. The wheels
  // are outside the body, so the outline below gets an arch radius of 0.
  const float tub = f.halfTrack - 0.3f, top = Top(f);
  const Shell s{Rear(f) + 0.1f, Front(f) - 0.05f, Bottom(f) - 0.05f, top - 0.05f, top - 0.2f, top,
                Front(f) - 0.5f, Rear(f) + 0.4f, 0};
  UvFrame(kit, f, s.sill, top);
  kit.Prism(kPaintSlot, ShellOutline(s, f), tub);
  // The roll cage over the seats.
  const float cageTop = CabTop(f) + 0.05f, zb = CabRear(f), zf = CabFront(f) - 0.1f;
  const float xb = tub - 0.05f, xt = tub - 0.15f;
  // On each side: rear post, front post, top rail and a stay running forwards over the hood. The
  // bars share end points, so moving a corner means changing every bar that meets there.
  for (float side : {-1.0f, 1.0f}) {
    kit.Bar(kTrimSlot, Vector3(side * xb, top, zb), Vector3(side * xt, cageTop, zb + 0.15f), 0.05f);
    kit.Bar(kTrimSlot, Vector3(side * xb, top, zf + 0.5f), Vector3(side * xt, cageTop, zf),
            0.05f);
    kit.Bar(kTrimSlot, Vector3(side * xt, cageTop, zb + 0.15f), Vector3(side * xt, cageTop, zf),
            0.05f);
    kit.Bar(kTrimSlot, Vector3(side * xb, top, zf + 0.5f), Vector3(side * (xb - 0.1f), top - 0.1f, s.front - 0.1f), 0.04f);
  }
  kit.Bar(kTrimSlot, Vector3(-xt, cageTop, zb + 0.15f), Vector3(xt, cageTop, zb + 0.15f), 0.05f);
  kit.Bar(kTrimSlot, Vector3(-xt, cageTop, zf), Vector3(xt, cageTop, zf), 0.05f);
  kit.Bar(kTrimSlot, Vector3(-xt, cageTop, zb + 0.15f), Vector3(xt, cageTop, zf), 0.04f);
  // Seats, the engine behind them and its pipes.
  Pair(kit, kTrimSlot, 0.3f, Vector3(0, top + 0.2f, zb + 0.35f), Vector3(0.4f, 0.4f, 0.12f));
  kit.Box(kMetalSlot, Vector3(0, top + 0.1f, s.rear + 0.35f), Vector3(0.8f, 0.35f, 0.45f));
  for (float x : {-0.22f, 0.22f})
    kit.Bar(kMetalSlot, Vector3(x, top + 0.05f, s.rear + 0.1f), Vector3(x, top + 0.35f, s.rear - 0.1f), 0.05f);
  // Mudguards over the big wheels.
  for (float z : {f.frontAxleZ, f.rearAxleZ}) {
    // 6 cm above the tyre at its built height: 0.57 + 0.45 + 0.06 = 1.08. The guard is part of the
    // body mesh and does not follow the wheel.
    const float y = f.wheelY + f.wheelRadius + 0.06f;
    for (float side : {-1.0f, 1.0f}) {
      kit.Frustum(kPaintSlot, y, y + 0.05f, Vector2(z - 0.5f, z + 0.5f), Vector2(z - 0.42f, z + 0.42f),
                  0.22f, 0.22f, side * f.halfTrack);
      // Its stay from the tub.
      kit.Bar(kTrimSlot, Vector3(side * (tub - 0.02f), top - 0.15f, z), Vector3(side * (f.halfTrack - 0.1f), y, z),
              0.035f, 6);
    }
  }
  // Lamps on the cage's front bar.
  Pair(kit, kLampSlot, 0.3f, Vector3(0, cageTop + 0.08f, zf + 0.03f), Vector3(0.16f, 0.14f, 0.06f));
  Pair(kit, kTailLampSlot, tub - 0.15f, Vector3(0, top - 0.12f, s.rear - 0.01f),
       Vector3(0.14f, 0.1f, 0.04f));
  kit.Box(kTrimSlot, Vector3(0, s.sill + 0.12f, s.front + 0.05f), Vector3(2 * tub, 0.12f, 0.12f));
}

void Van(MeshKit& kit, const BodyFrame& f) {
  const float hw = HalfW(f) - 0.02f, belt = Top(f), roof = CabTop(f);
  const Shell s{Rear(f), Front(f), Bottom(f), belt, belt - 0.3f, belt, CabFront(f) + 0.2f,
                Rear(f) + 0.05f, Arch(f)};
  UvFrame(kit, f, s.sill, roof);
  kit.Prism(kPaintSlot, ShellOutline(s, f), hw);
  // The tall box, its sloped front glazed, with front side windows and two rear windows.
  const Vector2 bz(s.rear + 0.02f, CabFront(f) + 0.15f), tz(s.rear + 0.06f, CabFront(f) - 0.6f);
  // Paint covers the whole box first, and the windows are thin panes laid over it. The front edge
  // runs from z 1.80 at the belt to 1.05 at the roof.
  kit.Frustum(kPaintSlot, belt, roof, bz, tz, hw, hw - 0.04f);
  // Distance of the panes from the paint; in one plane the two would flicker.
  const float lift = 0.01f;
  // The z of the sloped front at height y, in a straight line from belt to roof: at y 1.45 it is
  // 1.80 - 0.75 * 0.1 / 0.8, about 1.71. The roof must be above the belt, since their difference
  // is the divisor.
  auto frontZ = [&](float y) { return bz.y + (tz.y - bz.y) * (y - belt) / (roof - belt); };
  const Vector3 inside(0, 0.5f * (belt + roof), 0);
  const float wy0 = belt + 0.1f, wy1 = roof - 0.1f;
  // Outward normal of the sloped front. The slope runs along (0, roof - belt, tz.y - bz.y);
  // swapping its two parts and turning one sign gives a vector at right angles to it, pointing up
  // and forwards.
  const Vector3 n = glm::normalize(Vector3(0, bz.y - tz.y, roof - belt));
  kit.Face(kGlassSlot,
           {Vector3(-hw + 0.1f, wy0, frontZ(wy0)) + n * lift, Vector3(hw - 0.1f, wy0, frontZ(wy0)) + n * lift,
            Vector3(hw - 0.14f, wy1, frontZ(wy1)) + n * lift, Vector3(-hw + 0.14f, wy1, frontZ(wy1)) + n * lift},
           inside);
  for (float side : {-1.0f, 1.0f}) {
    auto x = [&](float y) { return side * (hw - 0.04f * (y - belt) / (roof - belt) + lift); };
    // Rear edge of the front side window, with the door's seam just behind it. The pane is 0.9 m
    // long at the bottom and about 0.34 m at the top, as its front edge follows the slope.
    const float zr = frontZ(wy0) - 1.0f;
    kit.Face(kGlassSlot,
             {Vector3(x(wy0), wy0, zr), Vector3(x(wy0), wy0, frontZ(wy0) - 0.1f),
              Vector3(x(wy1), wy1, frontZ(wy1) - 0.1f), Vector3(x(wy1), wy1, zr)},
             inside);
    kit.Face(kGlassSlot,
             {Vector3(side * 0.1f, wy0 + 0.15f, bz.x - lift), Vector3(side * (hw - 0.15f), wy0 + 0.15f, bz.x - lift),
              Vector3(side * (hw - 0.15f), wy1, tz.x - lift), Vector3(side * 0.1f, wy1, tz.x - lift)},
             inside);
    // The sliding door's seam.
    kit.Box(kTrimSlot, Vector3(side * (hw + 0.005f), 0.5f * (s.sill + roof), zr - 0.05f),
            Vector3(0.02f, roof - s.sill - 0.3f, 0.03f));
  }
  // Roof rails.
  for (float x : {-hw + 0.15f, hw - 0.15f})
    kit.Bar(kMetalSlot, Vector3(x, roof + 0.06f, s.rear + 0.3f), Vector3(x, roof + 0.06f, tz.y - 0.2f), 0.03f);
  Mirrors(kit, hw + 0.1f, belt + 0.15f, frontZ(belt) - 0.15f);
  AddEnds(kit, {s.front, s.rear, s.nose - 0.12f, hw - 0.3f, Vector3(0.36f, 0.16f, 0.06f),
                belt - 0.25f, hw - 0.06f, Vector3(0.1f, 0.38f, 0.06f), s.sill + 0.1f, hw + 0.01f,
                kTrimSlot});
}

void Rally(MeshKit& kit, const BodyFrame& f) {
  const float hw = HalfW(f) - 0.02f, belt = Top(f) - 0.02f;
  const Shell s{Rear(f) + 0.05f, Front(f), Bottom(f), belt - 0.06f, belt - 0.3f, belt,
                CabFront(f) + 0.2f, Rear(f) + 0.2f, Arch(f)};
  UvFrame(kit, f, s.sill, belt);
  kit.Prism(kPaintSlot, ShellOutline(s, f), hw);
  const Greenhouse g{belt, CabTop(f) - 0.03f, Vector2(s.rear + 0.15f, CabFront(f) + 0.12f),
                     Vector2(s.rear + 0.45f, CabFront(f) - 0.8f), hw - 0.05f, hw - 0.18f};
  AddGreenhouse(kit, g);
  AddMiddlePillar(kit, g, -0.45f);
  // Roof scoop, a tall wing off the hatch, flared arches and mud flaps.
  kit.Frustum(kPaintSlot, g.y1 + 0.04f, g.y1 + 0.14f, Vector2(-0.45f, 0.05f), Vector2(-0.4f, -0.05f),
              0.16f, 0.13f);
  Wing(kit, g.y1 + 0.02f, 0.12f, Vector2(g.topZ.x - 0.35f, g.topZ.x + 0.05f), hw - 0.02f, kPaintSlot);
  for (float z : {f.frontAxleZ, f.rearAxleZ}) {
    // A flare is centred at the height of the tyre's top and reaches 5 cm past the arch at each
    // end. It starts 1 cm inside the flank, so no gap shows.
    Pair(kit, kPaintSlot, hw + 0.04f, Vector3(0, f.wheelY + Arch(f) - 0.06f, z),
         Vector3(0.1f, 0.1f, 2 * Arch(f) + 0.1f));
    Pair(kit, kTrimSlot, f.halfTrack, Vector3(0, s.sill + 0.05f, z - Arch(f) - 0.04f),
         Vector3(0.3f, 0.3f, 0.02f));
  }
  // A pod of four lamps on the bumper.
  for (float x : {-0.6f, -0.22f, 0.22f, 0.6f})
    kit.Box(kLampSlot, Vector3(x, s.sill + 0.3f, s.front + 0.07f), Vector3(0.2f, 0.2f, 0.06f));
  Mirrors(kit, hw + 0.08f, belt + 0.08f, CabFront(f) - 0.1f);
  kit.Bar(kMetalSlot, Vector3(0.3f, g.y1 + 0.05f, -0.8f), Vector3(0.3f, g.y1 + 0.38f, -0.9f), 0.012f, 4);
  AddEnds(kit, {s.front, s.rear, s.nose - 0.08f, hw - 0.32f, Vector3(0.34f, 0.12f, 0.08f),
                belt - 0.18f, hw - 0.15f, Vector3(0.24f, 0.14f, 0.06f), s.sill + 0.1f, hw,
                kTrimSlot});
}

void Roadster(MeshKit& kit, const BodyFrame& f) {
  const float hw = HalfW(f) - 0.01f, belt = Top(f);
  const Shell s{Rear(f), Front(f), Bottom(f) - 0.01f, belt - 0.04f, Bottom(f) + 0.26f, belt,
                0.55f, Rear(f) + 0.35f, Arch(f) - 0.02f};
  UvFrame(kit, f, s.sill, belt);
  kit.Prism(kPaintSlot, ShellOutline(s, f), hw);
  // Open cockpit: the dark tub, two seats with fairings behind them, a raked windscreen.
  const float zc0 = CabRear(f) - 0.05f, zc1 = CabFront(f) + 0.15f;
  // The shell has no hole here. A dark plate whose top is 1.5 cm above the belt covers the middle
  // and reads as the open cockpit.
  kit.Box(kTrimSlot, Vector3(0, belt + 0.005f, 0.5f * (zc0 + zc1)), Vector3(2 * hw - 0.35f, 0.02f, zc1 - zc0));
  for (float x : {-0.33f, 0.33f}) {
    kit.Frustum(kTrimSlot, belt, belt + 0.32f, Vector2(zc0 + 0.1f, zc0 + 0.3f), Vector2(zc0 + 0.08f, zc0 + 0.2f),
                0.2f, 0.18f, x);
    kit.Frustum(kPaintSlot, belt - 0.01f, belt + 0.2f, Vector2(zc0 - 0.6f, zc0 + 0.08f),
                Vector2(zc0 - 0.1f, zc0 + 0.06f), 0.2f, 0.12f, x);
  }
  const float ws = zc1 + 0.02f;
  kit.Frustum(kGlassSlot, belt, belt + 0.33f, Vector2(ws, ws + 0.05f), Vector2(ws - 0.28f, ws - 0.24f),
              hw - 0.15f, hw - 0.22f);
  // The posts stand 1 cm outside the glass and lean back with it. The bar after the loop joins
  // their tops, so its end points must repeat theirs.
  for (float side : {-1.0f, 1.0f})
    kit.Bar(kMetalSlot, Vector3(side * (hw - 0.14f), belt, ws + 0.03f),
            Vector3(side * (hw - 0.21f), belt + 0.34f, ws - 0.26f), 0.02f, 6);
  kit.Bar(kMetalSlot, Vector3(-(hw - 0.21f), belt + 0.34f, ws - 0.26f),
          Vector3(hw - 0.21f, belt + 0.34f, ws - 0.26f), 0.02f, 6);
  Mirrors(kit, hw + 0.07f, belt + 0.06f, ws - 0.05f);
  SideSkirts(kit, f, hw + 0.01f, s.sill + 0.05f);
  AddEnds(kit, {s.front, s.rear, s.nose - 0.05f, hw - 0.32f, Vector3(0.32f, 0.08f, 0.2f),
                belt - 0.12f, hw - 0.3f, Vector3(0.2f, 0.12f, 0.05f), s.sill + 0.08f, hw - 0.03f,
                kMetalSlot});
}

// ---- materials ------------------------------------------------------------------------------

engine::MaterialPtr Lit(const char* name, const Color& c, float gloss) {
  auto m = engine::Material::New("Tervane/Lit");
  m->name = name;
  m->SetColor(c);
  m->SetFloat("_Glossiness", gloss);
  return m;
}

// Adds emission to a Lit material: the keyword turns it on and glow sets its colour, so the lamp
// looks bright in shade too.
engine::MaterialPtr Lamp(const char* name, const Color& c, const Color& glow) {
  auto m = Lit(name, c, 0.8f);
  m->EnableKeyword("_EMISSION");
  m->SetColor("_EmissionColor", glow);
  return m;
}

// The list is indexed by slot, so it lines up with the mesh whatever order it is filled in. Every
// slot needs an entry here. Materials are made anew on each call, so two builds do not share a
// paint.
std::vector<engine::MaterialPtr> BodyMaterials(const Color& paint) {
  auto body = engine::Material::New("Tervane/DecalPaint");
  body->name = "Car Paint";
  body->SetColor("_MainColor", paint);
  std::vector<engine::MaterialPtr> m(kSlotCount);
  m[kPaintSlot] = body;
  m[kGlassSlot] = Lit("Car Glass", Color(0.07f, 0.09f, 0.13f), 0.9f);
  m[kTrimSlot] = Lit("Car Trim", Color(0.11f, 0.11f, 0.12f), 0.2f);
  m[kLampSlot] = Lamp("Car Lamp", Color(1, 1, 0.92f), Color(0.85f, 0.85f, 0.7f));
  m[kTailLampSlot] = Lamp("Car Tail Lamp", Color(0.8f, 0.05f, 0.04f), Color(0.6f, 0.03f, 0.02f));
  m[kMetalSlot] = Lit("Car Chrome", Color(0.72f, 0.74f, 0.78f), 0.85f);
  return m;
}

}  // namespace

void BuildLockMarker(engine::Transform* marker) {
  // Slots of the padlock alone, separate from the car's. The kit's count of 3 and the order of the
  // material list below must follow them.
  enum { kGold, kSteel, kHole };
  MeshKit kit(3);
  kit.Box(kGold, Vector3(0, 0, 0), Vector3(0.5f, 0.4f, 0.16f));
  const float y = 0.2f, r = 0.15f;
  Vector3 last(-r, y - 0.02f, 0);
  // Nine points over a half circle from left to right, centred at y 0.28 with its top at 0.43. The
  // first pass draws the straight left leg, since last still holds its foot inside the lock's
  // body; the right leg follows after the loop.
  for (int i = 0; i <= 8; ++i) {
    const float a = kPi * static_cast<float>(i) / 8;
    const Vector3 p(-r * std::cos(a), y + 0.08f + r * std::sin(a), 0);
    kit.Bar(kSteel, last, p, 0.035f, 6);
    last = p;
  }
  kit.Bar(kSteel, last, Vector3(r, y - 0.02f, 0), 0.035f, 6);
  // The lock's faces are at z 0.08 and -0.08, so these 1 cm thick plates stand 6 mm proud of both.
  for (float z : {-0.081f, 0.081f}) {
    kit.Box(kHole, Vector3(0, 0.03f, z), Vector3(0.07f, 0.07f, 0.01f));
    kit.Box(kHole, Vector3(0, -0.05f, z), Vector3(0.03f, 0.1f, 0.01f));
  }
  engine::GameObject* go = marker->gameObject();
  // Big enough to read over a car across the start platform.
  marker->SetLocalScale(Vector3(1.6f));
  go->AddComponent<engine::MeshFilter>()->SetSharedMesh(kit.Finish("Padlock"));
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterials({Lamp("Padlock", Color(0.95f, 0.75f, 0.15f), Color(0.3f, 0.22f, 0.02f)),
                                Lit("Padlock Shackle", Color(0.75f, 0.77f, 0.8f), 0.8f),
                                Lit("Padlock Keyhole", Color(0.1f, 0.08f, 0.05f), 0.2f)});
  // A marker floats over the car; it throws no shadow onto it.
  renderer->shadowCastingMode = engine::ShadowCastingMode::Off;
}

// Puts the mesh and renderer on the body object itself, so call it once per object. The returned
// renderer carries the paint at kPaintSlot.
engine::MeshRenderer* BuildCarBody(BodyStyle style, const BodyFrame& frame, const Color& paint,
                                   engine::Transform* body) {
  MeshKit kit(kSlotCount);
  // Each style needs a case; without one the mesh would be finished with no shapes in it.
  switch (style) {
    case BodyStyle::Hatchback: Hatchback(kit, frame); break;
    case BodyStyle::Pickup: Pickup(kit, frame); break;
    case BodyStyle::Coupe: Coupe(kit, frame); break;
    case BodyStyle::Muscle: Muscle(kit, frame); break;
    case BodyStyle::Buggy: Buggy(kit, frame); break;
    case BodyStyle::Van: Van(kit, frame); break;
    case BodyStyle::Rally: Rally(kit, frame); break;
    case BodyStyle::Roadster: Roadster(kit, frame); break;
  }
  engine::GameObject* go = body->gameObject();
  go->AddComponent<engine::MeshFilter>()->SetSharedMesh(kit.Finish("Car Body"));
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterials(BodyMaterials(paint));
  return renderer;
}

}  // namespace tervane::content
