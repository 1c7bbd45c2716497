/*
 * Builds what surrounds a level's road: sky, sun, fog and ambient light, dressed platforms, the
 * start gate, and the ground or sea with its scattered props. Colours come from the level's look,
 * while meshes and plain-coloured materials come from one LevelMaterials passed through the
 * builders, so that repeated pieces share them. BuildLandscape measures the road first, then draws
 * both ground shades and prop places from a single generator seeded with the design's name. An
 * extra draw anywhere therefore shifts everything placed after it.
 */
#include "content/levels/level_scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "content/levels/level_rendering.h"
#include "foundation/util/game_layers.h"
#include "platform/assets/resources.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/physics/collider.h"
#include "platform/render/light.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/renderer.h"
#include "vehicles/dravo_ground_materials.h"

namespace tervane::content {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr const char* kLitShader = "Tervane/Lit";
constexpr const char* kVertexColorShader = "Tervane/VertexColor";
constexpr const char* kSkyShader = "Tervane/Skybox/Gradient";
constexpr float kGroundBelow = 6;
constexpr float kSeaBelow = 9;
constexpr float kLandscapeSize = 1800;
constexpr int kLandscapeCells = 60;
constexpr float kPropClearance = 16;
// The number of attempts, not of props: a spot too close to the road is dropped without a retry.
constexpr int kPropTries = 260;
constexpr float kGateHeight = 6;
constexpr float kGatePillar = 1.2f;

Color Mix(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }

// A small deterministic generator, so a level's props stand in the same places every build.
struct Scatter {
  uint32_t state;
  // Each character is mixed in by xor and multiply, with unsigned arithmetic wrapping at 32 bits.
  // Renaming a design therefore rearranges its landscape.
  explicit Scatter(const std::string& seed) : state(2166136261u) {
    for (char c : seed) state = (state ^ static_cast<uint8_t>(c)) * 16777619u;
  }
  float Next() {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, and the largest, 16777215 / 16777216, stays below 1, so
    // the result lies in [0, 1).
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
};

GameObject* Drawn(const char* name, Transform* parent, engine::MeshPtr mesh,
                  engine::MaterialPtr material, const Vector3& local = Vector3(0),
                  const engine::Quaternion& rotation = engine::Quaternion(1, 0, 0, 0),
                  const Vector3& scale = Vector3(1)) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(local);
  go->transform()->SetLocalRotation(rotation);
  go->transform()->SetLocalScale(scale);
  go->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
  go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
  return go;
}

// The corners start inside out, lo at the largest float and hi at the lowest, so the first sample
// sets both. The samples are kept for ClearOfRoad.
struct CourseBox {
  Vector3 lo{std::numeric_limits<float>::max()};
  Vector3 hi{std::numeric_limits<float>::lowest()};
  std::vector<Vector3> samples;
};

CourseBox Measure(const RoadSpline& spline) {
  CourseBox box;
  for (const RoadFrame& f : spline.Frames(0, spline.length(), 8)) {
    box.lo = engine::Vec3::Min(box.lo, f.position);
    box.hi = engine::Vec3::Max(box.hi, f.position);
    box.samples.push_back(f.position);
  }
  return box;
}

// Measures on the ground plane only, so a spot beneath a raised road is refused too. Squares are
// compared to spare a root: with clearance 16 the limit is 256, so offsets 12 and 10 (244) fail
// while 12 and 11 (265) pass. Distances run to the sampled centre line points, not to the road's
// edge.
bool ClearOfRoad(const CourseBox& box, const Vector3& p, float clearance) {
  for (const Vector3& s : box.samples) {
    const float dx = s.x - p.x, dz = s.z - p.z;
    if (dx * dx + dz * dz < clearance * clearance) return false;
  }
  return true;
}

// A plane whose vertices take two shades in soft patches.
engine::MeshPtr Patchwork(const Color& a, const Color& b, Scatter& rng) {
  engine::MeshPtr mesh =
      engine::MeshBuilder::Plane(engine::Vector2(kLandscapeSize), kLandscapeCells, kLandscapeCells);
  std::vector<Color> colors;
  colors.reserve(mesh->vertexCount());
  // One draw per vertex, so changing the cell count also moves the props that are placed later.
  for (int i = 0; i < mesh->vertexCount(); ++i) colors.push_back(Mix(a, b, rng.Next()));
  mesh->SetColors(std::move(colors));
  return mesh;
}

void Tree(Transform* parent, const Vector3& at, float size, LevelMaterials& m, const Color& leaf,
          Scatter& rng) {
  GameObject* tree = GameObject::Create("Tree", parent);
  tree->transform()->SetLocalPosition(at);
  tree->transform()->SetLocalRotation(engine::Quat::Euler(0, rng.Range(0, 360), 0));
  Drawn("Trunk", tree->transform(), m.trunk, m.Lit(Color(0.45f, 0.3f, 0.18f)), Vector3(0, 1.5f, 0),
        engine::Quaternion(1, 0, 0, 0), Vector3(size));
  // Every crown shares one white material and wears its own green.
  GameObject* crown = Drawn("Crown", tree->transform(), m.crown, m.Lit(Color(1, 1, 1)),
                            Vector3(0, 3.2f * size + 1.2f, 0), engine::Quaternion(1, 0, 0, 0),
                            Vector3(2.2f * size, 2.8f * size, 2.2f * size));
  // Leaf colours can be random blends, so giving each to Lit would add a material per tree and
  // lengthen its search.
  TintProp(crown, leaf);
}

void Rock(Transform* parent, const Vector3& at, float size, LevelMaterials& m, Scatter& rng) {
  Drawn("Rock", parent, m.rock, m.Lit(Color(0.52f, 0.5f, 0.47f)), at,
        engine::Quat::Euler(rng.Range(-15, 15), rng.Range(0, 360), 0),
        Vector3(size * 1.4f, size * 0.8f, size));
}

// A buoy on the sea: a striped post on a float.
void Buoy(Transform* parent, const Vector3& at, LevelMaterials& m, const Color& accent) {
  GameObject* buoy = GameObject::Create("Buoy", parent);
  buoy->transform()->SetLocalPosition(at);
  Drawn("Float", buoy->transform(), m.buoyFloat, m.Lit(accent), Vector3(0, 0.4f, 0));
  Drawn("Post", buoy->transform(), m.buoyPost, m.Lit(Color(0.95f, 0.95f, 0.93f)), Vector3(0, 2, 0));
}

// An island of sand with a few palms, seen out at sea.
void Island(Transform* parent, const Vector3& at, float size, LevelMaterials& m, Scatter& rng) {
  GameObject* island = GameObject::Create("Island", parent);
  island->transform()->SetLocalPosition(at);
  Drawn("Sand", island->transform(), m.dome, m.Lit(Color(0.86f, 0.74f, 0.48f)), Vector3(0),
        engine::Quaternion(1, 0, 0, 0), Vector3(size, size * 0.18f, size * 0.8f));
  // The cast cuts off the fraction, giving one to three palms: a draw of 0.5 becomes 1.5, then 1,
  // so two palms stand.
  const int palms = 1 + static_cast<int>(rng.Range(0, 3));
  for (int i = 0; i < palms; ++i)
    Tree(island->transform(),
         Vector3(rng.Range(-0.4f, 0.4f) * size, size * 0.12f, rng.Range(-0.3f, 0.3f) * size),
         rng.Range(0.8f, 1.2f), m, Color(0.2f, 0.62f, 0.3f), rng);
}

}  // namespace

// Returns null when the table is absent or empty. An index past the end takes the last entry, so
// index 1 in a table of one gives entry 0.
std::shared_ptr<engine::PhysicMaterial> GroundMaterial(size_t index) {
  auto* table = engine::Resources::Load<Dravo_GroundMaterials>(Dravo_GroundMaterials::kAssetName);
  if (!table || table->frictions.empty()) return nullptr;
  return table->frictions[std::min(index, table->frictions.size() - 1)].groundMaterial;
}

// RenderSettings is global, so the atmosphere enabled last decides the look. The fields are copied
// here, and a later change to them shows only after another enable.
void LevelAtmosphere::OnEnable() {
  engine::RenderSettings::fog = true;
  engine::RenderSettings::fogMode = engine::FogMode::Linear;
  engine::RenderSettings::fogColor = fogColor;
  engine::RenderSettings::fogStartDistance = fogStart;
  engine::RenderSettings::fogEndDistance = fogEnd;
  engine::RenderSettings::ambientMode = engine::AmbientMode::Trilight;
  engine::RenderSettings::ambientSkyColor = ambientSky;
  engine::RenderSettings::ambientEquatorColor = ambientEquator;
  engine::RenderSettings::ambientGroundColor = ambientGround;
}

void LevelAtmosphere::Fields(engine::FieldVisitor& v) {
  v("fogColor", fogColor);
  v("fogStart", fogStart);
  v("fogEnd", fogEnd);
  v("ambientSky", ambientSky);
  v("ambientEquator", ambientEquator);
  v("ambientGround", ambientGround);
}

// Each mesh is built once and resized through the transforms of the objects that use it. Changing
// a size here changes every such object, including the start markings, which reuse the box and the
// trunk.
LevelMaterials::LevelMaterials()
    : vertexColor(engine::Material::New(kVertexColorShader)),
      box(engine::MeshBuilder::Box(Vector3(1))),
      trunk(engine::MeshBuilder::Cylinder(0.35f, 3, 6)),
      crown(engine::MeshBuilder::Sphere(1, 7, 4)),
      rock(engine::MeshBuilder::Sphere(1, 5, 3)),
      buoyFloat(engine::MeshBuilder::Cylinder(0.9f, 1.2f, 10)),
      buoyPost(engine::MeshBuilder::Cylinder(0.25f, 2.5f, 8)),
      dome(engine::MeshBuilder::Sphere(1, 10, 5)) {}

// Finds a material by exact colour or makes and remembers a new one. Callers asking for the same
// colour hold the same material, so altering a returned one would recolour all of them.
engine::MaterialPtr LevelMaterials::Lit(const Color& color) {
  for (auto& [c, material] : lit_)
    if (c == color) return material;
  engine::MaterialPtr material = engine::Material::New(kLitShader);
  material->SetColor(color);
  lit_.emplace_back(color, material);
  return material;
}

// Only the barrier follows the level's accent; the other colours keep the palette's defaults.
RoadPalette PaletteOf(const LevelLook& look) {
  RoadPalette p;
  p.barrier = look.accent;
  return p;
}

engine::MaterialPtr BuildSky(const LevelLook& look) {
  engine::MaterialPtr sky = engine::Material::New(kSkyShader);
  sky->SetColor("_TopColor", look.skyTop);
  sky->SetColor("_HorizonColor", look.skyHorizon);
  sky->SetColor("_BottomColor", Mix(look.skyHorizon, look.ground, 0.5f));
  return sky;
}

engine::Light* BuildSun(Transform* root, const LevelLook& look) {
  GameObject* sun = GameObject::Create(kSunName, root);
  // A directional light shines by its rotation alone, so this height does not affect the lighting.
  sun->transform()->SetLocalPosition(Vector3(0, 100, 0));
  sun->transform()->SetLocalRotation(engine::Quat::Euler(look.sunElevation, look.sunHeading, 0));
  auto* light = sun->AddComponent<engine::Light>();
  light->type = engine::LightType::Directional;
  light->color = look.sunColor;
  light->intensity = 1.1f;
  light->shadows = engine::LightShadows::Soft;
  light->shadowStrength = 0.7f;
  return light;
}

void BuildAtmosphere(GameObject* root, const LevelLook& look) {
  auto* a = root->AddComponent<LevelAtmosphere>();
  // Fog takes the horizon's colour so that distant ground fades into the sky without a visible
  // edge.
  a->fogColor = look.skyHorizon;
  a->fogStart = look.fogStart;
  a->fogEnd = look.fogEnd;
  // Each ambient colour is pulled towards white, grey or black. A sky channel of 0.4, for example,
  // becomes 0.4 + 0.25 * 0.6 = 0.55.
  a->ambientSky = Mix(look.skyTop, Color(1, 1, 1), 0.25f);
  a->ambientEquator = Mix(look.skyHorizon, Color(0.5f, 0.5f, 0.5f), 0.4f);
  a->ambientGround = Mix(look.ground, Color(0, 0, 0), 0.4f);
}

void DressPlatform(GameObject* deck, const Vector3& size, LevelMaterials& m, const Color& top,
                   const Color& side, bool chequered) {
  Transform* t = deck->transform();
  Drawn("Base", t, m.box, m.Lit(side), Vector3(0, -size.y / 2 - 0.02f, 0),
        engine::Quaternion(1, 0, 0, 0), Vector3(size.x, size.y, size.z));
  if (!chequered) {
    Drawn("Top", t, m.box, m.Lit(top), Vector3(0, -0.05f, 0), engine::Quaternion(1, 0, 0, 0),
          Vector3(size.x - 0.6f, 0.1f, size.z - 0.6f));
    return;
  }
  // A chequered finish deck: squares of the top colour and white.
  constexpr int kSquares = 8;
  // For a deck 16.6 wide, cx is 2 and the square centres run from -7 to 7, inside the rim.
  const float cx = (size.x - 0.6f) / kSquares, cz = (size.z - 0.6f) / kSquares;
  for (int i = 0; i < kSquares; ++i)
    for (int j = 0; j < kSquares; ++j) {
      const Color c = (i + j) % 2 == 0 ? top : Color(0.95f, 0.95f, 0.93f);
      Drawn("Square", t, m.box, m.Lit(c),
            Vector3(-size.x / 2 + 0.3f + cx * (i + 0.5f), -0.05f,
                    -size.z / 2 + 0.3f + cz * (j + 0.5f)),
            engine::Quaternion(1, 0, 0, 0), Vector3(cx, 0.1f, cz));
    }
}

void PaintStartMarkings(Transform* platform, const SpawnPosition& layout, LevelMaterials& m,
                        const LevelLook& look) {
  constexpr int kCars = 6, kCharacters = 4;
  constexpr float kBayHalfWidth = 1.5f, kBayLength = 5.4f, kLine = 0.18f, kPaint = 0.02f;
  std::vector<Vector3> cars, characters;
  std::vector<engine::Quaternion> carTurns, characterTurns;
  // The same layout that yields spawn points yields the marks, so bays follow any change to it.
  // The points are used as local positions under the platform.
  layout.GetPoint(characters, characterTurns, cars, carTurns, kCars, kCharacters);
  Transform* marks = GameObject::Create("Markings", platform)->transform();
  const engine::MaterialPtr white = m.Lit(Color(0.93f, 0.93f, 0.9f));
  for (size_t i = 0; i < cars.size(); ++i) {
    const engine::Quaternion q = carTurns[i];
    for (float side : {-1.0f, 1.0f})
      Drawn("Bay", marks, m.box, white, cars[i] + q * Vector3(side * kBayHalfWidth, kPaint / 2, 0),
            q, Vector3(kLine, kPaint, kBayLength));
    // The line closing the bay's back; the front stays open. Adding one line width, 3 + 0.18,
    // fills both corners where it meets the side lines.
    Drawn("Bay", marks, m.box, white, cars[i] + q * Vector3(0, kPaint / 2, -kBayLength / 2), q,
          Vector3(2 * kBayHalfWidth + kLine, kPaint, kLine));
  }
  // The trunk mesh is 3 tall, so a height scale of kPaint / 3 flattens it into a disc as thick as
  // the paint.
  for (size_t i = 0; i < characters.size(); ++i)
    Drawn("Spot", marks, m.trunk, m.Lit(look.accent), characters[i], characterTurns[i],
          Vector3(2.2f, kPaint / 3, 2.2f));
}

void BuildStartGate(Transform* root, const Vector3& at, float width, LevelMaterials& m,
                    const LevelLook& look) {
  GameObject* gate = GameObject::Create("StartGate", root);
  gate->transform()->SetLocalPosition(at);
  const Color white(0.95f, 0.95f, 0.93f);
  for (float side : {-1.0f, 1.0f}) {
    // Half a pillar is added so the inner faces stand at width / 2 and the whole width stays open:
    // for width 10 the centre is at 5.6 and the pillar spans 5 to 6.2.
    Drawn("Pillar", gate->transform(), m.box, m.Lit(look.accent),
          Vector3(side * (width / 2 + kGatePillar / 2), kGateHeight / 2, 0),
          engine::Quaternion(1, 0, 0, 0), Vector3(kGatePillar, kGateHeight, kGatePillar));
  }
  // The banner in alternating bands.
  constexpr int kBands = 9;
  // The banner also covers both pillars: width 10 gives 12.4 / 9, about 1.38 a band. An odd count
  // puts the accent colour at both ends, above the accent pillars.
  const float band = (width + 2 * kGatePillar) / kBands;
  for (int i = 0; i < kBands; ++i)
    Drawn("Banner", gate->transform(), m.box, m.Lit(i % 2 == 0 ? look.accent : white),
          Vector3(-(width / 2 + kGatePillar) + band * (i + 0.5f), kGateHeight + 0.6f, 0),
          engine::Quaternion(1, 0, 0, 0), Vector3(band, 1.2f, 0.5f));
}

void BuildLandscape(const LevelDesign& design, const RoadSpline& spline, Transform* root,
                    LevelMaterials& m) {
  const CourseBox box = Measure(spline);
  const Vector3 centre((box.lo.x + box.hi.x) / 2, 0, (box.lo.z + box.hi.z) / 2);
  Scatter rng(design.name);
  GameObject* land = GameObject::Create("Landscape", root);
  // The names Landscape and Props form the path that BuildLevelRendering looks up; renaming either
  // leaves the props off their culling layer.
  Transform* props = GameObject::Create("Props", land->transform())->transform();
  const bool sea = design.kind == LevelKind::Ramp;
  // Set from the lowest point of the whole course, so the flat surface lies below the centre line
  // everywhere.
  const float y = box.lo.y - (sea ? kSeaBelow : kGroundBelow);

  const Color a = design.look.ground;
  const Color b = Mix(a, sea ? Color(0.2f, 0.6f, 0.75f) : Color(0.55f, 0.75f, 0.3f), 0.35f);
  Drawn(sea ? "Sea" : "Ground", land->transform(), Patchwork(a, b, rng), m.vertexColor,
        Vector3(centre.x, y, centre.z));
  if (!sea) {
    // Cars that leave the road land on the ground rather than fall forever.
    GameObject* floor = GameObject::Create("GroundCollider", land->transform());
    floor->transform()->SetLocalPosition(Vector3(centre.x, y, centre.z));
    floor->SetLayer(kGroundLayer);
    auto* collider = floor->AddComponent<engine::BoxCollider>();
    // With a height of 2, a centre at -1 brings the collider's top face level with the drawn
    // ground.
    collider->SetCenter(Vector3(0, -1, 0));
    collider->SetSize(Vector3(kLandscapeSize, 2, kLandscapeSize));
    collider->SetSharedMaterial(GroundMaterial(1));
  }

  // Props in a band round the course, never on the road.
  const float spread = std::max(box.hi.x - box.lo.x, box.hi.z - box.lo.z) / 2 + 140;
  for (int i = 0; i < kPropTries; ++i) {
    // The square reaches half the course's longer side plus 140: a 600 by 200 course gives 440
    // each way. Prop centres stay over the 1800 wide surface while that longer side is at most
    // 1520.
    const Vector3 p(centre.x + rng.Range(-spread, spread), y,
                    centre.z + rng.Range(-spread, spread));
    if (!ClearOfRoad(box, p, kPropClearance)) continue;
    const float kind = rng.Next();
    if (sea) {
      // A draw of 0.05 makes an island and 0.2 a buoy; from 0.3 up nothing is placed, which keeps
      // most of the water open. On land every clear spot gets a tree or a rock.
      if (kind < 0.12f)
        Island(props, p, rng.Range(14, 30), m, rng);
      else if (kind < 0.3f)
        Buoy(props, p, m, design.look.accent);
    } else if (kind < 0.7f) {
      Tree(props, p, rng.Range(0.8f, 1.6f), m,
           Mix(Color(0.18f, 0.5f, 0.2f), Color(0.35f, 0.62f, 0.2f), rng.Next()), rng);
    } else {
      Rock(props, p, rng.Range(1, 3), m, rng);
    }
  }
}

}  // namespace tervane::content
