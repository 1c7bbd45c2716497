// One physics step of six template cars lapping the banked test track: each car's controller and
// four wheels, the bodies and the world step. Frames are as long as the physics step, so every
// iteration is exactly one step (plus the cars' frame update that feeds it).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "content/vehicle_content.h"
#include "platform/assets/resources.h"
#include "platform/core/core.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion_math.h"
#include "vehicles/dravo_car_controller.h"

namespace {

using engine::Vector3;
using tervane::Dravo_CarController;
namespace content = tervane::content;

constexpr int kCars = 6;
constexpr float kLapSpeed = 60;  // km/h

float RingHeight(float radius) {
  const float inner = content::kBankedTrackRadius - content::kBankedTrackWidth / 2;
  const float rise = content::kBankedTrackWidth *
                     std::tan(content::kBankedTrackBankDegrees * engine::Mathf::Deg2Rad);
  return (radius - inner) / content::kBankedTrackWidth * rise;
}

void Place(Dravo_CarController* car, int slot) {
  float a = 360.0f * static_cast<float>(slot) / kCars;
  float r = content::kBankedTrackRadius;
  float rad = a * engine::Mathf::Deg2Rad;
  Vector3 p(r * std::sin(rad), RingHeight(r) + 0.3f, r * std::cos(rad));
  // Clockwise seen from above, the ring's centre on the right.
  car->rigid->SetPosition(p);
  car->rigid->SetRotation(engine::Quat::Euler(0, a + 90, -content::kBankedTrackBankDegrees));
  car->rigid->SetVelocity(Vector3(0));
  car->rigid->SetAngularVelocity(Vector3(0));
}

// The HUD's inputs of a driver holding the racing line: aim 12 m ahead on the centre circle.
void Drive(Dravo_CarController* car) {
  Vector3 p = car->transform()->position();
  float a = std::atan2(p.x, p.z) + 12.0f / content::kBankedTrackRadius;
  Vector3 aim(content::kBankedTrackRadius * std::sin(a), p.y,
              content::kBankedTrackRadius * std::cos(a));
  Vector3 local = car->transform()->InverseTransformPoint(aim);
  car->handSteerInput = engine::Mathf::Clamp(2.5f * local.x / 12.0f, -1.0f, 1.0f);
  car->gasInput = car->speed < kLapSpeed ? 1.0f : 0.0f;
}

bool OffTrack(const Dravo_CarController* car) {
  Vector3 p = car->transform()->position();
  float r = std::sqrt(p.x * p.x + p.z * p.z);
  return std::fabs(r - content::kBankedTrackRadius) > content::kBankedTrackWidth ||
         car->transform()->up().y < 0.5f;
}

void BM_CarPhysicsStep(benchmark::State& state) {
  engine::EngineOptions options;
  options.headlessFrameSeconds = 0.02f;
  engine::Engine::Init(options);
  content::RegisterVehicleContent();
  engine::Instantiate(engine::Resources::LoadTemplate(content::kBankedTrackTemplateName));
  std::vector<Dravo_CarController*> cars;
  for (int i = 0; i < kCars; ++i) {
    auto* go = engine::Instantiate(engine::Resources::LoadTemplate(content::kCar9TemplateName));
    cars.push_back(go->GetComponent<Dravo_CarController>());
    Place(cars.back(), i);
  }
  // Settle on the wheels and start the engines.
  for (int i = 0; i < 150; ++i) {
    for (auto* car : cars) Drive(car);
    engine::Engine::Frame();
  }

  int64_t frames = 0, replaced = 0;
  for (auto _ : state) {
    for (auto* car : cars) Drive(car);
    engine::Engine::Frame();
    if (++frames % 500 == 0) {
      state.PauseTiming();
      for (int i = 0; i < kCars; ++i)
        if (OffTrack(cars[i])) {
          Place(cars[i], i);
          ++replaced;
        }
      state.ResumeTiming();
    }
  }
  float speed = 0;
  for (auto* car : cars) speed += car->speed / kCars;
  state.counters["cars"] = kCars;
  state.counters["mean_kmh"] = speed;
  state.counters["replaced"] = static_cast<double>(replaced);
  engine::Engine::Shutdown();
}
BENCHMARK(BM_CarPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
