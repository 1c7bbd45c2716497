// Particle systems: emission by bursts, time and distance, lifetimes, play and stop with
// children, and the attractor's arrivals.
#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/particle_attractor.h"
#include "platform/render/particle_system.h"

using namespace engine;

namespace {

// Every test gets its own engine, so no system or object is carried into the next test.
class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Init(); }
  void TearDown() override { Engine::Shutdown(); }

  // A system that emits nothing by itself: long-lived, still particles in the world.
  static ParticleSystem* Quiet(const char* name, Transform* parent = nullptr) {
    // A null parent makes a root object. Fresh systems play without a call to Play: the tests
    // below set a rate or a burst and just run frames.
    GameObject* go = GameObject::Create(name, parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->emission.rateOverTime = 0;
    ps->main.startLifetime = 100;
    ps->main.startSpeed = 0;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->shape.enabled = false;  // from the system's origin
    return ps;
  }
  // Counts in frames of 1/60 s. Rounding, not truncation, keeps a product such as 0.2f * 60 at 12
  // frames even if it lands just below.
  static void Seconds(float s) { Engine::RunFrames(static_cast<int>(std::lround(s * 60))); }
};

TEST_F(ParticleTest, BurstsAndRatesEmitWhatTheyAsk) {
  ParticleSystem* burst = Quiet("burst");
  // The second burst reads as time 0.5, count 3, 2 cycles, 0.25 s apart. With lifetimes of 100 s
  // nothing dies here, so the live count equals the total emitted: 10 + 2 * 3 = 16.
  burst->emission.bursts = {{0, 10}, {0.5f, 3, 2, 0.25f}};
  Engine::RunFrames(1);
  EXPECT_EQ(burst->particleCount(), 10) << "a burst of 10 at the start";
  Seconds(1);
  EXPECT_EQ(burst->particleCount(), 16) << "then 3 at 0.5 s and 3 at 0.75 s";

  ParticleSystem* rate = Quiet("rate");
  rate->emission.rateOverTime = 30;
  Seconds(2);
  // 30 per second for 2 s. The slack of 1 covers a particle due right at the last frame.
  EXPECT_NEAR(rate->particleCount(), 60, 1);

  ParticleSystem* trail = Quiet("trail");
  trail->emission.rateOverDistance = 5;
  Seconds(1);
  EXPECT_EQ(trail->particleCount(), 0) << "standing still leaves no trail";
  // One frame per 5 cm move: at 5 per metre a particle is due every 0.2 m, which is every fourth
  // frame.
  for (int i = 0; i < 40; ++i) {
    trail->transform()->SetPosition(Vector3(0.05f * (i + 1), 0, 0));
    Engine::RunFrames(1);
  }
  EXPECT_NEAR(trail->particleCount(), 10, 1) << "two metres at five per metre";
  // Laid along the way, not in a clump at the end.
  float lo = 1e9f, hi = -1e9f;
  // World simulation space matters here: positions stay where they were emitted instead of
  // following the system. With no particles lo stays at 1e9 and the check on it fails.
  for (const Particle& p : trail->particles()) {
    lo = std::min(lo, p.position.x);
    hi = std::max(hi, p.position.x);
  }
  EXPECT_LT(lo, 0.5f);
  EXPECT_GT(hi, 1.5f);
}

TEST_F(ParticleTest, ParticlesDieAtTheirLifetimeAndChangeAsTheyAge) {
  ParticleSystem* ps = Quiet("sparks");
  ps->main.startLifetime = 0.5f;
  ps->main.startSize = 2;
  ps->main.gravityModifier = 1;
  ps->sizeOverLifetime.enabled = true;
  // The curve runs over age as a fraction of lifetime and scales the start size: at 0.25 s of 0.5
  // s it gives 0.5, so 2 becomes 1. The colour's alpha falls from 1 to 0 in the same way.
  ps->sizeOverLifetime.size = MinMaxCurve::FromCurve(AnimationCurve::Linear(0, 1, 1, 0));
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = Gradient(Color(1, 1, 0, 1), Color(1, 0, 0, 0));
  ps->Emit(5);
  Seconds(0.25f);
  ASSERT_EQ(ps->particleCount(), 5);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.size, 1, 0.05f) << "half its life: half its size";
  EXPECT_NEAR(p.color.a, 0.5f, 0.05f);
  // About -2.45 m/s. The tolerance of 0.2 is a little more than one frame of gravity, 9.81 / 60 =
  // 0.16.
  EXPECT_NEAR(p.velocity.y, -9.81f * 0.25f, 0.2f) << "falls with the gravity modifier";
  // Both sides of the 0.5 s lifetime are checked: 0.45 s in total leaves all five alive, 0.55 s
  // leaves none.
  Seconds(0.2f);
  EXPECT_EQ(ps->particleCount(), 5);
  Seconds(0.1f);
  EXPECT_EQ(ps->particleCount(), 0);

  ParticleSystem* once = Quiet("once");
  // Emission ends at 1 s, but a particle born just before lives to nearly 1.5 s. So 1.2 s falls
  // between the end of emission and the last death, and 1.7 s after both.
  once->main.loop = false;
  once->main.duration = 1;
  once->main.startLifetime = 0.5f;
  once->emission.rateOverTime = 20;
  Seconds(1.2f);
  EXPECT_TRUE(once->isPlaying()) << "its last particles are still alive";
  EXPECT_FALSE(once->isEmitting());
  Seconds(0.5f);
  EXPECT_TRUE(once->isStopped());
  EXPECT_EQ(once->particleCount(), 0);
}

TEST_F(ParticleTest, StopPauseAndClearReachTheChildren) {
  ParticleSystem* parent = Quiet("flame");
  ParticleSystem* child = Quiet("smoke", parent->transform());
  parent->emission.rateOverTime = child->emission.rateOverTime = 20;
  Seconds(0.5f);
  ASSERT_TRUE(parent->isPlaying() && child->isPlaying());

  parent->Stop();
  EXPECT_FALSE(parent->isPlaying());
  EXPECT_FALSE(child->isPlaying()) << "stopped with its parent";
  // Lifetimes of 100 s keep this count from dropping by age, so any change over the next half
  // second would mean new emission.
  const int left = child->particleCount();
  Seconds(0.5f);
  EXPECT_EQ(child->particleCount(), left) << "stopped systems emit no more";
  EXPECT_GT(left, 0) << "but keep what they emitted";

  parent->Play();
  Seconds(0.25f);
  EXPECT_TRUE(child->isEmitting());
  parent->Pause();
  // At 20 per second a running child would add about 10 in the half second that follows, so an
  // equal count shows it was really held.
  const int paused = child->particleCount();
  Seconds(0.5f);
  EXPECT_TRUE(child->isPaused());
  EXPECT_EQ(child->particleCount(), paused);
  parent->Play();
  EXPECT_TRUE(child->isPlaying()) << "play resumes a paused system";

  // The false leaves the children out. The clear takes effect at once, before any frame runs.
  parent->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(parent->particleCount(), 0);
  EXPECT_TRUE(child->isPlaying()) << "without children only the parent stops";
  // Clear reaches the children by default. The child is still playing, so its count has to be read
  // before another frame lets it emit again.
  parent->Clear();
  EXPECT_EQ(child->particleCount(), 0);
}

TEST_F(ParticleTest, ShapesPlaceAndAimTheirParticles) {
  struct Case {
    ParticleSystemShapeType type;
    const char* name;
  };
  // The first element names its type so that the loop can deduce the list's element type; the rest
  // can then be plain braces.
  for (Case c : {Case{ParticleSystemShapeType::Cone, "cone"},
                 {ParticleSystemShapeType::Sphere, "sphere"},
                 {ParticleSystemShapeType::Box, "box"},
                 {ParticleSystemShapeType::Edge, "edge"}}) {
    ParticleSystem* ps = Quiet(c.name);
    ps->shape.enabled = true;
    ps->shape.shapeType = c.type;
    ps->shape.radius = 2;
    ps->shape.angle = 30;
    ps->shape.length = 3;
    ps->shape.scale = Vector3(1, 2, 4);
    ps->shape.mesh = MeshBuilder::Plane(Vector2(4, 2), 2, 2);  // faces +Y
    // Unit speed makes each velocity a direction, so its components and dot products below can be
    // read as cosines.
    ps->main.startSpeed = 1;
    // No frame runs between this and the checks, so the positions are still the spawn points.
    ps->Emit(200);
    for (const Particle& p : ps->particles()) {
      const Vector3 x = p.position, v = p.velocity;
      switch (c.type) {
        case ParticleSystemShapeType::Cone:
          ASSERT_LE(std::hypot(x.x, x.y), 2.001f) << "inside the base";
          ASSERT_NEAR(x.z, 0, 1e-5f);
          // The cone opens along +Z from a disc in the XY plane; 30 degrees off that axis leaves a
          // z of at least 0.866.
          ASSERT_GE(v.z, std::cos(30 * 0.0174533f) - 1e-4f) << "within the cone's angle";
          break;
        case ParticleSystemShapeType::Sphere:
          ASSERT_LE(glm::length(x), 2.001f);
          ASSERT_GE(glm::dot(glm::normalize(x), v), 0.999f) << "outwards";
          break;
        case ParticleSystemShapeType::Box:
          // The box is centred on the origin, so each limit is half the scale: (1, 2, 4) gives
          // 0.5, 1 and 2.
          ASSERT_LE(std::fabs(x.x), 0.5f + 1e-5f);
          ASSERT_LE(std::fabs(x.y), 1.0f + 1e-5f);
          ASSERT_LE(std::fabs(x.z), 2.0f + 1e-5f);
          break;
        case ParticleSystemShapeType::Mesh:
          ASSERT_NEAR(x.y, 0, 1e-5f) << "on the surface";
          ASSERT_LE(std::fabs(x.x), 2 + 1e-5f);
          ASSERT_LE(std::fabs(x.z), 1 + 1e-5f);
          ASSERT_NEAR(v.y, 1, 1e-4f) << "along the face normal";
          break;
        case ParticleSystemShapeType::Edge:
          ASSERT_NEAR(x.x, 0, 1e-5f);
          ASSERT_GE(x.z, 0);
          ASSERT_LE(x.z, 3.0f + 1e-5f) << "along its length";
          break;
      }
    }
  }
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles) {
  auto run = [] {
    // The fixture has already started an engine. Restarting puts both runs at the same starting
    // state, and the last Init is closed by TearDown.
    Engine::Shutdown();
    Engine::Init();
    ParticleSystem* ps = Quiet("fountain");
    // A range of speeds and a sphere give the seed something to decide; with fixed values two
    // equal runs would show nothing.
    ps->main.startSpeed = MinMaxCurve(2, 6);
    ps->shape.enabled = true;
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->emission.rateOverTime = 50;
    Seconds(0.5f);
    // The lambda returns by value, so the particles are copied out and outlive the engine that the
    // next run shuts down.
    return ps->particles();
  };
  const std::vector<Particle> a = run();
  const std::vector<Particle> b = run();
  // Both asserts guard the loop: unequal sizes could index past the end of b, and two empty runs
  // would pass without comparing anything.
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position) << i;
}

TEST_F(ParticleTest, TheAttractorCallsBackOncePerParticle) {
  ParticleSystem* coins = Quiet("coins");
  coins->main.startLifetime = 0.3f;  // shorter than the flight: the pull keeps them alive
  coins->main.startSpeed = 3;
  coins->shape.enabled = true;
  coins->shape.shapeType = ParticleSystemShapeType::Sphere;
  Transform* panel = GameObject::Create("panel")->transform();
  // The panel is 5 m away, while 0.3 s at 3 m/s covers only 0.9 m, so without the pull no particle
  // would get there.
  panel->SetPosition(Vector3(4, 3, 0));
  // The attractor is given no system to work on; it shares the object with the one it pulls from.
  auto* attractor = coins->gameObject()->AddComponent<ParticleAttractor>();
  attractor->target = panel;
  int arrived = 0;
  // Captures the local counter by reference, so every frame that can report an arrival must run
  // inside this test body.
  attractor->OnParticleArrived = [&] { ++arrived; };
  coins->Emit(10);
  Seconds(3);
  EXPECT_EQ(arrived, 10);
  EXPECT_EQ(attractor->pending(), 0);
  Seconds(1);
  EXPECT_EQ(arrived, 10) << "no particle reports twice";
}

}  // namespace
