// The rendering utilities against the render model: the material setters edit property blocks
// without losing what else is in them, culling distances land on the right layers, shadow
// settings round-trip, and particles pause out of view.
#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/particle_system_renderer.h"
#include "platform/render/quality_settings.h"
#include "platform/render/reflection_probe.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "world/rendering/arrow_material_prop_control.h"
#include "world/rendering/camera_culling_distances.h"
#include "world/rendering/custom_particle_culling.h"
#include "world/rendering/material_color_control.h"
#include "world/rendering/material_property_control.h"
#include "world/rendering/material_texture_control.h"
#include "world/rendering/reflection_setup.h"
#include "world/rendering/renderer_sorting_order.h"
#include "world/rendering/shadow_settings.h"

namespace tervane::testing {
namespace {

using engine::Color;
using engine::MaterialPropertyBlock;
using engine::Vector3;
using engine::Vector4;

// Gives each test a freshly initialised engine and helpers to build a two-slot renderer and read
// its property blocks back. Nothing is drawn: the tests compare the values the components leave on
// the render model.
class RenderingUtilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::StartCapture();
    engine::Engine::Init();
  }
  void TearDown() override {
    // The quality settings are static and one test overwrites them, so they are put back here
    // before they can leak into the next test.
    engine::QualitySettings::Reset();
    engine::Engine::Shutdown();
  }

  // A two-slot renderer whose slot 1 block already holds a gloss someone else set.
  static engine::MeshRenderer* Prop(const char* name = "Prop") {
    auto* r = engine::GameObject::Create(name)->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterials(
        {engine::Material::New("Tervane/Lit"), engine::Material::New("Tervane/Lit")});
    // Only slot 1 gets a block. Slot 0 stays empty, which lets a test prove that a control aimed
    // at slot 1 left its neighbour alone.
    MaterialPropertyBlock b;
    b.SetFloat("_Glossiness", 0.3f);
    r->SetPropertyBlock(b, 1);
    return r;
  }
  // A negative slot reads the block of the whole renderer, any other the block of that material
  // slot. The result is the caller's own copy, so a block fetched before a change does not show it
  // and must be fetched again.
  static MaterialPropertyBlock Block(const engine::Renderer* r, int slot) {
    MaterialPropertyBlock b;
    if (slot < 0)
      r->GetPropertyBlock(b);
    else
      r->GetPropertyBlock(b, slot);
    return b;
  }
};

TEST_F(RenderingUtilitiesTest, ColorControlTintsItsSlotOnEveryRendererAndKeepsTheRest) {
  engine::MeshRenderer* a = Prop("A");
  engine::MeshRenderer* b = Prop("B");
  auto* control = engine::GameObject::Create("Tint")->AddComponent<MaterialColorControl>();
  // The null sits between the two renderers on purpose: B is tinted only if the loop skips the gap
  // and carries on.
  control->renderers = {a, nullptr, b};
  control->materialIndex = 1;
  control->color = Color(0.9f, 0.2f, 0.1f, 1);
  engine::Engine::RunFrames(1);  // acts on its first frame
  for (engine::MeshRenderer* r : {a, b}) {
    const MaterialPropertyBlock slot1 = Block(r, 1);
    EXPECT_EQ(slot1.GetColor("_Color"), control->color);
    EXPECT_FLOAT_EQ(slot1.GetFloat("_Glossiness"), 0.3f) << "the block's other values survive";
    EXPECT_TRUE(Block(r, 0).isEmpty());
    EXPECT_FALSE(r->HasInstanceMaterial(1)) << "no material copy";
  }
  // Clearing drops the slot's whole block, including the 0.3 gloss the control never set itself.
  // It does not bring back what was there before the tint.
  control->Clear();
  EXPECT_TRUE(Block(a, 1).isEmpty());
  EXPECT_TRUE(Block(b, 1).isEmpty());
}

TEST_F(RenderingUtilitiesTest, PropertyControlSetsEachTypeInItsSlotAndSkipsEmptyEntries) {
  engine::MeshRenderer* r = Prop();
  auto texture = engine::Texture2D::Create(2, 2);
  MaterialPropertyBlock before;
  // Slot 1 starts with a texture that the entry without one must leave alone and a gloss of 0.3
  // that the float entry must raise to 0.8.
  before.SetTexture("_DetailTex", texture);
  before.SetFloat("_Glossiness", 0.3f);
  r->SetPropertyBlock(before, 1);

  auto* control = r->gameObject()->AddComponent<MaterialPropertyControl>();
  control->renderers = {r};
  // Fills in only the type, slot and property name. The value fields keep their defaults unless
  // the test sets them afterwards.
  auto entry = [](PropertyType type, int slot, const char* property) {
    PropertyControlData d;
    d.type = type;
    d.materialIndex = slot;
    d.property = property;
    return d;
  };
  PropertyControlData tex = entry(PropertyType::Texture, 0, "_MainTex");
  tex.texture = texture;
  PropertyControlData noTex = entry(PropertyType::Texture, 1, "_DetailTex");  // none assigned
  PropertyControlData f = entry(PropertyType::Float, 1, "_Glossiness");
  f.valueFloat = 0.8f;
  PropertyControlData c = entry(PropertyType::Color, 0, "_EmissionColor");
  c.valueColor = Color(0, 1, 0, 1);
  // No value is assigned, so the (1, 1, 0, 0) expected below is the default of the vector field:
  // tiling 1, offset 0.
  PropertyControlData v = entry(PropertyType::Vector, 0, "_MainTex_ST");
  // Names a real property but has no type, so the name must turn up in neither slot.
  PropertyControlData none = entry(PropertyType::None, 1, "_Cutoff");
  control->datas = {tex, noTex, f, c, v, none};
  // Called directly, so this test needs no frame to run before it reads the blocks.
  control->UpdateMaterialProperty();

  const MaterialPropertyBlock slot0 = Block(r, 0), slot1 = Block(r, 1);
  EXPECT_EQ(slot0.GetTexture("_MainTex"), texture);
  EXPECT_EQ(slot0.GetColor("_EmissionColor"), Color(0, 1, 0, 1));
  EXPECT_EQ(slot0.GetVector("_MainTex_ST"), Vector4(1, 1, 0, 0));
  EXPECT_EQ(slot1.GetTexture("_DetailTex"), texture) << "a texture entry without one keeps it";
  EXPECT_FLOAT_EQ(slot1.GetFloat("_Glossiness"), 0.8f);
  EXPECT_FALSE(slot1.HasProperty("_Cutoff"));
  EXPECT_FALSE(slot0.HasProperty("_Cutoff"));

  control->Clear();
  EXPECT_TRUE(Block(r, 0).isEmpty());
  EXPECT_TRUE(Block(r, 1).isEmpty());
}

TEST_F(RenderingUtilitiesTest, ArrowAndTextureControlsWriteTheirBlocksOnTheFirstFrame) {
  engine::MeshRenderer* strip = Prop("Arrow");
  MaterialPropertyBlock kept;
  kept.SetFloat("_Glossiness", 0.5f);
  // Set without a slot index, so this is the renderer-wide block. The slot 1 block from Prop is
  // separate from it, and the arrow control is checked against this one alone.
  strip->SetPropertyBlock(kept);
  auto* arrow = strip->gameObject()->AddComponent<ArrowMaterialPropControl>();
  arrow->renderer = strip;
  arrow->colorA = Color(1, 0, 0, 1);
  arrow->colorB = Color(0, 0, 1, 1);
  arrow->tiling = 4;

  engine::MeshRenderer* sign = Prop("Sign");
  auto texture = engine::Texture2D::Create(4, 4);
  // No renderer is handed to this control, unlike the arrow above. It has to find the one on its
  // own object for the sign's texture to change.
  auto* decal = sign->gameObject()->AddComponent<MaterialTextureControl>();
  decal->materialIndex = 1;
  decal->texture = texture;

  // Nothing is written when the fields are assigned. A colour missing from the block reads as all
  // zeros, which shows the arrow has not acted yet.
  EXPECT_TRUE(Block(strip, -1).GetColor("_ColorA") == Color(0, 0, 0, 0));
  engine::Engine::RunFrames(1);
  const MaterialPropertyBlock whole = Block(strip, -1);
  EXPECT_EQ(whole.GetColor("_ColorA"), arrow->colorA);
  EXPECT_EQ(whole.GetColor("_ColorB"), arrow->colorB);
  EXPECT_EQ(whole.GetVector("_MainTex_ST"), Vector4(4, 4, 0, 0));
  EXPECT_FLOAT_EQ(whole.GetFloat("_Glossiness"), 0.5f);
  EXPECT_EQ(Block(sign, 1).GetTexture("_MainTex"), texture);
  EXPECT_FLOAT_EQ(Block(sign, 1).GetFloat("_Glossiness"), 0.3f);

  // The 0.5 gloss set before the arrow existed goes too, since the whole renderer-wide block is
  // emptied.
  arrow->Clear();
  EXPECT_TRUE(Block(strip, -1).isEmpty());
}

TEST_F(RenderingUtilitiesTest, CullingDistancesGoToEachMasksHighestLayer) {
  struct Case {
    uint32_t mask;
    int layer;
  };
  // The highest set bit decides: 0b1010 has bits 1 and 3 and gives 3. A mask of 0 gives 31, the
  // same as a full mask.
  const Case cases[] = {{0, 31}, {1u, 0}, {1u << 11, 11}, {0b1010u, 3}, {1u << 31, 31}, {~0u, 31}};
  for (const Case& c : cases) EXPECT_EQ(CameraCullingDistances::ToLayer(c.mask), c.layer) << c.mask;

  auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
  camera->layerCullDistances[5] = 99;  // replaced by the whole table
  auto* culling = camera->gameObject()->AddComponent<CameraCullingDistances>();
  // Entries apply in order: layer 11 gets 300, layer 9 gets 150 from a mask that also holds layer
  // 2, layer 11 is overwritten with 450, and the empty mask puts 80 on layer 31.
  culling->datas = {{1u << 11, 300}, {(1u << 9) | (1u << 2), 150}, {1u << 11, 450}, {0, 80}};
  engine::Engine::RunFrames(1);
  // All 32 layers are checked, so layer 5 must have lost its 99 and layer 2 must read 0 although
  // its bit was in a mask.
  for (int layer = 0; layer < 32; ++layer) {
    float want = 0;
    if (layer == 11) want = 450;  // the later entry for a layer wins
    if (layer == 9) want = 150;   // only the mask's highest layer
    if (layer == 31) want = 80;   // an empty mask
    EXPECT_FLOAT_EQ(camera->layerCullDistances[layer], want) << "layer " << layer;
  }
}

TEST_F(RenderingUtilitiesTest, ShadowSettingsRoundTripThroughTheQualitySettings) {
  engine::QualitySettings::shadowDistance = 42;
  engine::QualitySettings::shadowProjection = engine::ShadowProjection::StableFit;
  engine::QualitySettings::shadowResolution = engine::ShadowResolution::VeryHigh;
  engine::QualitySettings::shadows = engine::ShadowQuality::HardOnly;
  ShadowSettings saved;
  saved.Get();
  EXPECT_FLOAT_EQ(saved.distance, 42);
  EXPECT_EQ(saved.projection, engine::ShadowProjection::StableFit);
  EXPECT_EQ(saved.resolution, engine::ShadowResolution::VeryHigh);
  EXPECT_EQ(saved.quality, engine::ShadowQuality::HardOnly);

  // Differs from the saved settings in all four fields, so a field that Set failed to write would
  // still show its old value below.
  ShadowSettings scene{10, engine::ShadowProjection::CloseFit, engine::ShadowResolution::Medium,
                       engine::ShadowQuality::All};
  scene.Set();
  EXPECT_FLOAT_EQ(engine::QualitySettings::shadowDistance, 10);
  EXPECT_EQ(engine::QualitySettings::shadowProjection, engine::ShadowProjection::CloseFit);
  EXPECT_EQ(engine::QualitySettings::shadowResolution, engine::ShadowResolution::Medium);
  EXPECT_EQ(engine::QualitySettings::shadows, engine::ShadowQuality::All);
  // The snapshot holds its own values, so applying the scene's settings in between has not changed
  // it and 42 comes back.
  saved.Set();
  EXPECT_FLOAT_EQ(engine::QualitySettings::shadowDistance, 42);
  EXPECT_EQ(engine::QualitySettings::shadows, engine::ShadowQuality::HardOnly);
}

TEST_F(RenderingUtilitiesTest, ReflectionMapAndSortingOrderApplyOnTheFirstFrame) {
  auto* probe = engine::GameObject::Create("Probe")->AddComponent<engine::ReflectionProbe>();
  auto* setup = probe->gameObject()->AddComponent<ReflectionSetup>();
  setup->reflectionPrope = probe;
  setup->reflectionMap = engine::Cubemap::Create(8);
  engine::MeshRenderer* glass = Prop("Glass");
  glass->gameObject()->AddComponent<RendererSortingOrder>()->order = 7;
  // The map is assigned to the setup but must not reach the probe until a frame has run.
  EXPECT_FALSE(probe->bakedTexture);
  engine::Engine::RunFrames(1);
  EXPECT_EQ(probe->bakedTexture, setup->reflectionMap);
  EXPECT_EQ(glass->sortingOrder, 7);
}

class ParticleCullingTest : public RenderingUtilitiesTest {
 protected:
  void SetUp() override {
    // Must come first: it initialises the engine that the camera object below is created in.
    RenderingUtilitiesTest::SetUp();
    engine::GameObject* eye = engine::GameObject::Create("Main Camera");
    eye->SetTag(engine::Camera::kMainCameraTag);
    // With the far plane at 1000, smoke at z = -200 is out of view because it lies behind the
    // camera and not because of its distance.
    eye->AddComponent<engine::Camera>()->farClipPlane = 1000;  // looking along +Z
  }
  // A smoke system with a child system, and the culling on the parent.
  CustomParticleCulling* Smoke(const Vector3& at) {
    engine::GameObject* go = engine::GameObject::Create("Smoke");
    go->transform()->SetPosition(at);
    go->AddComponent<engine::ParticleSystem>();
    go->AddComponent<engine::ParticleSystemRenderer>();
    // The child has a system and renderer of its own, so the checks also cover whether culling
    // reaches below the object it sits on.
    engine::GameObject* sparks = engine::GameObject::Create("Sparks", go->transform());
    sparks->AddComponent<engine::ParticleSystem>();
    sparks->AddComponent<engine::ParticleSystemRenderer>();
    return go->AddComponent<CustomParticleCulling>();
  }
  // Checks playing and paused separately: a stopped system is neither, so it would fail the hidden
  // case instead of passing as paused.
  static void ExpectShown(CustomParticleCulling* c, bool shown) {
    for (auto* ps : c->GetComponentsInChildren<engine::ParticleSystem>()) {
      EXPECT_EQ(ps->isPlaying(), shown) << ps->gameObject()->name();
      EXPECT_EQ(ps->isPaused(), !shown) << ps->gameObject()->name();
    }
    for (auto* r : c->GetComponentsInChildren<engine::ParticleSystemRenderer>())
      EXPECT_EQ(r->enabled(), shown) << r->gameObject()->name();
  }
};

TEST_F(ParticleCullingTest, OutOfViewPausesAndHidesAndDisablingResumes) {
  CustomParticleCulling* behind = Smoke(Vector3(0, 0, -200));
  CustomParticleCulling* ahead = Smoke(Vector3(0, 0, 60));
  engine::Engine::RunFrames(2);
  ExpectShown(behind, false);
  EXPECT_FALSE(behind->IsVisible());
  ExpectShown(ahead, true);
  EXPECT_TRUE(ahead->IsVisible());

  // The smoke is still behind the camera here, so it plays and shows again only because culling
  // was switched off.
  behind->SetEnabled(false);
  ExpectShown(behind, true);
  // The sphere stays where the system was first enabled: moving the smoke into view does not
  // show it once culling runs again.
  behind->transform()->SetPosition(Vector3(0, 0, 60));
  behind->SetEnabled(true);
  engine::Engine::RunFrames(2);
  // The smoke ahead counted as visible at this very position, so a false here comes from the
  // sphere left at z = -200.
  EXPECT_FALSE(behind->IsVisible());
}

}  // namespace
}  // namespace tervane::testing
