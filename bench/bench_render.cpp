// Rendering costs. Goals:
// - BM_PrepareFrame: the CPU work of one camera's frame (culling, sorting, the draw list and the
//   sun's shadow casters) for 2,000 renderers over 200 materials: at most 200 us.
// - BM_TestRingFrame: a whole frame of the autoplay's test ring at 1280 x 720, drawn offscreen on
//   whatever OpenGL the machine gives (Mesa's software rasteriser in CI): reported.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <vector>

#include "content/cameras/chase_camera_rig.h"
#include "content/register_content.h"
#include "content/scene_view.h"
#include "content/vehicle_content.h"
#include "platform/app/gl_context.h"
#include "platform/assets/resources.h"
#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/render/render.h"
#include "vehicles/dravo_car_controller.h"

using namespace engine;

namespace {

void BM_PrepareFrame(benchmark::State& state) {
  Engine::Init();
  Screen::SetSize(1280, 720);
  QualitySettings::Reset();
  const int renderers = static_cast<int>(state.range(0));
  GameObject* camGo = GameObject::Create("Camera");
  camGo->transform()->SetPosition({0, 20, -60});
  camGo->transform()->LookAt(Vector3(0, 0, 60));
  Camera* cam = camGo->AddComponent<Camera>();
  cam->farClipPlane = 400;
  GameObject* sunGo = GameObject::Create("Sun");
  sunGo->transform()->SetRotation(Quat::Euler(45, -30, 0));
  sunGo->AddComponent<Light>()->shadows = LightShadows::Soft;

  std::vector<MaterialPtr> materials;
  for (int i = 0; i < 200; ++i)
    materials.push_back(Material::New(i % 10 == 0 ? "Tervane/Transparent" : "Tervane/Lit"));
  std::vector<MeshPtr> meshes = {MeshBuilder::Box(), MeshBuilder::Sphere(0.5f, 12, 8),
                                 MeshBuilder::Cylinder()};
  // A field of props in front of and around the camera: some out of view, some beyond it.
  for (int i = 0; i < renderers; ++i) {
    GameObject* go = GameObject::Create("Prop");
    go->transform()->SetPosition(
        {static_cast<float>(i % 50) * 4 - 100, 0, static_cast<float>(i / 50) * 6 - 40});
    go->AddComponent<MeshFilter>()->SetSharedMesh(meshes[static_cast<size_t>(i) % meshes.size()]);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(
        materials[static_cast<size_t>(i * 7) % materials.size()]);
  }
  CameraDrawList list;
  for (auto _ : state) {
    RenderSystem::Get().PrepareCamera(*cam, list);
    benchmark::DoNotOptimize(list.opaque.data());
  }
  state.counters["drawn"] = static_cast<double>(list.opaque.size() + list.transparent.size());
  state.counters["casters"] = static_cast<double>(list.shadowCasters.size());
  Engine::Shutdown();
}
BENCHMARK(BM_PrepareFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_TestRingFrame(benchmark::State& state) {
  std::string error;
  auto context = CreateOffscreenGlContext(&error);
  if (!context) {
    state.SkipWithError(("no offscreen OpenGL: " + error).c_str());
    return;
  }
  Engine::Init();
  Screen::SetSize(1280, 720);
  QualitySettings::Reset();
  QualitySettings::antiAliasing = static_cast<int>(state.range(0));
  RenderSystem::Get().SetBackend(std::make_unique<gl::GlBackend>());
  tervane::content::RegisterAllContent();
  tervane::content::SetUpDaylight();
  tervane::content::DressBankedTrack(
      Instantiate(Resources::LoadTemplate(tervane::content::kBankedTrackTemplateName)));
  GameObject* car =
      Instantiate(Resources::LoadTemplate(tervane::content::kCar9TemplateName),
                  Vector3(tervane::content::kBankedTrackRadius, 1.5f, 0), Quat::identity);
  tervane::content::DressCarWhenBare(car);
  tervane::content::CreateChaseCamera(car->GetComponent<tervane::Dravo_CarController>());
  Engine::RunFrames(30);
  std::vector<Color32> px;
  for (auto _ : state) {
    Engine::Frame();
    // Waits for the GPU to finish the frame.
    RenderSystem::Get().backend().ReadPixels(nullptr, {0, 0, 1, 1}, px);
  }
  state.counters["draws"] =
      static_cast<gl::GlBackend&>(RenderSystem::Get().backend()).lastFrameDraws();
  Engine::Shutdown();
  RenderSystem::Get().SetBackend(nullptr);
}
// The GPU work runs on the driver's threads: wall time is what counts.
BENCHMARK(BM_TestRingFrame)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

}  // namespace
