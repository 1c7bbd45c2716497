// The walking character: the joystick turned by the on-foot camera's yaw, the walking and running
// speeds, the hand-over to the ragdoll the moment the feet leave the ground.
#include "character/tps_controller.h"

#include <vector>

#include "character/ragdoll_controller.h"
#include "platform/math/mathf.h"
#include "platform/math/vector_math.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "tests/character/character_fixture.h"

namespace tervane::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

class WalkTest : public CharacterTest {
 protected:
  // Taken from the capsule's own velocity, so it shows what the character really did, walls
  // included. The vertical part is dropped to leave the walking speed.
  static float HorizontalSpeed(const content::WalkingCharacter& w) {
    Vector3 v = w.controller->controller->velocity();
    v.y = 0;
    return engine::Vec3::Magnitude(v);
  }
  // The value that drives the animation blend. It can differ from HorizontalSpeed, as the analog
  // and wall tests show.
  static float AnimatorSpeed(const content::WalkingCharacter& w) {
    return w.config->animator->GetFloat(TPSController::kSpeedParameter);
  }
  // Repeats the ground check with the controller's own offset, radius and layers, at the position
  // it has now. Grounded instead holds the result of the controller's last check, which may be
  // from before its last step.
  static bool SphereTouches(const TPSController& c) {
    const Vector3 p = c.transform()->position();
    return engine::Physics::CheckSphere(Vector3(p.x, p.y - c.GroundedOffset, p.z), c.GroundedRadius,
                                        c.GroundLayers, engine::QueryTriggerInteraction::Ignore);
  }
};

// The walking direction is the stick's heading plus the camera's yaw. In the last case the stick
// (0.3, -0.3) heads 135 degrees, and 135 + 270 = 405, which is 45: the direction (d, 0, d).
TEST_F(WalkTest, TheJoystickTurnsWithTheCameraYaw) {
  Slab(0, 0, 200, 200);
  struct Case {
    float cameraYaw;
    Vector2 move;
    Vector3 direction;  // where the character walks and faces
  };
  // The sine and cosine of 45 degrees.
  const float d = 0.70710678f;
  const Case cases[] = {
      {0, {0, 1}, {0, 0, 1}},          {0, {1, 0}, {1, 0, 0}},    {90, {0, 1}, {1, 0, 0}},
      {90, {1, 0}, {0, 0, -1}},        {180, {0, 1}, {0, 0, -1}}, {-45, {-1, 0}, {-d, 0, -d}},
      {270, {0.3f, -0.3f}, {d, 0, d}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "camera yaw " << c.cameraYaw << ", move (" << c.move.x
                                      << ", " << c.move.y << ")");
    SetCameraYaw(c.cameraYaw);
    // Starts 20 m apart, from x = -60 to 60, keep every walk on the slab, which reaches 100 m each
    // way.
    content::WalkingCharacter w = Walker(Vector3(-60 + 20 * n++, 0, 0));
    ASSERT_NE(w.controller, nullptr);
    const Vector3 start = w.controller->transform()->position();
    w.input->move = c.move;
    RunSeconds(1.5f);
    const Vector3 moved = w.controller->transform()->position() - start;
    // A dot product of 0.999 allows about 2.6 degrees for the whole way from the start, so a wide
    // curve at the beginning would fail.
    EXPECT_GT(engine::Vec3::Dot(engine::Vec3::Normalize(moved), c.direction), 0.999f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(Yaw(w.controller),
                                          std::atan2(c.direction.x, c.direction.z) * 57.29578f),
                0, 1.0f);
    engine::Destroy(w.controller->gameObject());
  }
}

TEST_F(WalkTest, WalkRunAndReleaseApproachTheirSpeedsAtTheChangeRate) {
  Slab(0, 0, 200, 200);
  content::WalkingCharacter w = Walker();
  w.input->move = {0, 1};
  RunSeconds(1.5f);
  EXPECT_NEAR(HorizontalSpeed(w), w.controller->MoveSpeed, 0.1f);
  EXPECT_NEAR(AnimatorSpeed(w), w.controller->MoveSpeed, 0.01f);
  EXPECT_FLOAT_EQ(w.config->animator->GetFloat(TPSController::kMotionSpeedParameter), 1);

  w.input->sprint = true;
  RunSeconds(1.5f);
  EXPECT_NEAR(HorizontalSpeed(w), 5.335f, 0.1f);
  EXPECT_NEAR(AnimatorSpeed(w), 5.335f, 0.01f);

  // Released: the speed falls by the change rate's share of the gap each frame, the yaw stays.
  const float yaw = Yaw(w.controller);
  const float before = HorizontalSpeed(w);
  w.input->move = {0, 0};
  RunSeconds(1.0f / 60);
  // One frame at a change rate of 10 closes 10 / 60 of the gap to 0: from 5.335 the speed falls to
  // about 4.45.
  EXPECT_NEAR(w.controller->speed, before * (1 - 10.0f / 60), 0.05f);
  RunSeconds(1);
  // Decay alone would still leave about 0.00008 after these 61 frames. An exact 0 needs the speed
  // to be set to its target once it is close.
  EXPECT_FLOAT_EQ(w.controller->speed, 0);
  EXPECT_LT(AnimatorSpeed(w), 0.01f);
  EXPECT_FLOAT_EQ(Yaw(w.controller), yaw);
}

TEST_F(WalkTest, AnalogInputScalesTheSpeedButNotTheTarget) {
  Slab(0, 0, 200, 200);
  content::WalkingCharacter w = Walker();
  w.input->analogMovement = true;
  w.input->move = {0, 0.5f};
  RunSeconds(1.5f);
  // Outside the snap band the capsule heads for half the walking speed; the blend for all of it.
  EXPECT_NEAR(HorizontalSpeed(w), 1.5f, 0.1f);
  EXPECT_NEAR(AnimatorSpeed(w), 3, 0.01f);
  EXPECT_FLOAT_EQ(w.config->animator->GetFloat(TPSController::kMotionSpeedParameter), 0.5f);
}

TEST_F(WalkTest, AgainstAWallTheAnimatorSpeedFollowsTheTargetNotTheCapsule) {
  Slab(0, 0, 200, 200);
  // The wall's near face is at z = 1.5 - 0.5 = 1, in the way of a walk along +z from the origin.
  auto* wall = engine::GameObject::Create("Wall");
  wall->transform()->SetPosition(Vector3(0, 1, 1.5f));
  wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(10, 2, 1));
  content::WalkingCharacter w = Walker();
  w.input->move = {0, 1};
  RunSeconds(2);
  EXPECT_LT(HorizontalSpeed(w), 0.1f);
  EXPECT_LT(w.controller->transform()->position().z, 1.0f);
  EXPECT_NEAR(AnimatorSpeed(w), 3, 0.01f);
}

TEST_F(WalkTest, LeavingTheGroundHandsToTheRagdollInThatFrameWithTheWalkingVelocity) {
  Slab(0, 0, 4, 4);
  content::WalkingCharacter w = Walker();
  RagdollController* ragdoll = w.controller->ragdollController.get();
  ASSERT_NE(ragdoll, nullptr);
  // One body, to see the velocity handed on.
  auto* bone = engine::GameObject::Create("Hips", ragdoll->transform());
  bone->transform()->SetPosition(Vector3(50, 5, 0));
  auto* body = bone->AddComponent<engine::Rigidbody>();
  bone->AddComponent<engine::SphereCollider>();
  // Listed as a muscle, so that the hand-over has a body to pass the velocity to.
  ragdoll->muscles.push_back({"Hips", body});
  EXPECT_FALSE(ragdoll->gameObject()->activeSelf());

  w.input->move = {0, 1};
  Vector3 last = w.controller->transform()->position();
  Vector3 lastVelocity(0);
  bool handed = false;
  for (int i = 0; i < 3 * kFramesPerSecond && !handed; ++i) {
    // Read before the frame: if this frame turns out to be the hand-over, this is the velocity of
    // the last step walked, the one the ragdoll should receive.
    lastVelocity = w.controller->controller->velocity();
    engine::Engine::Frame();
    const Vector3 now = w.controller->transform()->position();
    if (!w.controller->enabled()) {
      handed = true;
      EXPECT_FALSE(SphereTouches(*w.controller)) << "the feet really left the ground";
      EXPECT_EQ(now, last) << "no step in the frame of the hand-over";
    } else {
      // The ground check comes before the step. The last walking frame can pass its check and then
      // step past the edge, so the sphere no longer touches while Grounded is still true; the next
      // frame hands over.
      EXPECT_TRUE(SphereTouches(*w.controller) || w.controller->Grounded);
      last = now;
    }
  }
  ASSERT_TRUE(handed);
  EXPECT_FALSE(w.controller->Grounded);
  // The slab ends at z = 2. The check sphere has a radius, so it still touches the edge when the
  // centre is a little beyond it.
  EXPECT_GT(last.z, 2.0f) << "walked to the edge first";
  EXPECT_TRUE(ragdoll->gameObject()->activeSelf());
  EXPECT_FALSE(w.controller->controller->enabled());
  EXPECT_TRUE(w.config->animator->GetBool(TPSController::kFallParameter));
  // The tolerance is tight: one 60th of a second of falling at 9.81 would already add 0.16.
  EXPECT_LT(engine::Vec3::Distance(body->velocity(), lastVelocity), 1e-3f);
  EXPECT_NEAR(lastVelocity.z, 3, 0.1f);

  // It never walks again on its own.
  const Vector3 at = w.controller->transform()->position();
  // The stick is still held forward during this second.
  RunSeconds(1);
  EXPECT_EQ(w.controller->transform()->position(), at);
}

TEST_F(WalkTest, BeforeTheRagdollIsBoundTheCharacterWaitsOffTheGround) {
  Slab(0, 0, 4, 4);
  content::WalkingCharacter w = Walker({0, 0, 0}, false);
  w.input->move = {0, 1};
  // The same walk off the edge, but the sign to wait for is Grounded, since the controller stays
  // enabled.
  ASSERT_TRUE(RunUntil([&] { return !w.controller->Grounded; }, 3));
  const Vector3 at = w.controller->transform()->position();
  RunSeconds(0.5f);
  EXPECT_TRUE(w.controller->enabled()) << "no ragdoll to hand to";
  EXPECT_FALSE(w.controller->Grounded) << "the check runs every frame";
  EXPECT_EQ(w.controller->transform()->position(), at) << "and there is no step off the ground";

  // Binding late is enough: the character is still off the ground, so the check in the very next
  // frame finds a ragdoll and hands over.
  RagdollController* ragdoll = content::BindStandInRagdoll(*w.controller);
  RunSeconds(1.0f / 60);
  EXPECT_FALSE(w.controller->enabled());
  EXPECT_TRUE(ragdoll->gameObject()->activeSelf());
}

TEST_F(WalkTest, OnlyTrackGroundAndWaterLayersCarryTheCharacter) {
  struct Case {
    int layer;
    bool carries;
  };
  const Case cases[] = {{kTrackLayer, true},
                        {kGroundLayer, true},
                        {engine::LayerMask::kWater, true},
                        {engine::LayerMask::kDefault, false},
                        {kCarVolumeLayer, false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::LayerMask::LayerToName(c.layer));
    // Slabs 4 m wide and 10 m apart, so a neighbour's slab cannot carry this character.
    const float x = 10.0f * n++;
    Slab(x, 0, 4, 4, c.layer);
    content::WalkingCharacter w = Walker({x, 0, 0});
    RunSeconds(0.1f);
    // A collider lies under the feet in every case and a ragdoll is bound, so the layer alone
    // decides. On a layer that does not carry, the first checks fail and the controller is
    // disabled.
    EXPECT_EQ(w.controller->enabled(), c.carries);
    EXPECT_EQ(w.controller->Grounded, c.carries);
  }
}

}  // namespace
}  // namespace tervane::testing
