/*
 * Checks how rigid bodies respond to forces, drag, constraints, sleep, teleports, collisions and
 * scene changes. A typical test places a shape, gives it a Rigidbody through Body, writes to it,
 * calls Step and compares the result with a value worked out by hand for a step of 0.02 s. Body
 * takes the object, then the mass, then a flag for gravity, which is off unless asked for.
 * Velocity writes can be read back at once, while forces and torques wait for the next Step, so
 * the order of write, step and read matters throughout. Many bodies sit at a height of 50 to stay
 * clear of everything else.
 */
#include <cmath>

#include "tests/platform/physics_rig.h"

using namespace engine;
using namespace physics_rig;

namespace {

class PhysicsBodyTest : public physics_rig::PhysicsTest {};

TEST_F(PhysicsBodyTest, DragRemovesTheSameFractionEveryStep) {
  Rigidbody* rb = Body(Ball("ball", {0, 50, 0}));
  rb->SetDrag(0.12f);
  rb->SetAngularDrag(0.5f);
  rb->SetVelocity({10, 0, 0});
  rb->SetAngularVelocity({0, 2, 0});
  // Each step multiplies the speed by 1 - drag * dt, which is 0.9976 for the linear part and 0.99
  // for the spin.
  const float linear = 1.0f - 0.12f * 0.02f;
  const float angular = 1.0f - 0.5f * 0.02f;
  for (int i = 0; i < 5; ++i) {
    // Read before the step, so the ratio isolates one step and an error cannot hide in the running
    // total. The product of all five is checked at the end: 10 * 0.9976^5 is about 9.881.
    float v = rb->velocity().x;
    float w = rb->angularVelocity().y;
    Step();
    EXPECT_NEAR(rb->velocity().x / v, linear, 1e-6f) << "step " << i;
    EXPECT_NEAR(rb->angularVelocity().y / w, angular, 1e-6f) << "step " << i;
    EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
  }
  EXPECT_NEAR(rb->velocity().x, 10 * std::pow(linear, 5.0f), 1e-4f);
}

struct ModeCase {
  ForceMode mode;
  float mass;
  float linear;   // expected change of speed from 10 along x
  float angular;  // expected change of spin from 1 about y (ball radius 0.5: I = 0.1 m)
};

TEST_F(PhysicsBodyTest, ForceModesScaleByMassOnlyForForceAndImpulse) {
  // Each mode appears at masses 2 and 4: doubling the mass halves the result for Force and Impulse
  // and leaves the other two alone. Only Force and Acceleration are multiplied by the step time.
  const ModeCase cases[] = {
      {ForceMode::Force, 2, 10.0f / 2 * 0.02f, 1.0f / 0.2f * 0.02f},
      {ForceMode::Force, 4, 10.0f / 4 * 0.02f, 1.0f / 0.4f * 0.02f},
      {ForceMode::Acceleration, 2, 10.0f * 0.02f, 1.0f * 0.02f},
      {ForceMode::Acceleration, 4, 10.0f * 0.02f, 1.0f * 0.02f},
      {ForceMode::Impulse, 2, 10.0f / 2, 1.0f / 0.2f},
      {ForceMode::Impulse, 4, 10.0f / 4, 1.0f / 0.4f},
      {ForceMode::VelocityChange, 2, 10.0f, 1.0f},
      {ForceMode::VelocityChange, 4, 10.0f, 1.0f},
  };
  int i = 0;
  for (const ModeCase& c : cases) {
    // Balls of earlier cases stay in the world and keep moving; the 10 m spacing keeps them from
    // touching the new one.
    Rigidbody* rb = Body(Ball(Named("ball", i), {i * 10.0f, 50, 0}), c.mass);
    rb->AddForce({10, 0, 0}, c.mode);
    rb->AddTorque({0, 1, 0}, c.mode);
    // Nothing moves before the step: forces wait for it.
    EXPECT_EQ(rb->velocity(), Vector3(0));
    Step();
    EXPECT_NEAR(rb->velocity().x, c.linear, 1e-4f) << "case " << i;
    EXPECT_NEAR(rb->angularVelocity().y, c.angular, 1e-4f) << "case " << i;
    // Cleared after the step.
    Vector3 v = rb->velocity();
    // A second step with no new push: a force that lingered would add to the speed again.
    Step();
    EXPECT_NEAR(rb->velocity().x, v.x, 1e-5f) << "case " << i;
    ++i;
  }
}

TEST_F(PhysicsBodyTest, RelativeForceAndTorqueFollowTheBodyRotation) {
  GameObject* go = Ball("ball", {0, 50, 0});
  // A quarter turn about Y takes the body's +Z to the world's +X, so the relative push must show
  // up in x and not in z.
  go->transform()->SetRotation(glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0)));
  Rigidbody* rb = Body(go);
  rb->AddRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
  rb->AddRelativeTorque({0, 0, 1}, ForceMode::VelocityChange);
  Step();
  // The rotation is read after the step. That is still valid, because the body spins about its own
  // Z and such a turn leaves that axis where it was.
  Vector3 expected = go->transform()->rotation() * Vector3(0, 0, 1);
  EXPECT_NEAR(rb->velocity().x, 1, 1e-4f);
  EXPECT_NEAR(rb->velocity().z, 0, 1e-4f);
  EXPECT_NEAR(glm::length(rb->angularVelocity() - expected), 0, 1e-2f);
}

TEST_F(PhysicsBodyTest, FrozenAxesStayFrozenUnderWritesForcesAndGravity) {
  Rigidbody* rb = Body(Ball("ball", {0, 5, 0}), 1, true);
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX |
                     RigidbodyConstraints::FreezeRotationZ);
  rb->SetVelocity({1, 5, 2});
  // No step has run yet: the frozen components are dropped by the write itself, which is why exact
  // equality holds.
  EXPECT_EQ(rb->velocity(), Vector3(1, 0, 2));
  rb->SetAngularVelocity({3, 3, 3});
  EXPECT_EQ(rb->angularVelocity(), Vector3(0, 3, 0));
  // Now the push and the twist go only along frozen axes, with gravity pulling on Y as well.
  rb->AddForce({0, 100, 0}, ForceMode::VelocityChange);
  rb->AddTorque({5, 0, 5}, ForceMode::VelocityChange);
  Step(10);
  EXPECT_FLOAT_EQ(rb->transform()->position().y, 5);
  EXPECT_EQ(rb->velocity().y, 0);
  EXPECT_EQ(rb->angularVelocity().x, 0);
  EXPECT_EQ(rb->angularVelocity().z, 0);
  // The free axis is untouched: 1 m/s for 10 steps of 0.02 s is 0.2 m.
  EXPECT_NEAR(rb->transform()->position().x, 0.2f, 1e-4f);
}

TEST_F(PhysicsBodyTest, KinematicBodiesIgnoreVelocityWritesAndForces) {
  Rigidbody* rb = Body(Ball("ball", {0, 5, 0}), 1, true);
  // Has to come before the writes, since it is the kinematic state that makes them ignored.
  // Gravity is on for this body and must be ignored too.
  rb->SetIsKinematic(true);
  rb->SetVelocity({1, 1, 1});
  rb->AddForce({0, 100, 0}, ForceMode::VelocityChange);
  Step(5);
  EXPECT_EQ(rb->velocity(), Vector3(0));
  EXPECT_EQ(rb->transform()->position(), Vector3(0, 5, 0));
}

TEST_F(PhysicsBodyTest, AngularSpeedIsClampedToTheMaximum) {
  Rigidbody* rb = Body(Ball("ball", {0, 50, 0}));
  // Asks for 1000 rad/s so that the limit decides the result: 7 by default, then 50 once it is
  // raised.
  rb->AddTorque({0, 1000, 0}, ForceMode::VelocityChange);
  Step();
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 7.0f, 1e-4f);
  rb->SetMaxAngularVelocity(50);
  rb->AddTorque({0, 1000, 0}, ForceMode::VelocityChange);
  Step();
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 50.0f, 1e-3f);
}

TEST_F(PhysicsBodyTest, WritingTheTransformTeleportsTheBody) {
  Rigidbody* rb = Body(Ball("ball", {0, 50, 0}), 1, true);
  Step(5);
  Vector3 v = rb->velocity();
  // Five steps of gravity give about -0.98 m/s. Without a real speed here the later check that the
  // teleport keeps it would mean little.
  ASSERT_LT(v.y, -0.5f);
  rb->transform()->SetPosition({30, 10, 0});
  // Queries see it at once.
  RaycastHit hit;
  // There is no Step between the write and the ray, so the new position must have reached the
  // physics world already. The ray meets the top of the ball: 10 plus the radius of 0.5.
  ASSERT_TRUE(Physics::Raycast(Vector3(30, 20, 0), Vector3(0, -1, 0), hit));
  EXPECT_NEAR(hit.point.y, 10.5f, 1e-3f);
  Step();
  EXPECT_NEAR(rb->transform()->position().x, 30, 1e-4f);
  // It keeps falling from there with the speed it had.
  EXPECT_NEAR(rb->transform()->position().y, 10 + (v.y - 9.81f * 0.02f) * 0.02f, 1e-3f);
  EXPECT_NEAR(rb->velocity().y, v.y - 9.81f * 0.02f, 1e-3f);
  // The other direction: a write through the body shows in the transform without a step.
  rb->SetPosition({-5, 3, 0});
  EXPECT_EQ(rb->position(), Vector3(-5, 3, 0));
  EXPECT_EQ(rb->transform()->position(), Vector3(-5, 3, 0));
}

TEST_F(PhysicsBodyTest, CenterOfMassComesFromCollidersAndCanBeMoved) {
  GameObject* root = Box("root", {0, 50, 0});
  // The position is in world space even with a parent. Two equal boxes centred at x = 0 and x = 2
  // put the shared centre of mass at x = 1.
  Box("arm", {2, 50, 0}, {1, 1, 1}, root->transform());
  Rigidbody* rb = Body(root, 2);
  EXPECT_NEAR(glm::length(rb->centerOfMass() - Vector3(1, 0, 0)), 0, 1e-4f);
  EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - Vector3(1, 50, 0)), 0, 1e-4f);

  // At rest the transform stays where it is: the offset survives both ways of the sync.
  Step(3);
  EXPECT_NEAR(glm::length(root->transform()->position() - Vector3(0, 50, 0)), 0, 1e-5f);

  // A push through the centre of mass does not spin it; a push elsewhere does.
  rb->AddForceAtPosition({0, 0, 10}, rb->worldCenterOfMass(), ForceMode::Impulse);
  Step();
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 0, 1e-5f);
  // An impulse of 10 on 2 kg gives 5 m/s.
  EXPECT_NEAR(rb->velocity().z, 5, 1e-4f);

  rb->SetVelocity({0, 0, 0});
  // Moves the centre of mass onto the root's origin. The push at the origin below would have spun
  // the body a moment ago, with the centre 1 m away, and now must not.
  rb->SetCenterOfMass({0, 0, 0});
  Vector3 origin = root->transform()->position();
  EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - origin), 0, 1e-4f);
  rb->AddForceAtPosition({0, 0, 10}, origin, ForceMode::Impulse);
  Step();
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 0, 1e-5f);
  rb->AddForceAtPosition({0, 0, 10}, rb->worldCenterOfMass() + Vector3(1, 0, 0),
                         ForceMode::Impulse);
  Step();
  // The lever arm is +X and the push +Z, so their cross product points down -Y and the spin is
  // negative.
  EXPECT_LT(rb->angularVelocity().y, -0.1f);

  // The point velocity turns about the centre of mass.
  rb->SetVelocity({0, 0, 0});
  rb->SetAngularVelocity({0, 1, 0});
  Vector3 com = rb->worldCenterOfMass();
  EXPECT_NEAR(glm::length(rb->GetPointVelocity(com)), 0, 1e-5f);
  // Spin crossed with offset: (0, 1, 0) x (1, 0, 0) = (0, 0, -1). At the centre itself the offset
  // is zero, so nothing remains.
  EXPECT_NEAR(glm::length(rb->GetPointVelocity(com + Vector3(1, 0, 0)) - Vector3(0, 0, -1)), 0,
              1e-5f);

  // Back to automatic: the colliders decide again.
  rb->ResetCenterOfMass();
  EXPECT_NEAR(glm::length(rb->centerOfMass() - Vector3(1, 0, 0)), 0, 1e-4f);
}

TEST_F(PhysicsBodyTest, InertiaComesFromTheCollidersAndMass) {
  // A solid cube has m * a^2 / 6 about each axis: 3 * 1 / 6 = 0.5. The ball below has 0.4 * m *
  // r^2: 0.4 * 5 * 1 = 2.
  Rigidbody* cube = Body(Box("cube", {0, 50, 0}), 3);
  EXPECT_NEAR(glm::length(cube->inertiaTensor() - Vector3(0.5f)), 0, 1e-4f);
  Rigidbody* ball = Body(Ball("ball", {5, 50, 0}, 1.0f), 5);
  EXPECT_NEAR(glm::length(ball->inertiaTensor() - Vector3(2.0f)), 0, 1e-4f);
  // Changing the mass must recompute the inertia as well: twice the mass, twice the tensor.
  ball->SetMass(10);
  EXPECT_NEAR(glm::length(ball->inertiaTensor() - Vector3(4.0f)), 0, 1e-4f);
  // An explicit tensor replaces the computed one: the same twist would give 0.25 rad/s with the
  // old value of 4 and gives 1 with this.
  ball->SetInertiaTensor({1, 1, 1});
  ball->AddTorque({0, 1, 0}, ForceMode::Impulse);
  Step();
  EXPECT_NEAR(ball->angularVelocity().y, 1.0f, 1e-4f);
}

TEST_F(PhysicsBodyTest, SleepingBodyWakesOnForceAndVelocityWrites) {
  Rigidbody* rb = Body(Ball("ball", {0, 50, 0}), 1, true);
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  Step(3);
  EXPECT_TRUE(rb->IsSleeping());
  // Gravity is on, so an awake body would have fallen in these three steps.
  EXPECT_EQ(rb->transform()->position(), Vector3(0, 50, 0));
  // Waking happens in the call, not in the step after it. The push is sideways, so the drop
  // checked next comes from gravity acting again.
  rb->AddForce({1, 0, 0});
  EXPECT_FALSE(rb->IsSleeping());
  Step();
  EXPECT_LT(rb->transform()->position().y, 50);

  rb->Sleep();
  Step();
  rb->SetVelocity({0, 1, 0});
  EXPECT_FALSE(rb->IsSleeping());
  rb->Sleep();
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(PhysicsBodyTest, RestingBodyFallsAsleepAndStaysOnTheGround) {
  Ground();
  // Starts flush with the ground, its centre half its height above 0, so there is no fall to
  // settle from. 200 steps are 4 s of rest.
  Rigidbody* rb = Body(Box("crate", {0, 0.5f, 0}), 1, true);
  Step(200);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsBodyTest, KinematicMovePushesDynamicBodies) {
  Rigidbody* pusher = Body(Box("pusher", {-3, 50, 0}));
  pusher->SetIsKinematic(true);
  Rigidbody* ball = Body(Ball("ball", {0, 50, 0}));
  for (int i = 0; i < 60; ++i) {
    // A kinematic body is driven by targets: each step carries it 0.05 m, 3 m over the loop. Its
    // reported speed comes from that motion, 0.05 / 0.02 = 2.5 m/s.
    pusher->MovePosition(pusher->position() + Vector3(0.05f, 0, 0));
    Step();
  }
  EXPECT_NEAR(pusher->transform()->position().x, 0, 1e-3f);
  EXPECT_NEAR(pusher->velocity().x, 2.5f, 1e-3f);
  // The pusher ends at x = 0 with its face at 0.5, so a ball of radius 0.5 must be at about 1 or
  // further; 0.9 leaves room for some overlap.
  EXPECT_GT(ball->transform()->position().x, 0.9f);
  EXPECT_GT(ball->velocity().x, 1.0f);
}

TEST_F(PhysicsBodyTest, ContinuousDetectionStopsFastBodiesAtThinWalls) {
  Box("wall", {0, 50, 10}, {4, 4, 0.1f});
  Rigidbody* discrete = Body(Ball("discrete", {-1, 50, 0}, 0.1f));
  Rigidbody* continuous = Body(Ball("continuous", {1, 50, 0}, 0.1f));
  continuous->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
  // At 300 m/s a body moves 6 m per step. The discrete ball is tested at z = 6 and then at z = 12
  // and never overlaps the 0.1 m wall at 10; the continuous one is stopped in between.
  discrete->SetVelocity({0, 0, 300});
  continuous->SetVelocity({0, 0, 300});
  Step(4);
  EXPECT_GT(discrete->transform()->position().z, 11);
  EXPECT_LT(continuous->transform()->position().z, 10);
}

TEST_F(PhysicsBodyTest, GravityIsSettable) {
  EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
  Rigidbody* rb = Body(Ball("ball", {0, 50, 0}), 1, true);
  Physics::SetGravity({0, 0, 5});
  Step();
  // One step of 5 m/s^2 is 0.1 m/s. The y speed must stay zero, so the new vector replaces the old
  // pull and does not add to it.
  EXPECT_NEAR(rb->velocity().z, 0.1f, 1e-5f);
  EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
}

TEST_F(PhysicsBodyTest, ChildColliderMovesWithItsBodyAndRestsOnGround) {
  Ground();
  GameObject* root = GameObject::Create("root");
  root->transform()->SetPosition({0, 3, 0});
  // Placed in world space at y = 2, so it hangs 1 m below the root at 3. The root has no collider
  // of its own, and its body relies on this child's.
  Box("foot", {0, 2, 0}, {1, 1, 1}, root->transform());
  Body(root, 1, true);
  Step(150);
  // The foot's box is 1 m below the root and rests on the ground.
  EXPECT_NEAR(root->transform()->position().y, 1.5f, 0.03f);
  EXPECT_NEAR(root->transform()->Find("foot")->position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsBodyTest, TheWorldSurvivesAnEngineRestart) {
  Ground();
  Body(Ball("ball", {0, 3, 0}), 1, true);
  Step(10);
  // Shut down with the ball still in the air, so a live world is torn down in mid-simulation.
  // Nothing created before this may be used afterwards.
  Engine::Shutdown();
  EngineOptions o;
  // The new engine needs the 0.02 s frame set again, to match the step length used in these tests.
  o.headlessFrameSeconds = 0.02f;
  Engine::Init(o);
  Ground();
  Rigidbody* rb = Body(Ball("ball", {0, 1, 0}), 1, true);
  Step(100);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsBodyTest, ObjectsKeptAcrossLoadsMeetTheNewScene) {
  // The ground is built only when the level loads. There is none before that, so a ball resting at
  // 0.5 shows that it collides with the new scene.
  int level = SceneManager::AddToBuild("level", [](Scene&) { Ground("new ground"); });
  GameObject* ball = Ball("ball", {0, 2, 0});
  Body(ball, 1, true);
  // Must be marked before the load, or the ball would go with the old scene.
  DontDestroyOnLoad(ball);
  SceneManager::LoadScene(level);
  Step(120);
  ASSERT_TRUE(ball->IsAlive());
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsBodyTest, CopiesOfATemplateGetBodiesOfTheirOwn) {
  Ground();
  GameObject* crate = GameObject::CreateTemplate("crate");
  crate->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
  // The lid lies on top of the crate, from 0.5 to 1, so the lower face stays at -0.5 and a copy at
  // rest has its root at 0.5.
  Box("lid", {0, 0.75f, 0}, {1, 0.5f, 1}, crate->transform());
  Rigidbody* original = Body(crate, 5, true);
  original->SetCenterOfMass({0, 0.25f, 0});
  // A template's body stays out of the simulation, and so the template does not fall while its
  // copies do.
  EXPECT_FALSE(original->inWorld());
  // The copies start 3 m apart in x, so they land without touching each other.
  GameObject* a = Instantiate(crate, Vector3(0, 3, 0), Quat::identity);
  GameObject* b = Instantiate(crate, Vector3(3, 5, 0), Quat::identity);
  Step(150);
  for (GameObject* copy : {a, b}) {
    auto* rb = copy->GetComponent<Rigidbody>();
    ASSERT_TRUE(rb->inWorld());
    EXPECT_EQ(rb->colliders().size(), 2u);
    EXPECT_FLOAT_EQ(rb->mass(), 5);
    EXPECT_NEAR(rb->centerOfMass().y, 0.25f, 1e-4f);
    EXPECT_NEAR(copy->transform()->position().y, 0.5f, 0.03f);
  }
  EXPECT_EQ(crate->transform()->position(), Vector3(0));
}

TEST_F(PhysicsBodyTest, RemovingTheBodyLeavesItsCollidersStatic) {
  GameObject* crate = Box("crate", {0, 5, 0});
  Rigidbody* rb = Body(crate, 1, true);
  Step(5);
  EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), rb);
  // The body is gone when this returns, so no step runs in between, and rb must not be used after
  // it.
  DestroyImmediate(rb);
  Vector3 at = crate->transform()->position();
  Step(5);
  // Gravity had been moving the crate, so an exactly equal position after five steps shows that
  // nothing simulates it any more.
  EXPECT_EQ(crate->transform()->position(), at);
  EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), nullptr);
  RaycastHit hit;
  // The collider must outlive the body in the physics world: the ray from above still finds it,
  // now with no rigidbody to report.
  ASSERT_TRUE(Physics::Raycast(at + Vector3(0, 5, 0), Vector3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider, crate->GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, nullptr);
}

}  // namespace
