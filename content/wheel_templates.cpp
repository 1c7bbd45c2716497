/*
 * Models the wheels in code from one table of styles. BuildWheelVisual picks a row, makes the rim,
 * brake disc and tire meshes from it with MeshKit, gives them their materials and hangs the disc
 * and tire under the rim; RegisterWheelTemplates offers the same build under each row's id. The
 * three meshes share one frame, with the axle along X through the origin, and the Lathe profiles
 * are lists of {x, radius} points. A change to one part's depth or radius therefore has to be
 * checked against the other two.
 */
#include "content/wheel_templates.h"

#include <cmath>

#include "content/cars/mesh_kit.h"
#include "platform/assets/resources.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "vehicles/wheel_visual.h"

namespace tervane::content {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Every wheel is modelled at this radius with its face towards -X (a left wheel); the builder
// sizes it to each car and turns the right-hand ones.
constexpr float kModelRadius = 0.34f;
constexpr float kRimRadius = 0.235f;
constexpr float kHubRadius = 0.055f;
constexpr float kPi = 3.14159265f;
// Round enough to read as round at play distance, within the look's triangle budget per car.
constexpr int kSegments = 14;
constexpr int kTireSegments = 18;
constexpr int kSmallSegments = 8;

enum class Face { Spokes, TwinSpokes, Dish };

struct WheelStyle {
  const char* id;
  float width;
  Face face;
  // For a Dish face this is the number of holes, and spokeWidth is their size.
  int spokes;
  float spokeWidth;
  Color rim;
  Color accent;  // hub cap, holes, beadlock ring
  bool knobbly;  // an off-road tread
  float dishDepth;  // how far the face sits in from the outer lip
};

// Row 0 doubles as the fallback for an unknown id, and WheelTemplateNames returns the ids in this
// order.
const WheelStyle kWheelStyles[] = {
    {"Wheel_01", 0.24f, Face::Spokes, 5, 0.04f, {0.74f, 0.75f, 0.78f}, {0.2f, 0.2f, 0.22f}, false, 0.05f},
    {"Wheel_05", 0.26f, Face::Dish, 8, 0.035f, {0.09f, 0.09f, 0.1f}, {0.85f, 0.86f, 0.88f}, false, 0.06f},
    {"Wheel_09", 0.30f, Face::Spokes, 6, 0.07f, {0.2f, 0.2f, 0.21f}, {0.85f, 0.2f, 0.1f}, true, 0.08f},
    {"Wheel_12", 0.24f, Face::Spokes, 10, 0.018f, {0.86f, 0.66f, 0.22f}, {0.12f, 0.12f, 0.12f}, false, 0.04f},
    {"Wheel_17", 0.28f, Face::Spokes, 6, 0.045f, {0.93f, 0.93f, 0.9f}, {0.15f, 0.15f, 0.16f}, false, 0.05f},
    {"Wheel_18", 0.32f, Face::TwinSpokes, 5, 0.025f, {0.86f, 0.87f, 0.9f}, {0.1f, 0.1f, 0.11f}, false, 0.11f},
};

const WheelStyle* FindStyle(const std::string& id) {
  for (const WheelStyle& s : kWheelStyles)
    if (id == s.id) return &s;
  return nullptr;
}

engine::MaterialPtr Lit(const std::string& name, const Color& c, float gloss) {
  auto m = engine::Material::New("Tervane/Lit");
  m->name = name;
  m->SetColor(c);
  m->SetFloat("_Glossiness", gloss);
  return m;
}

// A point on the wheel's face plane at x, radius r, angle a.
Vector3 OnFace(float x, float r, float a) { return Vector3(x, r * std::cos(a), r * std::sin(a)); }

// Slot 0 the rim's colour, slot 1 the accent.
engine::MeshPtr RimMesh(const WheelStyle& s) {
  MeshKit kit(2);
  const float half = 0.5f * s.width;
  // The face plane lies dishDepth inwards from the outer edge: Wheel_18 gets -0.16 + 0.11 = -0.05,
  // Wheel_01 gets -0.12 + 0.05 = -0.07.
  const float face = -half + s.dishDepth;
  // The barrel and the outer lip.
  kit.Lathe(0, {{-half, kRimRadius - 0.03f}, {-half, kRimRadius + 0.012f}, {half - 0.02f, kRimRadius + 0.005f},
                {half - 0.02f, kRimRadius - 0.02f}, {face, kRimRadius - 0.035f}},
            kSegments);
  if (s.face == Face::Dish) {
    kit.Lathe(0, {{face - 0.01f, kHubRadius}, {face - 0.01f, kRimRadius - 0.03f}, {face + 0.02f, kRimRadius - 0.03f},
                  {face + 0.02f, kHubRadius}},
              kSegments);
    for (int i = 0; i < s.spokes; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(s.spokes);
      // The holes are short accent-coloured studs, not openings. The dish's front is at face -
      // 0.01 and a stud starts 5 mm ahead of it, so its colour shows without sharing the dish's
      // plane.
      kit.Bar(1, OnFace(face - 0.015f, 0.15f, a), OnFace(face + 0.005f, 0.15f, a), s.spokeWidth, 6);
    }
  } else {
    const bool twin = s.face == Face::TwinSpokes;
    for (int i = 0; i < s.spokes; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(s.spokes);
      // Angles in radians, added at the outer end only, so twin spokes leave the hub at one point
      // and open into a V. At radius 0.21, 0.12 rad moves a tip about 25 mm sideways. A single
      // spoke reads just the first entry, 0.
      const float spreads[2] = {twin ? -0.12f : 0.0f, 0.12f};
      for (int k = 0; k < (twin ? 2 : 1); ++k)
        kit.Bar(0, OnFace(face - 0.01f, kHubRadius * 0.8f, a),
                OnFace(face, kRimRadius - 0.025f, a + spreads[k]), s.spokeWidth, 4);
    }
  }
  if (s.knobbly)  // the beadlock ring and its bolts
    kit.Lathe(1, {{-half - 0.012f, kRimRadius - 0.01f}, {-half - 0.012f, kRimRadius + 0.02f},
                  {-half + 0.005f, kRimRadius + 0.02f}, {-half + 0.005f, kRimRadius - 0.01f}},
              kSegments);
  // The hub cap.
  kit.Lathe(1, {{face - 0.03f, 0}, {face - 0.03f, kHubRadius}, {face + 0.02f, kHubRadius + 0.01f}, {face + 0.02f, 0}},
            kSmallSegments);
  return kit.Finish("Rim");
}

engine::MeshPtr TireMesh(const WheelStyle& s) {
  MeshKit kit(1);
  // A knobbly tire's carcass is drawn in to 0.315, leaving room under the model radius for the
  // tread blocks, whose centre lines lie at 0.325.
  const float half = 0.5f * s.width, r = kModelRadius - (s.knobbly ? 0.025f : 0);
  kit.Lathe(0, {{-half, kRimRadius}, {-half - 0.01f, r - 0.06f}, {-half + 0.03f, r}, {half - 0.03f, r},
                {half + 0.01f, r - 0.06f}, {half, kRimRadius}},
            kTireSegments);
  if (s.knobbly) {
    constexpr int kBlocks = 14;
    for (int i = 0; i < kBlocks; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / kBlocks;
      // Blocks alternate sides and overlap in the middle: even ones span -0.5 to 0.1 of the width,
      // odd ones -0.1 to 0.5. The block count has to stay even, or the last and first blocks would
      // fall on the same side.
      const float shift = (i % 2 == 0) ? -0.2f : 0.2f;
      const float x0 = (shift - 0.3f) * s.width, x1 = (shift + 0.3f) * s.width;
      kit.Bar(0, OnFace(x0, r + 0.01f, a), OnFace(x1, r + 0.01f, a), 0.03f, 4);
    }
  }
  return kit.Finish("Tire");
}

// Slot 0 the ventilated disc, slot 1 its hat.
engine::MeshPtr DiscMesh(const WheelStyle& s) {
  MeshKit kit(2);
  // The disc sits 5 cm behind the face, clear of the hub cap, which ends at face + 0.02. Its 0.19
  // outer radius also fits inside the barrel, which narrows to 0.2.
  const float x = -0.5f * s.width + s.dishDepth + 0.05f;
  kit.Lathe(0, {{x, 0.09f}, {x, 0.19f}, {x + 0.025f, 0.19f}, {x + 0.025f, 0.09f}}, kSegments);
  kit.Lathe(1, {{x - 0.01f, 0}, {x - 0.01f, 0.09f}, {x + 0.03f, 0.09f}, {x + 0.03f, 0}}, kSmallSegments);
  return kit.Finish("Brake Disc");
}

// The materials are matched to the mesh's slots by position, so their order must follow the slot
// numbers used when the mesh was built.
engine::MeshRenderer* Draw(engine::GameObject* go, engine::MeshPtr mesh,
                           std::vector<engine::MaterialPtr> materials) {
  go->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
  auto* r = go->AddComponent<engine::MeshRenderer>();
  r->SetSharedMaterials(std::move(materials));
  return r;
}

}  // namespace

const std::vector<std::string>& WheelTemplateNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const WheelStyle& s : kWheelStyles) out.emplace_back(s.id);
    return out;
  }();
  return names;
}

engine::Transform* BuildWheelVisual(const std::string& wheelId, engine::Transform* parent) {
  const WheelStyle* style = FindStyle(wheelId);
  // An unknown id still yields a wheel, and the object then carries the fallback's name, not the
  // requested one.
  if (!style) style = &kWheelStyles[0];
  const WheelStyle& s = *style;
  engine::GameObject* rim = parent ? engine::GameObject::Create(s.id, parent)
                                   : engine::GameObject::CreateTemplate(s.id);
  auto* visual = rim->AddComponent<WheelVisual>();
  visual->radius = kModelRadius;
  // This is the rim's width. The tire's sidewalls bulge 1 cm past it on each side, so Wheel_01 is
  // 0.26 across the rubber against 0.24 here.
  visual->width = s.width;
  const std::string id = s.id;
  visual->wheel = Draw(rim, RimMesh(s),
                       {Lit(id + " Rim", s.rim, 0.8f), Lit(id + " Accent", s.accent, 0.6f)});
  // The disc is created before the tire because callers are promised that child order.
  engine::GameObject* disc = engine::GameObject::Create("Brake Disc", rim->transform());
  visual->brake = Draw(disc, DiscMesh(s),
                       {Lit(id + " Disc", Color(0.55f, 0.56f, 0.58f), 0.5f),
                        Lit(id + " Disc Hat", Color(0.25f, 0.25f, 0.27f), 0.3f)});
  engine::GameObject* tire = engine::GameObject::Create("Tire", rim->transform());
  Draw(tire, TireMesh(s), {Lit(id + " Tire", Color(0.07f, 0.07f, 0.075f), 0.1f)});
  return rim->transform();
}

void RegisterWheelTemplates() {
  for (const WheelStyle& s : kWheelStyles) {
    // The lambda keeps its own copy of the id, so it does not depend on this loop variable when
    // the template is built later.
    std::string id = s.id;
    engine::Resources::RegisterTemplate(
        id, [id] { return BuildWheelVisual(id, nullptr)->gameObject(); });
  }
}

}  // namespace tervane::content
