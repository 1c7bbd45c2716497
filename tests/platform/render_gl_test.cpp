// Small fixed scenes drawn offscreen through EGL on the OpenGL backend, checked pixel by pixel.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/app/gl_context.h"
#include "platform/math/quaternion_math.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/render/shader_sources.h"
#include "tests/platform/gl_fixture.h"
#include "tests/platform/render_fixture.h"

using namespace engine;

namespace {

// Renders small scenes with real OpenGL and compares the pixels with colours worked out on the
// CPU. GlRender sets up a black background and no ambient light, and its helpers add a sun, meshes
// and flat materials. A test then runs a frame and reads pixels back, by position or through the
// camera's projection of a world point. Light adds up in linear space while the frame holds sRGB
// bytes, so expected values go through Decode, the lighting sum and then Encode. Reads see the
// frame drawn last, so Engine::Frame has to come after any change to the scene.
int Encode(float linear) {
  float c = linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1 / 2.4f) - 0.055f;
  return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255));
}
// The inverse of Encode, but from a 0 to 1 value and without rounding: Decode(0.8) is about 0.604.
float Decode(float srgb) {
  return srgb <= 0.04045f ? srgb / 12.92f : std::pow((srgb + 0.055f) / 1.055f, 2.4f);
}

class GlRender : public render_test::OffscreenGlFixture {
 protected:
  static constexpr int kW = 96, kH = 64;
  void SetUp() override {
    StartGl(kW, kH);
    // A skip raised inside StartGl returns from that helper alone, so SetUp has to stop here
    // itself before it touches an engine without a GL context.
    if (IsSkipped()) return;
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag(Camera::kMainCameraTag);
    camera = go->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::black();
    // No ambient, a white sun: lit colours are albedo x cos(angle) exactly.
    RenderSettings::ambientMode = AmbientMode::Flat;
    RenderSettings::ambientSkyColor = Color::black();
  }

  Light* Sun(const Vector3& forward, LightShadows shadows = LightShadows::None) {
    GameObject* go = GameObject::Create("Sun");
    // For a sun pointing almost straight up or down, the usual up vector would be parallel to
    // forward and fix no rotation, so +Z is used. The 0.99 test expects forward to have unit
    // length.
    go->transform()->SetRotation(Quat::LookRotation(
        forward, std::abs(forward.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0)));
    Light* l = go->AddComponent<Light>();
    l->color = Color::white();
    l->shadows = shadows;
    return l;
  }

  MeshRenderer* Place(MeshPtr mesh, const Vector3& at, MaterialPtr m) {
    GameObject* go = GameObject::Create("object");
    go->transform()->SetPosition(at);
    go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(m));
    return r;
  }

  static MaterialPtr Lit(const Color& c) {
    auto m = Material::New("Tervane/Lit");
    m->SetColor(c);
    // No gloss, so that no highlight is added to the plain albedo times cosine the tests compute.
    m->SetFloat("_Glossiness", 0);
    return m;
  }
  static MaterialPtr Unlit(const Color& c) {
    auto m = Material::New("Tervane/Unlit");
    m->SetColor(c);
    return m;
  }

  // Reads one pixel of the frame, which is what a null target means here. A failed read is
  // reported by the expectation, and an empty result gives a default colour instead of an index
  // past the end.
  Color32 Pixel(int x, int y) {
    std::vector<Color32> px;
    EXPECT_TRUE(RenderSystem::Get().backend().ReadPixels(nullptr, {x, y, 1, 1}, px));
    return px.empty() ? Color32{} : px[0];
  }
  Color32 PixelAt(const Vector3& world) {
    // Projects with the camera's present pose, so the camera must not have moved since the frame
    // was drawn. The casts drop the fraction and give the pixel that contains the point.
    Vector3 s = camera->WorldToScreenPoint(world);
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  Camera* camera = nullptr;
};

TEST_F(GlRender, LitCubeFacesHaveTheBrightnessOfTheirAngleToTheSun) {
  // Seen from above, in front and to the left: the top, front (-Z) and left (-X) faces show.
  camera->transform()->SetPosition({-3, 3, -4});
  camera->transform()->LookAt(Vector3(0));
  const Vector3 sunForward = glm::normalize(Vector3(0.5f, -1.0f, 0.8f));
  Sun(sunForward);
  const float albedo = 0.8f;
  Place(MeshBuilder::Box(), Vector3(0), Lit(Color(albedo, albedo, albedo, 1)));
  Engine::Frame();

  struct Face {
    Vector3 normal;
  };
  for (const Vector3& n : {Vector3(0, 1, 0), Vector3(0, 0, -1), Vector3(-1, 0, 0)}) {
    // The cosine between the face's normal and the direction to the sun. The sun vector's length
    // is about 1.375, so the top face gets 1 / 1.375 = 0.727, and 0.604 x 0.727 encodes to about
    // 177.
    const float ndl = std::max(0.0f, glm::dot(n, -sunForward));
    const int expected = Encode(Decode(albedo) * ndl);
    // Half a unit along the normal is the centre of that face, taking the default box as 1 on a
    // side around the origin.
    Color32 p = PixelAt(n * 0.5f);
    EXPECT_NEAR(p.r, expected, 3) << "face " << n.x << "," << n.y << "," << n.z;
    EXPECT_EQ(p.r, p.g);
    EXPECT_EQ(p.g, p.b);
  }
  EXPECT_EQ(Pixel(1, 1), (Color32{0, 0, 0, 255})) << "background";
}

TEST_F(GlRender, NearerObjectHidesTheOneBehindInEitherOrder) {
  Place(MeshBuilder::Box(), {0, 0, 5}, Unlit(Color::blue()));
  Place(MeshBuilder::Box({3, 3, 1}), {0, 0, 10}, Unlit(Color::red()));
  // The green box is nearest and would cover the centre, so the blue pixel below also shows that
  // inactive objects are not drawn.
  Place(MeshBuilder::Box({3, 3, 1}), {0, 0, 3}, Unlit(Color::green()))
      ->gameObject()
      ->SetActive(false);
  Engine::Frame();
  EXPECT_EQ(Pixel(kW / 2, kH / 2), (Color32{0, 0, 255, 255}));
  // Blue's front face reaches 0.5 at depth 4.5, which widens to 1.11 at depth 10. A point at 1.2
  // is just past it and still within red's half width of 1.5.
  Color32 edge = PixelAt({1.2f, 0, 10});
  EXPECT_EQ(edge, (Color32{255, 0, 0, 255})) << "the red box shows beside the blue one";
}

TEST_F(GlRender, ShadowFallsWhereTheGeometrySays) {
  camera->transform()->SetPosition({0, 9, -9});
  camera->transform()->LookAt(Vector3(0));
  camera->fieldOfView = 60;
  // Gives the shadowed ground some light, so the test compares it with the lit ground as a ratio
  // instead of expecting black.
  RenderSettings::ambientSkyColor = Color(0.2f, 0.2f, 0.2f, 1);
  // The sun comes down at 45 degrees towards +X: a box 2 m up throws its shadow 2 m along +X.
  Sun(glm::normalize(Vector3(1, -1, 0)), LightShadows::Soft);
  Place(MeshBuilder::Plane({20, 20}), Vector3(0), Lit(Color(0.7f, 0.7f, 0.7f, 1)));
  Place(MeshBuilder::Box({1, 1, 1}), {0, 2, 0}, Lit(Color(0.7f, 0.2f, 0.2f, 1)));
  Engine::Frame();

  // The box spans 1.5 to 2.5 in height, so at 45 degrees its shadow covers x from 1 to 3 and z
  // from -0.5 to 0.5. The point at 2.1 is inside; the same x at z = 3 is outside.
  const int shadowed = PixelAt({2.1f, 0, 0}).r;
  const int litLeft = PixelAt({-2.5f, 0, 0}).r;
  const int litFar = PixelAt({2.1f, 0, 3}).r;
  EXPECT_LT(shadowed, litLeft * 0.6) << "under the box's shadow";
  EXPECT_NEAR(litLeft, litFar, 3) << "open ground is evenly lit";
  // Same scene and same point with the shadow off: if it now matches the open ground, the darkness
  // came from the shadow and not from the angle.
  RenderSystem::Get().Sun()->shadows = LightShadows::None;
  Engine::Frame();
  EXPECT_NEAR(PixelAt({2.1f, 0, 0}).r, litLeft, 3) << "no shadow without shadows on the light";
}

TEST_F(GlRender, BlitWithAMaterialChangesEveryPixelAsItsShaderSays) {
  ShaderDesc d;
  d.name = "Test/Invert";
  ShaderPass p;
  p.vertex = shadersrc::kBlitVertex;
  p.fragment = R"(
in vec2 vUv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = vec4(1.0 - texture(_MainTex, vUv).rgb, 1.0); }
)";
  d.passes = {p};
  auto invert = Material::New(Shader::Register(d));
  // Both textures are linear, so no sRGB conversion touches the values and the bytes can be
  // compared exactly: 0.2 x 255 = 51 inverts to 204.
  auto source =
      RenderTexture::New(16, 8, 0, RenderTextureFormat::ARGB32, RenderTextureReadWrite::Linear);
  auto dest =
      RenderTexture::New(16, 8, 0, RenderTextureFormat::ARGB32, RenderTextureReadWrite::Linear);
  RenderTexture::SetActive(source.get());
  GL::Clear(false, true, Color(0.2f, 0.6f, 1.0f, 1));
  Graphics::Blit(source.get(), dest.get(), invert.get(), 0);
  auto read = Texture2D::Create(16, 8);
  // ReadPixels takes the active target, and the blit has left dest active. Reading source instead
  // would give the values before inversion.
  read->ReadPixels({0, 0, 16, 8}, 0, 0);
  RenderTexture::SetActive(nullptr);
  for (Color32 c : read->GetPixels32()) {
    ASSERT_EQ(c.r, 255 - 51);
    ASSERT_EQ(c.g, 255 - 153);
    ASSERT_EQ(c.b, 0);
  }
}

TEST_F(GlRender, RenderTextureReadBackRoundTripsThroughPng) {
  auto target = RenderTexture::New(32, 16, 24);
  camera->targetTexture = target;
  camera->backgroundColor = Color(0.25f, 0.5f, 0.75f, 1);
  Place(MeshBuilder::Box({2, 2, 2}), {0, 0, 4}, Unlit(Color(1, 0.5f, 0, 1)));
  Engine::Frame();
  RenderTexture::SetActive(target.get());
  auto shot = Texture2D::Create(32, 16);
  shot->ReadPixels({0, 0, 32, 16}, 0, 0);
  RenderTexture::SetActive(nullptr);
  // sRGB colours read back as written (give or take the rounding through linear light).
  Color32 bg = shot->GetPixel32(0, 0), box = shot->GetPixel32(16, 8);
  // 0.25 x 255 = 63.75 rounds to 64; in the same way 0.5 gives 128 and 0.75 gives 191.
  EXPECT_NEAR(bg.r, 64, 1);
  EXPECT_NEAR(bg.g, 128, 1);
  EXPECT_NEAR(bg.b, 191, 1);
  EXPECT_EQ(box.r, 255);
  EXPECT_NEAR(box.g, 128, 1);
  EXPECT_EQ(box.b, 0);
  // Starts at 1 x 1 on purpose: loading the PNG has to resize the texture to 32 x 16 before the
  // pixel arrays can be equal.
  auto back = Texture2D::Create(1, 1);
  ASSERT_TRUE(back->LoadImage(shot->EncodeToPNG()));
  EXPECT_EQ(back->GetPixels32(), shot->GetPixels32());
}

TEST_F(GlRender, ShaderThatFailsToCompileDrawsMagentaWithOneLine) {
  ShaderDesc d;
  d.name = "Test/Broken";
  ShaderPass p;
  p.vertex = shadersrc::kUnlitVertex;
  p.fragment = "this is not GLSL";
  d.passes = {p};
  Place(MeshBuilder::Box({3, 3, 1}), {0, 0, 5}, Material::New(Shader::Register(d)));
  // Two frames, so that a compile tried and reported again per frame would show up as a second
  // line.
  Engine::RunFrames(2);
  EXPECT_EQ(Pixel(kW / 2, kH / 2), (Color32{255, 0, 255, 255}));
  EXPECT_EQ(Log::Count("Test/Broken' pass 0 does not compile"), 1);
}

TEST_F(GlRender, DynamicMeshAndOverlayAreDrawnEachFrame) {
  // A mesh rewritten every frame (a UI batch), drawn by an overlay after the cameras.
  struct Hud : RenderOverlay {
    MeshPtr quads = Mesh::New("hud");
    MaterialPtr material = Material::New("Tervane/UI");
    void Render(RenderBackend& b, int w, int h) override {
      // Maps mesh coordinates straight to pixels, which lets Rect take its x range in pixels.
      b.SetViewProjection(Matrix4x4(1.0f), ScreenOrtho(w, h));
      b.Draw({quads.get(), 0, material.get(), 0, nullptr, Matrix4x4(1.0f)});
    }
    void Rect(float x0, float x1, const Color& c) {
      quads->SetVertices({{x0, 0, 0}, {x0, 10, 0}, {x1, 10, 0}, {x1, 0, 0}});
      quads->SetColors({c, c, c, c});
      quads->SetTriangles({0, 1, 2, 0, 2, 3});
    }
  } hud;
  hud.quads->MarkDynamic();
  RenderSystem::Get().AddOverlay(&hud);
  Place(MeshBuilder::Box({20, 20, 1}), {0, 0, 5}, Unlit(Color::red()));
  hud.Rect(0, 20, Color::green());
  Engine::Frame();
  EXPECT_EQ(Pixel(5, 5), (Color32{0, 255, 0, 255})) << "on top of the scene";
  EXPECT_EQ(Pixel(40, 5), (Color32{255, 0, 0, 255}));
  hud.Rect(30, 50, Color(0, 0, 1, 0.5f));
  Engine::Frame();
  EXPECT_EQ(Pixel(5, 5), (Color32{255, 0, 0, 255})) << "the new vertices replaced the old";
  Color32 blended = Pixel(40, 5);
  // Half of full red in linear light encodes to about 188; blending the sRGB bytes directly would
  // give about 128.
  EXPECT_NEAR(blended.r, Encode(0.5f), 2) << "alpha blended in linear light";
  EXPECT_NEAR(blended.b, Encode(0.5f * Decode(1.0f)), 2);
  // The overlay was registered by address and lives on this stack frame, so it must be taken out
  // before the function returns.
  RenderSystem::Get().RemoveOverlay(&hud);
}

}  // namespace
