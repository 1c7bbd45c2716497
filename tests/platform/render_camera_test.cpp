// Cameras: point conversions against hand-computed values, culling, draw order, hooks, command
// buffers and image effects, on the headless backend.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/quaternion_math.h"
#include "tests/platform/render_fixture.h"

using namespace engine;
using render_test::RenderFixture;

namespace {

// Takes a camera from its projection maths up to full frames whose recorded commands are compared
// with expected lists. Most tests place boxes in front of the fixture's camera, change settings
// and run Engine::Frame, then read back what the headless backend recorded for the latest frame.
// Settings and objects carry over from one step to the next within a test, so later expectations
// build on earlier ones. Points are compared per component with a tolerance, while names and
// recorded flags must match exactly. The shadow test runs no frame and asks RenderSystem for the
// draw list directly.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Adds only a suite name to RenderFixture. gtest builds a new object and runs SetUp per test, so
// the camera and its settings start fresh each time.
class CameraTest : public RenderFixture {};

// 200 x 100 pixels, 90 degrees vertical: at depth d the view spans 2d high and 4d wide.
TEST_F(CameraTest, PointConversionsMatchHandComputedValues) {
  // The same point in three spaces. In viewport and screen points z stays the distance ahead of
  // the camera in world units, not a 0 to 1 depth.
  struct Case {
    Vector3 world, viewport, screen;
  };
  // Second row by hand: at depth 10 the view is 40 wide and 20 high, so x = 0.5 + 10/40 = 0.75 and
  // y = 0.5 + 10/20 = 1. Times 200 x 100 pixels that gives (150, 100).
  const Case cases[] = {
      {{0, 0, 10}, {0.5f, 0.5f, 10}, {100, 50, 10}},
      {{10, 10, 10}, {0.75f, 1.0f, 10}, {150, 100, 10}},
      {{-20, -5, 10}, {0.0f, 0.25f, 10}, {0, 25, 10}},
      {{4, -2, 4}, {0.75f, 0.25f, 4}, {150, 25, 4}},
  };
  for (const Case& c : cases) {
    ExpectNear(camera->WorldToViewportPoint(c.world), c.viewport);
    ExpectNear(camera->WorldToScreenPoint(c.world), c.screen);
    // The way back multiplies a viewport error by the view's width, 40 units at depth 10, hence
    // the wider tolerance.
    ExpectNear(camera->ViewportToWorldPoint(c.viewport), c.world, 1e-3f);
    ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world, 1e-3f);
  }
  Ray centre = camera->ScreenPointToRay({100, 50, 0});
  ExpectNear(centre.direction, {0, 0, 1});
  // Rays start on the near plane, not at the camera's position.
  ExpectNear(centre.origin, {0, 0, camera->nearClipPlane});
  Ray corner = camera->ViewportPointToRay({1, 1, 0});
  // One unit ahead, the top right corner lies 2 to the right and 1 up, which gives (2, 1, 1)
  // before normalizing.
  ExpectNear(corner.direction, glm::normalize(Vector3(2, 1, 1)));

  // Turned to look along +X and moved: the same relations in its own frame.
  camera->transform()->SetPositionAndRotation({5, 1, 0}, Quat::Euler(0, 90, 0));
  ExpectNear(camera->WorldToViewportPoint({15, 1, 0}), {0.5f, 0.5f, 10});
  // Looking along +X, -Z is to the right.
  ExpectNear(camera->WorldToViewportPoint({15, 1, -10}), {0.75f, 0.5f, 10});
  EXPECT_LT(camera->WorldToViewportPoint({-5, 1, 0}).z, 0) << "behind the camera";
}

TEST_F(CameraTest, FrustumCornersAndPixelRect) {
  std::array<Vector3, 4> c;
  // Corners come in the order bottom left, top left, top right, bottom right; code that indexes
  // the array relies on it.
  camera->CalculateFrustumCorners(Rect(0, 0, 1, 1), 10, c);
  ExpectNear(c[0], {-20, -10, 10});
  ExpectNear(c[1], {-20, 10, 10});
  ExpectNear(c[2], {20, 10, 10});
  ExpectNear(c[3], {20, -10, 10});

  // The right half of the frame: 100 x 100 pixels starting at x = 100. Screen points include that
  // offset, so the centre of the view lands at 100 + 50 = 150.
  camera->rect = Rect(0.5f, 0, 0.5f, 1);
  EXPECT_EQ(camera->pixelRect(), Rect(100, 0, 100, 100));
  EXPECT_FLOAT_EQ(camera->aspect(), 1);
  ExpectNear(camera->WorldToScreenPoint({0, 0, 10}), {150, 50, 10});

  camera->targetTexture = RenderTexture::New(64, 32);
  // The full rect has to come back first; with the half rect still set, the width would be 32 of
  // the texture's 64 pixels.
  camera->rect = Rect(0, 0, 1, 1);
  EXPECT_EQ(camera->pixelWidth(), 64);
  EXPECT_FLOAT_EQ(camera->aspect(), 2);
}

TEST_F(CameraTest, MainCameraIsTheTaggedEnabledOne) {
  EXPECT_EQ(Camera::main(), camera);
  GameObject* other = GameObject::Create("Depth");
  auto* depthCam = other->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  EXPECT_EQ(Camera::allCamerasCount(), 2);
  // Disabling the tagged camera leaves no main camera: the untagged one is not used in its place,
  // though it is still listed among the enabled cameras.
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{depthCam});
}

TEST_F(CameraTest, CullsByFrustumMaskAndLayerDistance) {
  const int kProps = 8, kFar = 9;
  Box("ahead", {0, 0, 10});
  Box("behind", {0, 0, -10});
  Box("aside", {100, 0, 10});
  Box("prop near", {0, 0, 20}, nullptr, kProps);
  Box("prop far", {0, 0, 60}, nullptr, kProps);
  Box("far layer", {0, 0, 30}, nullptr, kFar);
  // Limits layer 8 alone: the prop at 20 stays and the one at 60 goes, while the box on layer 9 at
  // 30 has no limit of its own.
  camera->layerCullDistances[kProps] = 50;

  Engine::Frame();
  auto names = DrawnNames();
  // Sorted because the question here is which boxes survive culling; the draw order has its own
  // test.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ahead", "far layer", "prop near"}));

  // Clears bit 9 and leaves the other layers on, so "far layer" is the one name that drops out.
  camera->cullingMask &= ~(1u << kFar);
  Engine::Frame();
  names = DrawnNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ahead", "prop near"}));

  // Along the axis a prop 45 m ahead and 30 m aside is within 50; spherically it is not.
  camera->cullingMask = ~0u;
  camera->fieldOfView = 120;
  Box("prop aside", {30, 0, 45}, nullptr, kProps);
  Engine::Frame();
  EXPECT_NE(std::find(DrawnNames().begin(), DrawnNames().end(), "prop aside"), DrawnNames().end());
  // Now the straight-line distance counts: sqrt(30² + 45²) is about 54, beyond the limit of 50,
  // where the depth of 45 was within it.
  camera->layerCullSpherical = true;
  Engine::Frame();
  auto spherical = DrawnNames();
  EXPECT_EQ(std::find(spherical.begin(), spherical.end(), "prop aside"), spherical.end());

  // Visibility is reported on the renderer.
  EXPECT_FALSE(GameObject::Find("behind")->GetComponent<MeshRenderer>()->isVisible());
  EXPECT_TRUE(GameObject::Find("ahead")->GetComponent<MeshRenderer>()->isVisible());
}

// Boxes are created in a mixed order, so that neither creation order nor distance alone could give
// the expected sequence.
TEST_F(CameraTest, OpaqueFrontToBackByMaterialThenSkyThenTransparentBackToFront) {
  auto red = Material::New("Tervane/Lit");
  auto blue = Material::New("Tervane/Lit");
  auto glass = Material::New("Tervane/Transparent");
  Box("red far", {0, 0, 30}, red);
  Box("blue near", {0, 0, 5}, blue);
  Box("red near", {0, 0, 10}, red);
  Box("blue far", {0, 0, 25}, blue);
  Box("glass near", {1, 0, 6}, glass);
  Box("glass far", {1, 0, 20}, glass);
  auto late = Material::New("Tervane/Lit");
  // The cutout is the nearest box of all, at 4, yet its later queue puts it behind the four lit
  // boxes, at index 4.
  late->SetRenderQueue(RenderQueue::AlphaTest);
  Box("cutout", {0, 0, 4}, late);
  RenderSettings::skybox = Material::New("Tervane/Skybox/Gradient");

  Engine::Frame();
  std::vector<std::string> order = DrawnNames();
  ASSERT_EQ(order.size(), 7u);
  // Each material's draws together and front to back; the later queue after all of them.
  auto pos = [&](const std::string& n) {
    return std::find(order.begin(), order.end(), n) - order.begin();
  };
  // Compares neighbours only, so the test does not fix whether red or blue is drawn first.
  EXPECT_EQ(pos("red far"), pos("red near") + 1);
  EXPECT_EQ(pos("blue far"), pos("blue near") + 1);
  EXPECT_EQ(pos("cutout"), 4);
  EXPECT_EQ(order[5], "glass far");
  EXPECT_EQ(order[6], "glass near");
  // The sky sits between the opaque and the transparent draws.
  auto draws = headless().Draws(camera);
  int sky = -1;
  for (size_t i = 0; i < draws.size(); ++i)
    if (draws[i].shaderName == "Tervane/Skybox/Gradient") sky = static_cast<int>(i);
  EXPECT_EQ(sky, 5);

  // Sorting order decides among transparent draws before distance.
  GameObject::Find("glass near")->GetComponent<MeshRenderer>()->sortingOrder = -1;
  Engine::Frame();
  order = DrawnNames();
  EXPECT_EQ(order[5], "glass near");
}

TEST_F(CameraTest, CamerasRenderInDepthOrderWithHooks) {
  // Writes the object's name and the hook to a shared log. The hooks use the pointer unchecked, so
  // log must be set before the first frame.
  struct Hooks : Component, CameraListener {
    ENGINE_COMPONENT(Hooks)
   public:
    std::vector<std::string>* log = nullptr;
    void OnPreCull() override { log->push_back(gameObject()->name() + " cull"); }
    void OnPreRender() override { log->push_back(gameObject()->name() + " pre"); }
    void OnPostRender() override { log->push_back(gameObject()->name() + " post"); }
  };
  std::vector<std::string> log;
  // The main camera exists first but has the higher depth, so "Back" at -1 must finish all three
  // of its hooks before the main camera starts.
  camera->depth = 1;
  camera->gameObject()->AddComponent<Hooks>()->log = &log;
  GameObject* back = GameObject::Create("Back");
  back->AddComponent<Camera>()->depth = -1;
  back->AddComponent<Hooks>()->log = &log;
  int events = 0;
  int token = Camera::onPostRender.Add([&](Camera*) { ++events; });
  Engine::Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"Back cull", "Back pre", "Back post", "Main Camera cull",
                                           "Main Camera pre", "Main Camera post"}));
  EXPECT_EQ(events, 2);
  // The callback holds a reference to the local counter, so it is taken off the static event
  // before the counter goes out of scope.
  Camera::onPostRender.Remove(token);
}

TEST_F(CameraTest, ClearFlagsDecideTheClear) {
  struct Case {
    CameraClearFlags flags;
    bool depth, color;
  };
  const Case cases[] = {{CameraClearFlags::Skybox, true, true},
                        {CameraClearFlags::SolidColor, true, true},
                        {CameraClearFlags::Depth, true, false}};
  for (const Case& c : cases) {
    camera->clearFlags = c.flags;
    camera->backgroundColor = Color(0.1f, 0.2f, 0.3f, 1);
    Engine::Frame();
    // Counting matters: without it the flag checks in the loop would pass just as well if no clear
    // had been recorded.
    int clears = 0;
    for (const auto& cmd : headless().lastFrame())
      if (cmd.kind == RecordedCommand::Kind::Clear && cmd.camera == camera) {
        ++clears;
        EXPECT_EQ(cmd.clearDepth, c.depth);
        EXPECT_EQ(cmd.clearColor, c.color);
      }
    EXPECT_EQ(clears, 1) << static_cast<int>(c.flags);
  }
  camera->clearFlags = CameraClearFlags::Nothing;
  Engine::Frame();
  for (const auto& cmd : headless().lastFrame())
    EXPECT_FALSE(cmd.kind == RecordedCommand::Kind::Clear && cmd.camera == camera);
}

TEST_F(CameraTest, CommandBuffersRunAtTheirEvents) {
  Box("solid", {0, 0, 5});
  Box("glass", {0, 0, 8}, Material::New("Tervane/Transparent"));
  auto mask = RenderTexture::New(50, 25, 24);
  auto buffer = CommandBuffer::New("Water: Underwater Mask");
  auto maskMat = Material::New("Tervane/Unlit");
  maskMat->name = "mask";
  // The buffer switches the target to the mask and never switches back; putting the camera's own
  // target back is left to the renderer.
  buffer->SetRenderTarget(mask);
  buffer->ClearRenderTarget(true, true, Color(0, 0, 0, 0));
  buffer->SetGlobalVector(Shader::PropertyToID("_CameraWS"), Vector4(1, 2, 3, 0));
  buffer->DrawMesh(MeshBuilder::Box(), Matrix4x4(1.0f), maskMat, 0, 0);
  camera->AddCommandBuffer(CameraEvent::AfterSkybox, buffer);

  Engine::Frame();
  std::vector<std::string> seq;
  for (const auto& c : headless().lastFrame())
    if (c.kind == RecordedCommand::Kind::Draw && c.camera == camera)
      seq.push_back(c.draw.renderer ? c.draw.renderer->gameObject()->name() : c.materialName);
  EXPECT_EQ(seq, (std::vector<std::string>{"solid", "mask", "glass"}));
  // The vector was only recorded into the buffer; reading it back after the frame shows that the
  // buffer was executed.
  EXPECT_EQ(Shader::GetGlobalVector("_CameraWS"), Vector4(1, 2, 3, 0));
  // The glass goes back to the camera's target after the buffer drew into the mask.
  for (const auto& c : headless().lastFrame()) {
    if (c.kind != RecordedCommand::Kind::Draw) continue;
    EXPECT_EQ(c.target, c.materialName == "mask" ? mask.get() : nullptr) << c.materialName;
  }

  camera->RemoveCommandBuffer(CameraEvent::AfterSkybox, buffer);
  EXPECT_EQ(camera->commandBufferCount(), 0);
  Engine::Frame();
  EXPECT_EQ(DrawnNames().size(), 2u);
}

// Logs which object and material ran and whether the output went to a temporary target or, when
// destination is null, to the frame. It then blits, so the image is handed on along the chain. log
// must be set before a frame runs.
class Tint : public ImageEffect {
  ENGINE_COMPONENT(Tint)
 public:
  std::vector<std::string>* log = nullptr;
  MaterialPtr material = Material::New("Tervane/Blit");
  void OnRenderImage(RenderTexture* source, RenderTexture* destination) override {
    log->push_back(gameObject()->name() + ":" + material->name +
                   (destination ? " -> temp" : " -> frame"));
    EXPECT_NE(source, nullptr);
    Graphics::Blit(source, destination, material.get(), 0);
  }
};

TEST_F(CameraTest, ImageEffectsRunInComponentOrderWhileEnabled) {
  std::vector<std::string> log;
  auto* first = camera->gameObject()->AddComponent<Tint>();
  first->material->name = "underwater";
  first->log = &log;
  auto* second = camera->gameObject()->AddComponent<Tint>();
  second->material->name = "wasted";
  second->log = &log;
  Box("solid", {0, 0, 5});

  Engine::Frame();
  // The last enabled effect writes the frame and the one before it a temporary target. With the
  // first switched off below, the second still ends in the frame.
  EXPECT_EQ(log, (std::vector<std::string>{"Main Camera:underwater -> temp",
                                           "Main Camera:wasted -> frame"}));
  // The scene went into a temporary target, not the frame.
  for (const auto& d : headless().Draws(camera)) {
    // Limits the check to the scene's boxes; a draw without a renderer may well go to the frame.
    if (d.draw.renderer) {
      EXPECT_NE(d.target, nullptr);
    }
  }

  log.clear();
  first->SetEnabled(false);
  Engine::Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"Main Camera:wasted -> frame"}));
  second->SetEnabled(false);
  log.clear();
  Engine::Frame();
  EXPECT_TRUE(log.empty());
  for (const auto& d : headless().Draws(camera)) {
    if (d.draw.renderer) {
      EXPECT_EQ(d.target, nullptr) << "no effect: straight into the frame";
    }
  }
}

TEST_F(CameraTest, ReplacementShaderDrawsOnlyMatchingRenderTypes) {
  Box("opaque", {0, 0, 5});
  Box("glass", {0, 0, 8}, Material::New("Tervane/Transparent"));
  camera->SetReplacementShader(Shader::Find("Tervane/DepthOnly"), "RenderType");
  Engine::Frame();
  auto draws = headless().Draws(camera);
  // The transparent box is left out altogether rather than drawn with its own shader, while the
  // opaque one keeps its renderer and changes shader.
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].draw.renderer->gameObject()->name(), "opaque");
  EXPECT_EQ(draws[0].shaderName, "Tervane/DepthOnly");
  camera->ResetReplacementShader();
  Engine::Frame();
  EXPECT_EQ(headless().Draws(camera).size(), 2u);
}

TEST_F(CameraTest, VisibilityGroupReportsChanges) {
  CullingGroup group;
  group.targetCamera = camera;
  group.SetBoundingSpheres({{{0, 0, 20}, 10}, {{0, 0, -50}, 1}});
  std::vector<std::pair<int, bool>> events;
  group.onStateChanged = [&](const CullingGroupEvent& e) {
    events.emplace_back(e.index, e.isVisible);
  };
  Engine::Frame();
  // Spheres count as not visible at the start, so the one ahead raises an event and the one behind
  // raises none.
  EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{0, true}}));
  EXPECT_TRUE(group.IsVisible(0));
  EXPECT_FALSE(group.IsVisible(1));
  Engine::Frame();
  EXPECT_EQ(events.size(), 1u) << "no change, no event";
  camera->transform()->SetRotation(Quat::Euler(0, 180, 0));
  Engine::Frame();
  // Turning round flips both spheres in one frame, and their events arrive in index order.
  EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {1, true}}));
  group.enabled = false;
  // Turning back would flip both spheres again, so a count still at 3 shows that the group was
  // left out.
  camera->transform()->SetRotation(Quat::identity);
  Engine::Frame();
  EXPECT_EQ(events.size(), 3u) << "a disabled group is not tested";
}

TEST_F(CameraTest, ShadowCastersFollowTheSunAndCastingModes) {
  GameObject* sunGo = GameObject::Create("Sun");
  sunGo->transform()->SetRotation(Quat::Euler(50, 30, 0));
  Light* sun = sunGo->AddComponent<Light>();
  Box("caster", {0, 0, 10});
  Box("no shadow", {2, 0, 10})->shadowCastingMode = ShadowCastingMode::Off;
  Box("shadow only", {-2, 0, 10})->shadowCastingMode = ShadowCastingMode::ShadowsOnly;

  CameraDrawList list;
  // Fills the list without drawing a frame. The same list is passed again below, so each call has
  // to replace what the last one left.
  RenderSystem::Get().PrepareCamera(*camera, list);
  EXPECT_FALSE(list.shadows) << "the sun casts no shadows yet";
  EXPECT_EQ(list.opaque.size(), 2u) << "shadow-only renderers are not drawn";

  sun->shadows = LightShadows::Soft;
  RenderSystem::Get().PrepareCamera(*camera, list);
  ASSERT_TRUE(list.shadows);
  std::vector<std::string> casters;
  for (const auto& d : list.shadowCasters) casters.push_back(d.renderer->gameObject()->name());
  std::sort(casters.begin(), casters.end());
  // Casting and drawing are separate: "no shadow" is drawn but does not cast, "shadow only" casts
  // but is not drawn.
  EXPECT_EQ(casters, (std::vector<std::string>{"caster", "shadow only"}));

  // The lowest quality level turns shadows off even though the light still asks for soft ones.
  QualitySettings::SetQualityLevel(0);
  EXPECT_EQ(QualitySettings::shadows, ShadowQuality::Disable);
  RenderSystem::Get().PrepareCamera(*camera, list);
  EXPECT_FALSE(list.shadows);
  // A level past the end is clamped to the last one. The fixture resets quality in SetUp, so this
  // does not leak into the next test.
  QualitySettings::SetQualityLevel(99);
  EXPECT_EQ(QualitySettings::GetQualityLevel(),
            static_cast<int>(QualitySettings::levels().size()) - 1);
}

TEST_F(CameraTest, BadPosesAndMeshesAreSkippedWithOneLine) {
  MeshRenderer* nan = Box("nan", {0, 0, 5});
  nan->transform()->SetPosition({std::numeric_limits<float>::quiet_NaN(), 0, 5});
  auto broken = Mesh::New("broken");
  broken->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Index 7 points past the three vertices, so the mesh must be refused before its data is used
  // for a draw.
  broken->SetTriangles({0, 1, 7});
  GameObject* go = GameObject::Create("broken");
  go->transform()->SetPosition({0, 0, 5});
  go->AddComponent<MeshFilter>()->SetSharedMesh(broken);
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::New("Tervane/Lit"));
  // Three frames, so that a message repeated per frame would count 3 instead of 1.
  Engine::RunFrames(3);
  EXPECT_TRUE(headless().Draws(camera).empty());
  EXPECT_EQ(Log::Count("non-finite pose"), 1);
  EXPECT_EQ(Log::Count("index 7 outside 3 vertices"), 1);
}

}  // namespace
