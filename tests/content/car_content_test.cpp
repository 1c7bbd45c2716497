// The garage's content made in code: the modelling kit's solids, the car bodies around their
// colliders, the six wheels, the six decal masks and the characters' thumbnails.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/car_templates.h"
#include "content/cars/car_bodies.h"
#include "content/cars/decal_textures.h"
#include "content/cars/mesh_kit.h"
#include "content/catalogue_content.h"
#include "content/vehicle_content.h"
#include "content/wheel_templates.h"
#include "foundation/catalogue/archive_asset_collection.h"
#include "platform/core/core.h"
#include "platform/physics/collider.h"
#include "platform/render/render.h"
#include "vehicles/car_component.h"
#include "vehicles/car_customize_keeper.h"
#include "vehicles/car_visual_keeper.h"
#include "vehicles/wheel_visual.h"

namespace tervane::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// Signed volume enclosed by a mesh's triangles: positive when every face looks outward, and the
// true volume only when the surface is closed.
float SignedVolume(const engine::Mesh& mesh) {
  // Each triangle spans a tetrahedron with the origin, whose signed volume is a sixth of the
  // triple product of its corners. On a closed surface the parts outside the solid cancel, so the
  // origin may lie anywhere. A face wound the wrong way subtracts instead of adding.
  const auto& v = mesh.vertices();
  const std::vector<int> t = mesh.triangles();
  // Summed in double because large positive and negative terms may cancel, which would cost
  // precision in float.
  double vol = 0;
  for (size_t i = 0; i + 2 < t.size(); i += 3)
    vol += glm::dot(v[t[i]], glm::cross(v[t[i + 1]], v[t[i + 2]]));
  return static_cast<float>(vol / 6.0);
}

// Checking the volume catches two faults at once: a missing cap or a flipped face changes the sum,
// even where the mesh passes its own validation. The flat-sided solids are held to 1e-4, the round
// ones to wider limits because facets only approximate a circle.
TEST(MeshKitTest, SolidsAreClosedAndFaceOutward) {
  struct Case {
    const char* name;
    std::function<void(content::MeshKit&)> add;
    float volume;
    float tolerance;
  };
  constexpr float kPi = 3.14159265f;
  // An L-shaped outline with a notch: concave, so the caps need real triangulation.
  const std::vector<Vector2> notched = {{0, 0},    {3, 0},    {3, 1}, {2, 1},
                                        {2, 0.5f}, {1, 0.5f}, {1, 2}, {0, 2}};
  // The foot is 3 by 1, the upright above it 1 by 1, and the notch takes away 1 by 0.5, which
  // leaves 3.5. The expected prism volumes show that the depth passed to Prism is half the
  // thickness: 0.5 gives 3.5 * 1, and 0.25 gives 3.5 / 2 = 1.75.
  const float notchedArea = 3 * 1 + 1 * 1 - 1 * 0.5f;
  const Case cases[] = {
      {"box", [](content::MeshKit& k) { k.Box(0, Vector3(1, 2, 3), Vector3(1, 2, 3)); }, 6, 1e-4f},
      {"tapered box",
       [](content::MeshKit& k) { k.Frustum(0, 0, 1, Vector2(-1, 1), Vector2(-1, 1), 1, 0.5f); },
       // Cross-section width falls linearly from 2 to 1 over the height, length 2.
       2 * 1.5f, 1e-4f},
      {"concave prism, clockwise", [&](content::MeshKit& k) { k.Prism(0, notched, 0.5f); },
       notchedArea, 1e-4f},
      {"concave prism, counter-clockwise",
       [&](content::MeshKit& k) {
         // The same outline in reverse order: the prism must face outward whichever way round its
         // points are listed.
         k.Prism(0, std::vector<Vector2>(notched.rbegin(), notched.rend()), 0.25f, 3);
       },
       notchedArea / 2, 1e-4f},
      {"bar", [](content::MeshKit& k) { k.Bar(0, Vector3(0), Vector3(0, 0, 2), 0.5f, 32); },
       kPi * 0.25f * 2, 0.02f},
      {"lathed ring",
       [](content::MeshKit& k) {
         k.Lathe(0, {{-0.1f, 0.2f}, {-0.1f, 0.3f}, {0.1f, 0.3f}, {0.1f, 0.2f}}, 64);
       },
       kPi * (0.09f - 0.04f) * 0.2f, 0.001f},
  };
  for (const Case& c : cases) {
    // A new kit for each case, so no solid adds to the volume of the next. For the bar, a 32-sided
    // prism with its corners on the circle holds about 1.561 against the true 1.571, which is
    // inside the 0.02 allowed.
    content::MeshKit kit(1);
    c.add(kit);
    engine::MeshPtr mesh = kit.Finish(c.name);
    EXPECT_EQ(mesh->Validate(), "") << c.name;
    EXPECT_NEAR(SignedVolume(*mesh), c.volume, c.tolerance) << c.name;
  }
}

class CarContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Capture starts before the engine does, so messages from initialisation are captured too. The
    // content is registered last, on a running engine.
    engine::Log::StartCapture();
    engine::Log::SetEcho(false);
    engine::Engine::Init();
    content::RegisterVehicleContent();
  }
  void TearDown() override { engine::Engine::Shutdown(); }
  // Dereferences the instance without a check, so call it only after SetUp has registered the
  // content.
  static ArchiveAssetCollection& Catalogue() { return *ArchiveAssetCollection::Instance(); }
};

TEST_F(CarContentTest, EveryBodyIsPaintedDrawnAroundItsCollidersAndDistinct) {
  // A set drops duplicates, so its size at the end equals the number of cars only if no two bodies
  // share the same key.
  std::set<std::vector<int>> silhouettes;
  for (const auto& promise : content::CarPromises()) {
    engine::GameObject* car = Catalogue().GetCars(promise.id);
    ASSERT_NE(car, nullptr);
    // The order of children is part of the template's contract here: the body with its renderer
    // must be child 0 of the car.
    engine::Transform* body = car->transform()->GetChild(0);
    auto* renderer = body->gameObject()->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr) << promise.id;
    auto* keeper = car->GetComponent<CarCustomizeKeeper>();
    EXPECT_EQ(keeper->renderer.get(), renderer);
    const auto* visual = car->GetComponent<CarVisualKeeper>();
    ASSERT_EQ(visual->mainRenderers.size(), 1u);
    EXPECT_EQ(visual->mainRenderers[0].get(), renderer);

    // The painted slot carries the garage's three properties, its paint the template's colour.
    ASSERT_LT(keeper->materialIndex, static_cast<int>(renderer->sharedMaterials().size()));
    const engine::Material& paint = *renderer->sharedMaterials()[keeper->materialIndex];
    for (const char* property :
         {CarCustomizeKeeper::kMainColorProperty, CarCustomizeKeeper::kDecalColorProperty,
          CarCustomizeKeeper::kDecalTextureProperty})
      EXPECT_TRUE(paint.HasProperty(property)) << promise.id << " " << property;
    EXPECT_EQ(paint.GetColor(CarCustomizeKeeper::kMainColorProperty), keeper->property->mainColor);

    // What is drawn is what hits: the model's bounds stay near the union of the body colliders.
    const engine::Mesh* mesh = renderer->RenderMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Validate(), "") << promise.id;
    EXPECT_GT(SignedVolume(*mesh), 0) << promise.id;
    // Starts inside out, with lo above hi, so that the first collider sets both corners whatever
    // its position.
    Vector3 lo(1e9f), hi(-1e9f);
    for (const auto& collider : visual->meshColliders) {
      auto* box = dynamic_cast<engine::BoxCollider*>(collider.get());
      ASSERT_NE(box, nullptr);
      // The centre goes from the collider's space through world space into the body's space, where
      // the mesh bounds are given. The size is used as it stands, without turning or scaling,
      // which fits boxes that are aligned with the body and have its scale.
      const Vector3 c =
          body->InverseTransformPoint(box->transform()->TransformPoint(box->center()));
      lo = glm::min(lo, c - box->size() * 0.5f);
      hi = glm::max(hi, c + box->size() * 0.5f);
    }
    const engine::Bounds& b = mesh->bounds();
    // Each side is compared by itself, so a body that is the right size but shifted by more than
    // 0.4 on an axis fails as well.
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(b.min()[axis], lo[axis], 0.4f) << promise.id << " axis " << axis;
      EXPECT_NEAR(b.max()[axis], hi[axis], 0.4f) << promise.id << " axis " << axis;
    }
    // The lock marker is something to see.
    auto* lock = car->GetComponent<CarComponent>();
    ASSERT_TRUE(lock->lockGO);
    EXPECT_NE(lock->lockGO->GetComponent<engine::MeshRenderer>(), nullptr) << promise.id;

    // Each body its own shape: its size in centimetres and its triangle count.
    silhouettes.insert({static_cast<int>(b.size().x * 100), static_cast<int>(b.size().y * 100),
                        static_cast<int>(b.size().z * 100),
                        static_cast<int>(mesh->triangles().size())});
  }
  // The sizes are cut to whole centimetres, so a length of 1.839 counts as 183. Two bodies of
  // equal size still differ if their triangle counts do.
  EXPECT_EQ(silhouettes.size(), content::CarPromises().size());
}

TEST_F(CarContentTest, WheelsCarryTheirPartsAndLookDifferent) {
  std::set<std::pair<int, uint32_t>> looks;
  ASSERT_EQ(Catalogue().wheels.size(), content::WheelTemplateNames().size());
  // The default wheel has to come first in the catalogue, not merely be present.
  EXPECT_EQ(Catalogue().wheels[0]->name(), CarCustomizeProperty::kDefaultWheelId);
  for (const auto& wheel : Catalogue().wheels) {
    auto* visual = wheel->GetComponent<WheelVisual>();
    ASSERT_NE(visual, nullptr) << wheel->name();
    ASSERT_TRUE(visual->wheel);
    ASSERT_TRUE(visual->brake);
    // Fixed layout of a wheel template: the wheel renderer sits on the root, the brake on child 0
    // and the tire on child 1. Reordering the children breaks these lookups.
    EXPECT_EQ(visual->wheel->gameObject(), wheel.get());
    EXPECT_EQ(visual->brake->transform(), wheel->transform()->GetChild(0));
    engine::Transform* tire = wheel->transform()->GetChild(1);
    ASSERT_NE(tire->gameObject()->GetComponent<engine::Renderer>(), nullptr);
    // The tire's tread reaches the modelled radius; the whole wheel is as wide as it says.
    const engine::Bounds tread =
        tire->gameObject()->GetComponent<engine::MeshRenderer>()->RenderMesh()->bounds();
    // The highest vertex equals the radius only because the tire is modelled around the axle at
    // its origin; the axle runs along x, so the extent in x is the width.
    EXPECT_NEAR(tread.max().y, visual->radius, 0.02f) << wheel->name();
    EXPECT_NEAR(tread.size().x, visual->width, 0.05f) << wheel->name();
    const engine::Color rim = visual->wheel->sharedMaterial()->color();
    const engine::Color32 c = engine::Color32::FromColor(rim);
    // A look is the vertex count together with the rim colour packed into 24 bits: red 200, green
    // 100, blue 50 become 13107200 + 25600 + 50 = 13132850. Wheels may share a mesh or a colour,
    // but not both.
    looks.insert({visual->wheel->RenderMesh()->vertexCount(),
                  static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b});
  }
  EXPECT_EQ(looks.size(), Catalogue().wheels.size());
}

TEST_F(CarContentTest, SixDecalMasksNamedByTheirIds) {
  ASSERT_EQ(Catalogue().decals.size(), content::DecalIds().size());
  std::set<std::vector<bool>> patterns;
  for (size_t i = 0; i < Catalogue().decals.size(); ++i) {
    const auto& decal = Catalogue().decals[i];
    ASSERT_TRUE(decal);
    EXPECT_EQ(decal->name, content::DecalIds()[i]);
    // The position in the catalogue must match the position in the list of ids, since the lookup
    // by name returns an index.
    EXPECT_EQ(Catalogue().GetDecalIndex(decal->name), static_cast<int>(i));
    const int w = decal->width(), h = decal->height();
    int covered = 0, border = 0;
    std::vector<bool> coarse;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const auto a = decal->GetPixel32(x, y).a;
        // The comparison adds 1 for each pixel that is more than half opaque. The border test on
        // the next line is stricter and counts the faintest alpha.
        covered += a > 127;
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1) border += a > 0;
        // Takes one sample from the middle of each 16 by 16 block, at 8, 24, 40 and so on. A mask
        // 128 wide would give 8 samples a row, enough to tell patterns apart without storing every
        // pixel.
        if (x % 16 == 8 && y % 16 == 8) coarse.push_back(a > 127);
      }
    // A shape, not an empty or a full mask; the border clear, since faces past the mask's span
    // read its edge.
    const float share = static_cast<float>(covered) / static_cast<float>(w * h);
    EXPECT_GT(share, 0.03f) << decal->name;
    EXPECT_LT(share, 0.6f) << decal->name;
    EXPECT_EQ(border, 0) << decal->name;
    patterns.insert(coarse);
  }
  // Equal coarse patterns collapse in the set, so two masks with the same samples make this fail
  // even if they differ in between.
  EXPECT_EQ(patterns.size(), Catalogue().decals.size());
}

TEST_F(CarContentTest, CharactersInDisplayOrderWithTheirThumbnails) {
  struct Expected {
    const char* id;
    int priceAds;
  };
  const Expected expected[] = {{"TPS_Spider", 0},
                               {"TPS_Spider_Black", 0},
                               {"TPS_CJ_2", 0},
                               {"TPS_Chimp", content::kChimpPriceAds},
                               {content::kPilotActorId, 0}};
  // Must hold before the loop, which uses one index for both lists. The order counts as well:
  // entry i of the catalogue is compared with entry i here.
  ASSERT_EQ(Catalogue().actorDatas.size(), std::size(expected));
  std::set<std::vector<uint32_t>> pictures;
  for (size_t i = 0; i < std::size(expected); ++i) {
    const ActorData1& actor = Catalogue().actorDatas[i];
    EXPECT_EQ(actor.actorId, expected[i].id);
    EXPECT_EQ(actor.priceAds, expected[i].priceAds) << actor.actorId;
    ASSERT_TRUE(actor.actorThumb) << actor.actorId;
    const auto& texture = actor.actorThumb->texture();
    ASSERT_TRUE(texture);
    // An opaque badge with a clear outside corner, and a picture of its own.
    EXPECT_EQ(texture->GetPixel32(texture->width() / 2, texture->height() / 2).a, 255);
    // Pixel (0, 0) stands for the area outside the badge, which has to be fully transparent.
    EXPECT_EQ(texture->GetPixel32(0, 0).a, 0);
    std::vector<uint32_t> samples;
    // Samples the thumbnail on a 16 pixel grid starting at 8 and keeps the colour without its
    // alpha. Two characters with the same samples would leave the set one short.
    for (int y = 8; y < texture->height(); y += 16)
      for (int x = 8; x < texture->width(); x += 16) {
        const engine::Color32 c = texture->GetPixel32(x, y);
        samples.push_back(static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b);
      }
    pictures.insert(samples);
  }
  EXPECT_EQ(pictures.size(), std::size(expected));
}

}  // namespace
}  // namespace tervane::testing
