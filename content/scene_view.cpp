/*
 * Builds the scene's look from code-made meshes and materials: global sky, light and fog settings,
 * a dressed ring track, and a simple body for a car that shows nothing. The three public functions
 * don't depend on each other. Track and car parts go through Visual, which hangs a mesh and a
 * renderer under a parent and adds no collider, so the dressing leaves the physics shapes alone.
 * The ring road is one extruded strip whose colours PaintQuads writes per quad, which ties the
 * order of its profile points to the colouring rule.
 */
#include "content/scene_view.h"

#include <cmath>

#include "content/vehicle_content.h"
#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/render/render.h"

namespace tervane::content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MaterialPtr;
using engine::MeshPtr;
using engine::Vector2;
using engine::Vector3;
using engine::MeshBuilder::ExtrudeOptions;

constexpr float kPi = 3.14159265f;

// The palette of the look: asphalt grey, red and white kerbs, grass green, accent props.
const Color kAsphalt(0.25f, 0.25f, 0.27f);
const Color kKerbRed(0.80f, 0.12f, 0.10f);
const Color kKerbWhite(0.92f, 0.92f, 0.90f);
const Color kGrass(0.30f, 0.55f, 0.22f);
const Color kSkyTop(0.22f, 0.45f, 0.85f);
const Color kHorizon(0.78f, 0.86f, 0.94f);
const Color kAccents[] = {{0.95f, 0.50f, 0.10f}, {0.10f, 0.65f, 0.65f}, {0.95f, 0.80f, 0.15f}};

// Makes a new material on each call. Code that wants several objects to share one keeps the
// pointer, as the wheels do with their rubber.
MaterialPtr Lit(const Color& c, float gloss = 0.2f) {
  auto m = Material::New("Tervane/Lit");
  m->SetColor(c);
  m->SetFloat("_Glossiness", gloss);
  return m;
}

// The position and rotation are local to the parent. Passing one mesh or material pointer to
// several calls shares it between those objects.
GameObject* Visual(const char* name, engine::Transform* parent, MeshPtr mesh, MaterialPtr material,
                   const Vector3& at = Vector3(0),
                   const engine::Quaternion& rot = engine::Quat::identity) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPositionAndRotation(at, rot);
  go->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
  go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
  return go;
}

// Colours every quad the extrusion made: profile band k, path step i.
void PaintQuads(engine::Mesh& m, int steps, const std::function<Color(int band, int step)>& paint) {
  // Relies on the extrusion giving each quad four vertices of its own and listing all steps of one
  // band before the next band. With 96 steps, quad 200 is band 2, step 8. The steps argument must
  // match the number of path segments, or the colours shift along the road.
  std::vector<Color> colors(m.vertices().size());
  const int quads = static_cast<int>(colors.size() / 4);
  for (int q = 0; q < quads; ++q) {
    Color c = paint(q / steps, q % steps);
    for (int v = 0; v < 4; ++v) colors[static_cast<size_t>(q) * 4 + v] = c;
  }
  m.SetColors(std::move(colors));
}

}  // namespace

// Writes global render settings and creates a new Sun object on every call, so it belongs once in
// a scene's setup.
void SetUpDaylight() {
  auto sky = Material::New("Tervane/Skybox/Gradient");
  sky->SetColor("_TopColor", kSkyTop);
  sky->SetColor("_HorizonColor", kHorizon);
  sky->SetColor("_BottomColor", Color(0.55f, 0.62f, 0.55f));
  sky->SetFloat("_Exponent", 2.0f);
  engine::RenderSettings::skybox = sky;
  engine::RenderSettings::ambientMode = engine::AmbientMode::Trilight;
  engine::RenderSettings::ambientSkyColor = Color(0.42f, 0.52f, 0.68f);
  engine::RenderSettings::ambientEquatorColor = Color(0.40f, 0.42f, 0.44f);
  engine::RenderSettings::ambientGroundColor = Color(0.25f, 0.27f, 0.22f);
  // The world fades into the horizon rather than ending.
  engine::RenderSettings::fog = true;
  engine::RenderSettings::fogColor = kHorizon;
  engine::RenderSettings::fogMode = engine::FogMode::ExponentialSquared;
  // With squared exponential fog, what remains visible is exp(-(density * distance)^2): about 37%
  // at 250 m and under 2% at 500 m.
  engine::RenderSettings::fogDensity = 0.004f;

  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetRotation(engine::Quat::Euler(45, -35, 0));
  auto* light = sun->AddComponent<engine::Light>();
  light->color = Color(1.0f, 0.94f, 0.84f);
  light->intensity = 1.15f;
  light->shadows = engine::LightShadows::Soft;
  light->shadowStrength = 0.8f;
  engine::RenderSettings::sun = light;
}

// A null track is ignored. Each other call adds a full set of children under the track, without
// looking for earlier ones.
void DressBankedTrack(GameObject* track) {
  if (!track) return;
  engine::Transform* root = track->transform();
  Visual("Field", root, engine::MeshBuilder::Plane({400, 400}, 8, 8), Lit(kGrass, 0.05f),
         Vector3(0, -0.05f, 0));

  // The ring's surface: the collider's strip, from the inner edge (y = 0) to the raised outer one.
  constexpr int kSteps = 96;
  // The centre line, one point every 3.75 degrees, starting at +Z and turning towards +X. The
  // first point isn't repeated at the end, since closedPath joins the ring. The count must stay
  // even, or two kerb blocks of the same colour would meet at the join.
  std::vector<Vector3> path;
  for (int i = 0; i < kSteps; ++i) {
    float a = 2 * kPi * i / kSteps;
    path.emplace_back(kBankedTrackRadius * std::sin(a), 0, kBankedTrackRadius * std::cos(a));
  }
  const float half = kBankedTrackWidth / 2;
  // The width is measured horizontally, so the outer edge rises by width times the tangent; 12 m
  // at 10 degrees would give about 2.1 m.
  const float rise = kBankedTrackWidth * std::tan(kBankedTrackBankDegrees * kPi / 180);
  const float kerb = 0.9f, line = 0.25f;
  // Travelling clockwise seen from above, the outer edge is on the left.
  auto edge = [&](float across) {
    // The outer edge (across = half) maps to x = -half at full rise, the inner one to x = +half at
    // no rise. The extra 0.02 lifts the drawn road just above the collider's surface, and 7 cm
    // above the field at the inner edge.
    float t = (across + half) / kBankedTrackWidth;  // 0 inner .. 1 outer
    return Vector2(-across, rise * t + 0.02f);
  };
  // Six points from outer to inner edge make five bands: kerb, line, asphalt, line, kerb. The band
  // numbers tested in the colouring below follow this order, so adding or moving a point means
  // changing both.
  std::vector<Vector2> profile = {
      edge(half),         edge(half - kerb), edge(half - kerb - line), edge(-half + kerb + line),
      edge(-half + kerb), edge(-half)};
  ExtrudeOptions o;
  o.closedPath = true;
  o.vPerMetre = 0.25f;
  MeshPtr road = engine::MeshBuilder::Extrude(profile, path, o);
  road->name = "Ring Road";
  PaintQuads(*road, kSteps, [](int band, int step) {
    if (band == 0 || band == 4) return step % 2 == 0 ? kKerbRed : kKerbWhite;
    if (band == 1 || band == 3) return kKerbWhite;
    return kAsphalt;
  });
  auto roadMat = Material::New("Tervane/VertexColor");
  roadMat->SetFloat("_Glossiness", 0.15f);
  Visual("Ring Road", root, road, roadMat);

  // Props in accent colours around the outside, so the ring reads at speed.
  MeshPtr block = engine::MeshBuilder::Box({1.2f, 1.2f, 1.2f});
  MeshPtr post = engine::MeshBuilder::Cylinder(0.35f, 2.4f, 12);
  // Boxes and posts alternate, while colour and distance cycle in threes (4.5, 6 and 7.5 m beyond
  // the outer edge), so the pattern repeats every six props.
  for (int i = 0; i < 24; ++i) {
    float a = 2 * kPi * (i + 0.5f) / 24;
    float r = kBankedTrackRadius + half + 4.5f + (i % 3) * 1.5f;
    // Half the box's height, so it stands on y = 0. The post is 2.4 m tall and gets another 0.6
    // below. The factor 57.3 turns radians into degrees, so each box faces out from the centre.
    Vector3 at(r * std::sin(a), 0.6f, r * std::cos(a));
    const Color& c = kAccents[i % 3];
    if (i % 2 == 0)
      Visual("Prop", root, block, Lit(c, 0.3f), at, engine::Quat::Euler(0, a * 57.3f, 0));
    else
      Visual("Post", root, post, Lit(c, 0.3f), at + Vector3(0, 0.6f, 0));
  }
  // Low bales inside the ring.
  MeshPtr bale = engine::MeshBuilder::Cylinder(0.8f, 1.0f, 16);
  // Ten bales, 36 degrees apart, 6 m inside the inner edge. The roll of 90 degrees lays them on
  // their sides, all with the same orientation rather than turned to follow the ring.
  for (int i = 0; i < 10; ++i) {
    float a = 2 * kPi * i / 10;
    float r = kBankedTrackRadius - half - 6;
    Visual("Bale", root, bale, Lit(Color(0.85f, 0.72f, 0.35f), 0.05f),
           Vector3(r * std::sin(a), 0.5f, r * std::cos(a)),
           engine::Quat::Euler(0, 0, 90) * engine::Quat::identity);
  }
}

// One renderer found in the car's hierarchy is enough to leave it alone. The parts added here have
// renderers too, so a second call changes nothing.
void DressCarWhenBare(GameObject* car) {
  if (!car || car->GetComponentInChildren<engine::Renderer>(true)) return;
  engine::Transform* t = car->transform();
  // All parts hang under this one object, so the whole body can be moved, hidden or removed
  // together.
  GameObject* model = GameObject::Create("Stand-in Model", t);
  engine::Transform* m = model->transform();
  auto paint = Lit(Color(0.85f, 0.15f, 0.12f), 0.6f);
  paint->name = "Body Paint";
  // The body spans y 0.275 to 0.825 and the cabin starts at 0.8, so they overlap by 2.5 cm and
  // show no gap.
  Visual("Body", m, engine::MeshBuilder::Box({1.8f, 0.55f, 4.0f}), paint, Vector3(0, 0.55f, 0));
  Visual("Cabin", m, engine::MeshBuilder::Box({1.5f, 0.5f, 1.9f}),
         Lit(Color(0.10f, 0.12f, 0.16f), 0.8f), Vector3(0, 1.05f, -0.25f));
  // One material serves both lamps. Their boxes reach z = 2.035, just past the body's front face
  // at 2.0, so they aren't buried in it.
  auto lamp = Material::New("Tervane/Lit");
  lamp->SetColor(Color(1, 1, 0.9f));
  lamp->EnableKeyword("_EMISSION");
  lamp->SetColor("_EmissionColor", Color(0.9f, 0.9f, 0.7f));
  for (float x : {-0.6f, 0.6f})
    Visual("Lamp", m, engine::MeshBuilder::Box({0.35f, 0.15f, 0.05f}), lamp,
           Vector3(x, 0.6f, 2.01f));
  // The wheel centres sit one radius (0.36) above the car's origin, so the tyres touch y = 0
  // there. The roll turns the cylinder's axis across the car, and the outer faces at x = 1.0 stand
  // 0.1 m proud of the body.
  MeshPtr tyre = engine::MeshBuilder::Cylinder(0.36f, 0.3f, 18);
  auto rubber = Lit(Color(0.08f, 0.08f, 0.08f), 0.1f);
  for (float x : {-0.85f, 0.85f})
    for (float z : {-1.3f, 1.3f})
      Visual("Wheel", m, tyre, rubber, Vector3(x, 0.36f, z), engine::Quat::Euler(0, 0, 90));
}

}  // namespace tervane::content
