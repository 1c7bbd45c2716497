// All eight catalogue cars built by the car builder and seated on a start platform in an arc,
// each with its own wheel, paint and decal, drawn offscreen and written as a PNG for a person to
// look at (build/release/car_lineup.png); the picture is then read for each car's paint.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/car_templates.h"
#include "content/cars/decal_textures.h"
#include "content/scene_view.h"
#include "content/vehicle_content.h"
#include "content/wheel_templates.h"
#include "foundation/catalogue/archive_asset_collection.h"
#include "platform/app/display.h"
#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"
#include "platform/physics/collider.h"
#include "platform/render/render.h"
#include "vehicles/car_customize_keeper.h"
#include "vehicles/dravo_car_builder.h"

namespace tervane::testing {
namespace {

using engine::Color;
using engine::Vector3;

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kArcRadius = 19;
constexpr float kPi = 3.14159265f;

// Saturated paints of clearly different hues, so each car can be found in the picture.
const Color kPaints[] = {{0.85f, 0.12f, 0.10f}, {0.10f, 0.35f, 0.85f}, {0.95f, 0.75f, 0.08f},
                         {0.10f, 0.65f, 0.25f}, {0.95f, 0.45f, 0.05f}, {0.55f, 0.15f, 0.75f},
                         {0.05f, 0.70f, 0.75f}, {0.90f, 0.20f, 0.55f}};
// Matched to the paints by index, so both lists need an entry for each of the eight cars.
const Color kDecalColours[] = {{1, 1, 1}, {0.08f, 0.08f, 0.08f}, {1, 1, 1}, {0.1f, 0.1f, 0.1f},
                               {1, 1, 1}, {0.98f, 0.85f, 0.2f},  {1, 1, 1}, {0.1f, 0.1f, 0.1f}};

float Hue(const engine::Color32& c) {
  const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
  const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
  // Also keeps the divisions below from dividing by zero.
  if (hi - lo < 1e-3f) return -1;
  float h = hi == r   ? (g - b) / (hi - lo)
            : hi == g ? 2 + (b - r) / (hi - lo)
                      : 4 + (r - g) / (hi - lo);
  h *= 60;
  return h < 0 ? h + 360 : h;
}
// Spread of the channels relative to the brightest one: (204, 51, 51) gives 153 / 204 = 0.75.
// Black returns 0 instead of dividing by zero.
float Saturation(const engine::Color32& c) {
  const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  return hi == 0 ? 0 : static_cast<float>(hi - lo) / static_cast<float>(hi);
}
// Goes through 8-bit colour, so the wanted hue is rounded in the same way as the pixels it is
// compared with.
float HueOf(const Color& c) { return Hue(engine::Color32::FromColor(c)); }

// The deck the cars park on, with its collider top at y = 0, over a grass field.
engine::Collider* StartPlatform() {
  auto lit = [](const Color& c) {
    auto m = engine::Material::New("Tervane/Lit");
    m->SetColor(c);
    m->SetFloat("_Glossiness", 0.1f);
    return m;
  };
  // Creates an object with a mesh and a material at a position. The object is returned because the
  // deck still needs a collider; the other callers ignore it.
  auto visual = [](const char* name, engine::MeshPtr mesh, engine::MaterialPtr m,
                   const Vector3& at) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(m));
    return go;
  };
  visual("Field", engine::MeshBuilder::Plane({300, 300}), lit(Color(0.30f, 0.55f, 0.22f)),
         Vector3(0, -0.6f, 0));
  engine::GameObject* deck =
      visual("Start Platform", engine::MeshBuilder::Cylinder(kArcRadius + 5, 1.2f, 48),
             lit(Color(0.25f, 0.25f, 0.27f)), Vector3(0, -0.6f, 0));
  // The kerb is 0.4 wider in radius than the deck and its top lies at -0.62 + 0.55 = -0.07, so it
  // shows as a rim just below the parking surface and never covers it.
  visual("Platform Kerb", engine::MeshBuilder::Cylinder(kArcRadius + 5.4f, 1.1f, 48),
         lit(Color(0.85f, 0.15f, 0.12f)), Vector3(0, -0.62f, 0));
  auto* collider = deck->AddComponent<engine::BoxCollider>();
  // The centre is relative to the deck at -0.6, so the top is at -0.6 + 0.1 + 0.5 = 0, level with
  // the drawn surface. Moving the deck moves the collider too. The square of 48 by 48 encloses the
  // round deck of radius 24.
  collider->SetCenter(Vector3(0, 0.1f, 0));
  collider->SetSize(Vector3(2 * kArcRadius + 10, 1, 2 * kArcRadius + 10));
  return collider;
}

// White lines either side of where a car parks.
void ParkingBay(const Vector3& at, const Vector3& forward, const engine::MeshPtr& line,
                const engine::MaterialPtr& paint) {
  const engine::Quaternion turn = engine::Quat::LookRotation(forward, Vector3(0, 1, 0));
  for (float side : {-1.35f, 1.35f}) {
    engine::GameObject* go = engine::GameObject::Create("Bay Line");
    // The offset is turned with the car, so the lines run parallel to it. The boxes are 0.02 high
    // and centred at 0.01, so they rest on the deck with their tops just above it, clear of its
    // surface.
    go->transform()->SetPositionAndRotation(at + turn * Vector3(side, 0.01f, 0), turn);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(line);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
  }
}

TEST(CarLineUpScreenshot, EightBuiltCarsShowTheirPaintOnTheStartPlatform) {
  engine::EngineOptions options;
  options.headless = true;
  options.simulatedClock = true;
  engine::Engine::Init(options);
  engine::Log::StartCapture();
  engine::Log::SetEcho(false);
  engine::DisplaySettings settings;
  settings.width = kWidth;
  settings.height = kHeight;
  std::unique_ptr<engine::Display> display = engine::Display::Open(settings, false, true);
  if (display->mode() != engine::Display::Mode::Offscreen) {
    // The skip returns from the test at once, so the engine has to be shut down before it.
    engine::Engine::Shutdown();
    GTEST_SKIP() << "no offscreen OpenGL here";
  }
  content::RegisterVehicleContent();
  content::SetUpDaylight();
  engine::Collider* platform = StartPlatform();

  ArchiveAssetCollection* catalogue = ArchiveAssetCollection::Instance();
  ASSERT_NE(catalogue, nullptr);
  const auto& cars = content::CarPromises();
  const auto& wheels = content::WheelTemplateNames();
  const auto& decals = content::DecalIds();
  // The paints and decal colours are arrays of eight indexed by the car's number, so a ninth car
  // would read past their end.
  ASSERT_EQ(cars.size(), 8u);
  auto white = engine::Material::New("Tervane/Lit");
  white->SetColor(Color(0.92f, 0.92f, 0.9f));
  const engine::MeshPtr line = engine::MeshBuilder::Box(Vector3(0.14f, 0.02f, 5.6f));
  std::vector<engine::Transform*> built;
  std::set<std::string> fittedWheels;
  for (size_t i = 0; i < cars.size(); ++i) {
    // On an arc facing the camera, turned a little to show a flank.
    const float a = (-46 + 92 * static_cast<float>(i) / 7) * kPi / 180;
    const Vector3 at(kArcRadius * std::sin(a), 1.5f, kArcRadius * std::cos(a));
    const Vector3 toCentre = -glm::normalize(Vector3(at.x, 0, at.z));
    const Vector3 forward =
        engine::Quat::AngleAxis(i % 2 == 0 ? 35.0f : -35.0f, Vector3(0, 1, 0)) * toCentre;
    // The car starts 1.5 above the deck and is seated by the builder later, but its lines belong
    // on the ground, hence the height of 0 here.
    ParkingBay(Vector3(at.x, 0, at.z), forward, line, white);
    engine::GameObject* go =
        engine::Instantiate(catalogue->GetCars(cars[i].id), at, engine::Quaternion(1, 0, 0, 0));
    auto* keeper = go->GetComponent<CarCustomizeKeeper>();
    // Works on a copy: the property is held through a shared pointer, and writing to it directly
    // would change the look for every other holder, such as a template that shares it.
    auto look = std::make_shared<CarCustomizeProperty>(*keeper->property);
    // Wraps around when there are fewer wheels than cars: with six wheels, cars 6 and 7 get wheels
    // 0 and 1 again.
    look->wheelId = wheels[i % wheels.size()];
    look->mainColor = kPaints[i];
    look->decorColor = kDecalColours[i];
    // Shifted by one against the wheels, so car 0 wears decal 1 and, with six decals, car 5 wears
    // decal 0.
    look->decalTextureId = decals[(i + 1) % decals.size()];
    look->suspension = 0.5f;
    // The look has to be in place before Build runs, as the car is built from what its keeper
    // holds.
    keeper->property = look;
    Dravo_CarBuilder::Build(go->GetComponent<Dravo_CarController>(), platform, forward);
    built.push_back(go->transform());
    fittedWheels.insert(look->wheelId);
  }
  // Guards the picture's coverage: each wheel in the catalogue must be on at least one car.
  EXPECT_EQ(fittedWheels.size(), wheels.size());

  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  cam->SetTag(engine::Camera::kMainCameraTag);
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->fieldOfView = 42;
  cam->transform()->SetPosition(Vector3(0, 5.5f, -9.0f));
  cam->transform()->LookAt(Vector3(0, 0.3f, 14.0f));
  // Frames must run after the camera is placed, otherwise there is no picture of the line-up to
  // save or read.
  engine::Engine::RunFrames(3);

  const std::string file = std::string(TERVANE_TEST_BIN_DIR) + "/car_lineup.png";
  ASSERT_TRUE(display->WriteScreenshot(file)) << file;

  std::vector<engine::Color32> px;
  ASSERT_TRUE(
      engine::RenderSystem::Get().backend().ReadPixels(nullptr, {0, 0, kWidth, kHeight}, px));
  for (size_t i = 0; i < built.size(); ++i) {
    // Around the car's middle on screen, some pixels carry its paint's hue.
    const Vector3 s = camera->WorldToScreenPoint(built[i]->position() + Vector3(0, 0.7f, 0));
    ASSERT_GT(s.z, 0) << cars[i].id << " behind the camera";
    const float want = HueOf(kPaints[i]);
    int painted = 0;
    // The window is 121 by 81 pixels, 9801 in all, so the 150 asked for below is about 1.5 percent
    // of it. That leaves room for glass, wheels, decals and shadow.
    for (int y = static_cast<int>(s.y) - 40; y <= static_cast<int>(s.y) + 40; ++y)
      for (int x = static_cast<int>(s.x) - 60; x <= static_cast<int>(s.x) + 60; ++x) {
        // The window may reach over the edge of the picture; without this the index would leave
        // the buffer or wrap into the neighbouring row.
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
        const engine::Color32& c = px[static_cast<size_t>(y) * kWidth + x];
        const float d = std::fabs(Hue(c) - want);
        // Hue is a circle, so the shorter way round counts: a wanted 2 and a pixel at 355 are 353
        // apart one way but 7 the other, which matches. The saturation test is needed as well,
        // since a grey's hue of -1 would otherwise pass as red.
        if (Saturation(c) > 0.45f && std::min(d, 360 - d) < 14) ++painted;
      }
    EXPECT_GT(painted, 150) << cars[i].id << " does not show its paint";
  }
  // The engine goes down while the display still exists, so whatever it releases on the graphics
  // side still has its context.
  engine::Engine::Shutdown();
  display.reset();
}

}  // namespace
}  // namespace tervane::testing
