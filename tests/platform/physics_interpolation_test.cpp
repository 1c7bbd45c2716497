// Interpolated bodies: at 60 frames a second over 50 physics steps a second, a body's transform
// moves evenly every frame, while the body itself reads the simulated pose.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "platform/core/core.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

using namespace engine;

namespace {

struct Judder {
  float mean = 0, stdev = 0, maxStep = 0;
};

// A box sliding along +X at 20 m/s with no gravity or drag, filmed from the side by a fixed
// camera: the frame-to-frame change of its screen position.
Judder Film(RigidbodyInterpolation mode, std::vector<Vector3>* simulated = nullptr) {
  Engine::Init();  // 60 Hz headless frames, 50 Hz physics
  Screen::SetSize(1280, 720);
  GameObject* go = GameObject::Create("Car");
  go->AddComponent<BoxCollider>();
  auto* body = go->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetDrag(0);
  body->SetInterpolation(mode);
  body->SetVelocity({20, 0, 0});
  GameObject* camGo = GameObject::Create("Camera");
  camGo->transform()->SetPosition({10, 0, -30});
  Camera* cam = camGo->AddComponent<Camera>();

  Engine::RunFrames(5);
  std::vector<float> steps;
  float last = cam->WorldToScreenPoint(go->transform()->position()).x;
  for (int f = 0; f < 60; ++f) {
    Engine::Frame();
    float x = cam->WorldToScreenPoint(go->transform()->position()).x;
    steps.push_back(x - last);
    last = x;
    if (simulated) simulated->push_back(body->position());
  }
  Engine::Shutdown();
  Judder j;
  j.mean = std::accumulate(steps.begin(), steps.end(), 0.0f) / steps.size();
  for (float s : steps) {
    j.stdev += (s - j.mean) * (s - j.mean);
    j.maxStep = std::max(j.maxStep, std::abs(s));
  }
  j.stdev = std::sqrt(j.stdev / steps.size());
  return j;
}

TEST(RigidbodyInterpolation, SmoothsScreenMotionBetweenSteps) {
  Judder off = Film(RigidbodyInterpolation::None);
  Judder on = Film(RigidbodyInterpolation::Interpolate);
  // Same average speed on screen either way.
  EXPECT_NEAR(on.mean, off.mean, 0.05f * std::abs(off.mean));
  // Without interpolation frames see 0 or 1 step of motion: the change jumps about its mean.
  EXPECT_GT(off.stdev, 0.3f * std::abs(off.mean));
  EXPECT_LT(on.stdev, 0.02f * std::abs(on.mean));
  std::printf(
      "judder (stdev of the per-frame screen step, px): off %.2f, on %.3f, mean step %.2f px\n",
      off.stdev, on.stdev, off.mean);
}

TEST(RigidbodyInterpolation, TheBodyStillReadsTheSimulatedPose) {
  std::vector<Vector3> simulated;
  Film(RigidbodyInterpolation::Interpolate, &simulated);
  // Simulated positions only ever change by whole steps of 20 m/s x 0.02 s.
  for (size_t i = 1; i < simulated.size(); ++i) {
    float d = simulated[i].x - simulated[i - 1].x;
    float steps = d / 0.4f;
    EXPECT_NEAR(steps, std::round(steps), 1e-3f) << i;
  }
}

TEST(RigidbodyInterpolation, ATeleportIsNotSmoothedAndStaysPut) {
  Engine::Init();
  GameObject* go = GameObject::Create("Car");
  go->AddComponent<BoxCollider>();
  auto* body = go->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetInterpolation(RigidbodyInterpolation::Interpolate);
  Engine::RunFrames(10);
  go->transform()->SetPosition({100, 0, 0});
  Engine::RunFrames(3);
  EXPECT_NEAR(go->transform()->position().x, 100, 1e-4f) << "no slide back from the old place";
  EXPECT_NEAR(body->position().x, 100, 1e-4f);
  Engine::Shutdown();
}

}  // namespace
