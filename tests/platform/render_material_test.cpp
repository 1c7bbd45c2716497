// Materials, property blocks, shaders and keywords on the headless backend.
#include <gtest/gtest.h>

#include "tests/platform/render_fixture.h"

using namespace engine;
using render_test::RenderFixture;

namespace {

// Covers how a draw gets its values: from the shader's defaults, the material, a renderer's own
// copy of it, or a property block laid over it. Most tests set a value through one of these and
// read it back directly; a few run a frame and inspect the recorded draws. Two distinctions run
// through them: shared objects against per-renderer copies, and values that were set against
// defaults. Globals and keywords are engine-wide, and the fixture resets the shader globals before
// each test.
class MaterialTest : public RenderFixture {};

TEST_F(MaterialTest, InstanceMaterialIsARenderersOwnCopy) {
  auto shared = Material::New("Tervane/Lit");
  shared->name = "Paint";
  MeshRenderer* a = Box("a", {0, 0, 5}, shared);
  MeshRenderer* b = Box("b", {1, 0, 5}, shared);

  // The first call to material() makes the copy and puts it in the renderer's slot, whereas
  // sharedMaterial() just returns what the slot holds. Code that only reads should use the latter,
  // or it splits the renderer from the shared material.
  MaterialPtr own = a->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->name, "Paint (Instance)");
  EXPECT_EQ(a->material(), own) << "a second call keeps the same copy";
  own->SetColor(Color::red());
  EXPECT_EQ(shared->color(), Color::white()) << "the shared material is untouched";
  EXPECT_EQ(b->sharedMaterial(), shared);
  EXPECT_TRUE(a->HasInstanceMaterial(0));
  EXPECT_FALSE(b->HasInstanceMaterial(0));

  // A shared change reaches every renderer still holding it.
  shared->SetColor(Color::blue());
  Engine::Frame();
  for (const auto& d : headless().Draws(camera)) {
    const std::string& n = d.draw.renderer->gameObject()->name();
    // Box a left the shared material before it turned blue, so it stays red while b follows the
    // change.
    EXPECT_EQ(d.draw.material->color(), n == "a" ? Color::red() : Color::blue()) << n;
  }

  // A clone shares the copy as its shared material and makes its own on first use.
  GameObject* clone = Instantiate(a->gameObject());
  auto* cr = clone->GetComponent<MeshRenderer>();
  EXPECT_EQ(cr->sharedMaterial(), own);
  EXPECT_FALSE(cr->HasInstanceMaterial(0));
  EXPECT_NE(cr->material(), own);
  // The copy is made from a material already named "Paint (Instance)", so the suffix must not be
  // added a second time.
  EXPECT_EQ(cr->material()->name, "Paint (Instance)") << "no doubled suffix";
}

TEST_F(MaterialTest, PropertyBlocksPerRendererAndPerSlot) {
  MeshRenderer* r = Box("car", {0, 0, 5});
  auto glass = Material::New("Tervane/Transparent");
  r->SetSharedMaterials({r->sharedMaterial(), glass});

  // Read, change, write back: values already in the block survive (the setters' convention).
  MaterialPropertyBlock block;
  // SetPropertyBlock replaces the renderer's block as a whole, so values are read first, changed
  // and written back; writing a new block with only the gloss would lose the colour.
  r->GetPropertyBlock(block);
  EXPECT_TRUE(block.isEmpty());
  block.SetColor("_MainColor", Color::red());
  r->SetPropertyBlock(block);
  r->GetPropertyBlock(block);
  block.SetFloat("_Glossiness", 0.9f);
  r->SetPropertyBlock(block);
  MaterialPropertyBlock back;
  r->GetPropertyBlock(back);
  EXPECT_EQ(back.GetColor("_MainColor"), Color::red());
  EXPECT_FLOAT_EQ(back.GetFloat("_Glossiness"), 0.9f);

  // A slot's block wins over the renderer's for that slot only.
  MaterialPropertyBlock slot;
  slot.SetColor("_DecalColor", Color::green());
  r->SetPropertyBlock(slot, 1);
  EXPECT_EQ(r->BlockForSlot(0)->GetColor(ShaderProperty::ToID("_MainColor")), Color::red());
  EXPECT_TRUE(r->BlockForSlot(1)->Has(ShaderProperty::ToID("_DecalColor")));
  // The two blocks are not merged: slot 1 has its own, so the renderer's _MainColor is not seen
  // through it.
  EXPECT_FALSE(r->BlockForSlot(1)->Has(ShaderProperty::ToID("_MainColor")));
  MaterialPropertyBlock none;
  r->GetPropertyBlock(none, 3);
  EXPECT_TRUE(none.isEmpty()) << "a slot never set reads empty";

  // Clearing: an empty block removes the slot's, then the renderer's.
  r->SetPropertyBlock(MaterialPropertyBlock{}, 1);
  // Compares pointers: without a block of its own, slot 1 falls back to the very block that slot 0
  // uses.
  EXPECT_EQ(r->BlockForSlot(1), r->BlockForSlot(0));
  r->SetPropertyBlock(MaterialPropertyBlock{});
  EXPECT_FALSE(r->HasPropertyBlock());
  EXPECT_EQ(r->sharedMaterial()->name, "Tervane/Lit") << "blocks never copy the material";
  EXPECT_FALSE(r->HasInstanceMaterial(0));
}

TEST_F(MaterialTest, DrawsCarryTheBlockOfTheirSlot) {
  MeshRenderer* r = Box("piece", {0, 0, 5});
  MaterialPropertyBlock b;
  b.SetColor("_ColorA", Color::yellow());
  r->SetPropertyBlock(b, 0);
  Engine::Frame();
  auto draws = headless().Draws(camera);
  ASSERT_EQ(draws.size(), 1u);
  // Checked before the block is read below; a draw whose slot has no block would have nothing to
  // point to.
  ASSERT_NE(draws[0].draw.block, nullptr);
  EXPECT_EQ(draws[0].draw.block->GetColor(ShaderProperty::ToID("_ColorA")), Color::yellow());
}

TEST_F(MaterialTest, ValuesByNameAndByIdAgree) {
  auto m = Material::New("Tervane/Lit");
  const int id = Shader::PropertyToID("_Tiling");
  EXPECT_EQ(id, Shader::PropertyToID("_Tiling"));
  // Names are matched whole, so one extra letter gives another id.
  EXPECT_NE(id, Shader::PropertyToID("_Tilings"));
  m->SetFloat(id, 3);
  EXPECT_FLOAT_EQ(m->GetFloat("_Tiling"), 3);
  m->SetVector("_Wave", Vector4(1, 2, 3, 4));
  EXPECT_EQ(m->GetVector(Shader::PropertyToID("_Wave")), Vector4(1, 2, 3, 4));
  Matrix4x4 corners(2.0f);
  m->SetMatrix("_FrustumCornersWS", corners);
  EXPECT_EQ(m->GetMatrix("_FrustumCornersWS"), corners);
  m->SetMainTextureScale({10, 10});
  m->SetMainTextureOffset({0.5f, 0});
  // Scale fills x and y and offset fills z and w: (10, 10) and (0.5, 0) become (10, 10, 0.5, 0).
  EXPECT_EQ(m->GetVector("_MainTex_ST"), Vector4(10, 10, 0.5f, 0));
  // Shader defaults are there from the start; unknown names read as defaults.
  EXPECT_TRUE(m->HasProperty("_Color"));
  EXPECT_EQ(m->color(), Color::white());
  EXPECT_FALSE(m->HasProperty("_Nothing"));
  EXPECT_FLOAT_EQ(m->GetFloat("_Nothing"), 0);
  EXPECT_EQ(m->GetTexture("_Nothing"), nullptr);

  auto copy = Material::New("Tervane/Unlit");
  // Copies the values but not the shader, so _Tiling arrives as 3 while the target stays unlit.
  copy->CopyPropertiesFromMaterial(*m);
  EXPECT_FLOAT_EQ(copy->GetFloat("_Tiling"), 3);
  EXPECT_EQ(copy->shader()->name(), "Tervane/Unlit");
}

TEST_F(MaterialTest, KeywordsOnMaterialsAndGlobally) {
  auto ocean = Material::New("Tervane/Lit");
  ocean->EnableKeyword("WAVE");
  ocean->EnableKeyword("DISTORTION");
  ocean->DisableKeyword("WAVE");
  EXPECT_FALSE(ocean->IsKeywordEnabled("WAVE"));
  EXPECT_TRUE(ocean->IsKeywordEnabled("DISTORTION"));
  EXPECT_EQ(ocean->shaderKeywords().size(), 1u);
  // Code that caches by version can skip work as long as the number stands still, so a call that
  // changes nothing must not raise it.
  const uint64_t v = ocean->version();
  ocean->EnableKeyword("DISTORTION");
  EXPECT_EQ(ocean->version(), v) << "enabling an enabled keyword changes nothing";

  Shader::EnableKeyword("FOAM");
  EXPECT_TRUE(Shader::IsKeywordEnabled("FOAM"));
  Shader::DisableKeyword("FOAM");
  EXPECT_FALSE(Shader::IsKeywordEnabled("FOAM"));
}

TEST_F(MaterialTest, GlobalsAndRenderQueue) {
  Shader::SetGlobalFloat("_Qel_UnderWaterWaterSurfacePos", 1.5f);
  Shader::SetGlobalColor("_Qel_UnderWaterSunColor", Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Qel_UnderWaterWaterSurfacePos"), 1.5f);
  EXPECT_EQ(Shader::GetGlobalColor("_Qel_UnderWaterSunColor"), Color(0.5f, 0.5f, 0.5f, 0.5f));

  auto m = Material::New("Tervane/Transparent");
  EXPECT_EQ(m->renderQueue(), RenderQueue::Transparent);
  m->SetRenderQueue(3100);
  EXPECT_EQ(m->renderQueue(), 3100);
  // FromShader is not a queue of its own but drops the override of 3100, so the shader's
  // transparent queue applies again.
  m->SetRenderQueue(RenderQueue::FromShader);
  EXPECT_EQ(m->renderQueue(), RenderQueue::Transparent);
}

TEST_F(MaterialTest, UnknownShaderFallsBackToMagentaOnce) {
  Shader* s = Shader::Find("Custom/DoesNotExist");
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->isSupported());
  // A missing name yields the shared error shader, never null, so callers can use the result
  // without a check but have to ask isSupported to notice the failure.
  EXPECT_EQ(s, Shader::errorShader());
  // The second lookup of the same name is there to show that it adds no second line to the log.
  Shader::Find("Custom/DoesNotExist");
  EXPECT_EQ(Log::Count("Custom/DoesNotExist"), 1) << "one line per missing name";
  auto m = Material::New("Custom/DoesNotExist");
  EXPECT_EQ(m->shader(), Shader::errorShader());
  EXPECT_TRUE(Shader::Find("Tervane/Lit")->isSupported());
  EXPECT_EQ(Shader::Find("Tervane/Lit")->GetTag("RenderType"), "Opaque");
}

TEST_F(MaterialTest, ContentShadersRegisterByName) {
  ShaderDesc d;
  d.name = "Tervane/CarBody";
  d.tags = {{"RenderType", "Opaque"}};
  // Defaults belong to the shader description, so a material made from it starts red without any
  // call to SetColor.
  d.defaults.SetColor(Shader::PropertyToID("_MainColor"), Color::red());
  d.passes.push_back(ShaderPass{});
  Shader* s = Shader::Register(d);
  EXPECT_EQ(Shader::Find("Tervane/CarBody"), s);
  auto m = Material::New(s);
  EXPECT_EQ(m->GetColor("_MainColor"), Color::red());
  // Switching shaders keeps set values and adds the new defaults.
  m->SetColor("_MainColor", Color::blue());
  // Blue was set on the material and survives the switch; _Glossiness was never set and comes from
  // the new shader's defaults.
  m->SetShader(Shader::Find("Tervane/Lit"));
  EXPECT_EQ(m->GetColor("_MainColor"), Color::blue());
  EXPECT_TRUE(m->HasProperty("_Glossiness"));
}

}  // namespace
