// Configurable and fixed joints: the implicit slerp drive at spring 10,000, angular limits,
// locked anchors, breaking, rewritten anchors and cloning, at 0.02 s and 0.01 s steps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "tests/platform/physics_rig.h"

namespace {

using namespace engine;
using Motion = ConfigurableJointMotion;

// Gives the angle in degrees. The absolute value is needed because q and -q are the same rotation,
// and the min keeps rounding just above 1 from turning acos into NaN. Two rotations 90 degrees
// apart have a dot of 0.7071, whose acos is 0.785; doubled and scaled, that is 90.
float AngleBetween(const Quaternion& a, const Quaternion& b) {
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return 2 * std::acos(std::min(1.0f, d)) * 57.2957795f;
}

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class JointTest : public physics_rig::FixedStepTest {
 protected:
  // Angular drag is zeroed so that the joints alone slow a turning body; the damper test's closed
  // formula depends on it.
  static Rigidbody* Block(const std::string& name, const Vector3& pos, const Vector3& size,
                          float mass, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize(size);
    Rigidbody* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    rb->SetAngularDrag(0);
    return rb;
  }

  // The anchor is in the local space of the body that carries the joint. Position is locked on all
  // three axes, while the angular motions keep their defaults and are left to each test.
  static ConfigurableJoint* Joint(Rigidbody* on, Rigidbody* to, const Vector3& anchor) {
    auto* j = on->gameObject()->AddComponent<ConfigurableJoint>();
    j->connectedBody = to;
    j->anchor = anchor;
    j->xMotion = j->yMotion = j->zMotion = Motion::Locked;
    return j;
  }
};

// Each test runs at 50 and at 100 steps a second, so no expected value may depend on the step
// length unless it is worked out from dt().
INSTANTIATE_TEST_SUITE_P(Steps, JointTest, ::testing::Values(0.02f, 0.01f));

TEST_P(JointTest, StiffSlerpDriveHoldsItsTargetForTenSeconds) {
  enum class Rig { OnGround, Floating, KinematicBase };
  for (Rig rig : {Rig::OnGround, Rig::Floating, Rig::KinematicBase}) {
    GameObject* ground = GameObject::Create("ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    // The pieces just touch: the torso spans y 0 to 0.5 on the ground, whose top is at 0, and the
    // arm spans 0.5 to 1.3.
    Rigidbody* torso = Block("torso", {0, 0.25f, 0}, {0.6f, 0.5f, 0.4f}, 10);
    Rigidbody* arm = Block("arm", {0, 0.9f, 0}, {0.1f, 0.8f, 0.1f}, 1);
    if (rig == Rig::Floating) {
      // Both are raised by 3, which keeps the 0.65 between their centres, so the same anchor fits
      // every rig.
      torso->transform()->SetPosition({0, 3.25f, 0});
      arm->transform()->SetPosition({0, 3.9f, 0});
      torso->SetUseGravity(false);
      arm->SetUseGravity(false);
    }
    if (rig == Rig::KinematicBase) torso->SetIsKinematic(true);
    // The arm's lower end, at world height 0.9 - 0.4 = 0.5, is the middle of the torso's top face.
    ConfigurableJoint* j = Joint(arm, torso, {0, -0.4f, 0});
    j->rotationDriveMode = RotationDriveMode::Slerp;
    j->slerpDrive = {10000, 100, 10000};
    // The drive turns the joint to the inverse of the target: here the arm leans 40 degrees
    // and twists 25.
    Quaternion target = Quat::AngleAxis(-40, Vec3::right) * Quat::AngleAxis(25, Vec3::up);
    j->targetRotation = target;
    float worst = 0;
    for (int s = 0; s < 10; ++s) {
      Run(1);
      // Measured in the torso's frame, so a torso that tips or drifts does not count as an error
      // of the drive.
      Quaternion rel = glm::inverse(torso->transform()->rotation()) * arm->transform()->rotation();
      // Sampled once a second, so the drive has one second to reach its target before the first
      // reading and must then hold it for the other nine.
      worst = std::max(worst, AngleBetween(rel, glm::inverse(target)));
      ASSERT_TRUE(Finite(arm->position()));
      // Compares the two spins, which shows jitter even when the sampled angle happens to be
      // right.
      EXPECT_LT(glm::length(arm->angularVelocity() - torso->angularVelocity()), 0.01f);
      // The anchors stay together.
      Vector3 a = arm->transform()->TransformPoint(j->anchor);
      // connectedAnchor is not written here, so the joint must have filled it in from the set-up
      // pose for the two points to meet.
      Vector3 b = torso->transform()->TransformPoint(j->connectedAnchor);
      EXPECT_LT(glm::length(a - b), 0.005f);
    }
    EXPECT_LT(worst, 0.5f) << static_cast<int>(rig);
    if (rig == Rig::OnGround) {
      EXPECT_NEAR(torso->position().y, 0.25f, 0.01f);
    }
    // Removed at once, because the next rig is built in the same place and would collide with this
    // one.
    for (GameObject* go : {ground, torso->gameObject(), arm->gameObject()}) DestroyImmediate(go);
  }
}

TEST_P(JointTest, DriveWithoutAConnectedBodyTurnsAgainstTheWorld) {
  Rigidbody* body = Block("body", {0, 3, 0}, {1, 0.2f, 0.4f}, 4);
  body->SetUseGravity(false);
  auto* j = body->gameObject()->AddComponent<ConfigurableJoint>();
  j->xMotion = j->yMotion = j->zMotion = Motion::Locked;
  j->rotationDriveMode = RotationDriveMode::Slerp;
  // The limit of 1e30 leaves the drive in effect uncapped.
  j->slerpDrive = {10000, 100, 1e30f};
  j->targetRotation = Quat::AngleAxis(90, Vec3::up);
  Run(3);
  // With no connected body the target is taken against the world, and the body settles at its
  // inverse: a target of +90 about up ends at -90.
  EXPECT_LT(AngleBetween(body->rotation(), Quat::AngleAxis(-90, Vec3::up)), 0.5f);
  EXPECT_NEAR(glm::length(body->position() - Vector3(0, 3, 0)), 0, 0.01f);
}

TEST_P(JointTest, MaximumForceCapsTheDrive) {
  // A 10 kg plate on a pivot: a drive capped at 2 N m cannot lift it against gravity.
  Rigidbody* plate = Block("plate", {1, 3, 0}, {2, 0.1f, 0.5f}, 10);
  auto* j = plate->gameObject()->AddComponent<ConfigurableJoint>();
  // Half the plate's length of 2, so the pivot lies at world (0, 3, 0) and the centre of mass 1 m
  // from it. Level, gravity pulls with about 10 * 9.81 * 1 = 98 N m, far above the cap of 2.
  j->anchor = {-1, 0, 0};
  // The joint's x axis is laid along world z, so with the other two angular axes locked the plate
  // can turn just in the vertical plane.
  j->axis = {0, 0, 1};
  j->xMotion = j->yMotion = j->zMotion = Motion::Locked;
  j->angularYMotion = j->angularZMotion = Motion::Locked;
  j->rotationDriveMode = RotationDriveMode::Slerp;
  j->slerpDrive = {10000, 100, 2};
  // Hanging straight down would put the centre at 3 - 1 = 2.
  Run(2);
  // Hanging down from the pivot.
  EXPECT_LT(plate->position().y, 2.2f);
  // The drive is rewritten on a live joint and must take effect without recreating it. A spring of
  // 10,000 per radian sags by about 98 / 10,000 = 0.01 rad under the plate, or 0.01 m at 1 m,
  // which is inside the tolerance of 0.02.
  j->slerpDrive = {10000, 100, 1e30f};
  Run(2);
  EXPECT_NEAR(plate->position().y, 3, 0.02f);
}

TEST_P(JointTest, ADamperOnlyDriveSlowsAHeavyBodyAtTheImplicitRate) {
  // Far softer than the body is heavy (cfm per unit inertia in the hundreds): still stable.
  Rigidbody* slab = Block("slab", {0, 3, 0}, {2, 0.2f, 2}, 50);
  slab->SetUseGravity(false);
  auto* j = slab->gameObject()->AddComponent<ConfigurableJoint>();
  j->xMotion = j->yMotion = j->zMotion = Motion::Locked;
  j->rotationDriveMode = RotationDriveMode::Slerp;
  j->slerpDrive = {0, 5, 1e30f};
  // One step runs before the spin is set, so the two measured seconds start with the joint already
  // simulated.
  Run(dt());
  slab->SetAngularVelocity({0, 2, 0});
  Run(2);
  // A box's inertia about its vertical axis is m(x² + z²) / 12, here 50 * 8 / 12 = 33.3.
  float inertia = 50 * (4 + 4) / 12.0f;
  // Rounded because 2 / 0.02f need not come out as exactly 100.
  float steps = std::round(2 / dt());
  // An implicit damper divides the spin by 1 + damper * dt / inertia at each step. At 0.02 s that
  // is 1.003 over 100 steps, which takes 2 rad/s to about 1.48; 0.01 s gives nearly the same.
  float expected = 2 / std::pow(1 + 5 * dt() / inertia, steps);
  EXPECT_NEAR(slab->angularVelocity().y, expected, 0.02f * expected);
}

TEST_P(JointTest, AngularLimitsHoldAgainstGravity) {
  // x, y and z are the angular motions about the joint's own axes, and maxDegrees is how far the
  // rod should droop below level, with 90 meaning that nothing holds it.
  struct Case {
    const char* name;
    Vector3 axis;
    Motion x, y, z;
    float maxDegrees;
  };
  // A 1 m rod pivoted at one end, starting level; gravity swings it down 90 degrees unless held.
  const Case cases[] = {
      {"twist", {0, 0, 1}, Motion::Limited, Motion::Locked, Motion::Locked, 30},
      {"swing cone", {1, 0, 0}, Motion::Locked, Motion::Limited, Motion::Limited, 20},
      {"swing z only", {1, 0, 0}, Motion::Free, Motion::Locked, Motion::Limited, 40},
      {"free", {0, 0, 1}, Motion::Free, Motion::Free, Motion::Free, 90},
  };
  for (const Case& c : cases) {
    Rigidbody* rod = Block(c.name, {0.5f, 5, 0}, {1, 0.05f, 0.05f}, 2);
    auto* j = rod->gameObject()->AddComponent<ConfigurableJoint>();
    j->anchor = {-0.5f, 0, 0};
    // The fall is a turn about world z. An axis along z makes it a twist about the joint's x,
    // while an axis along the rod makes it a swing.
    j->axis = c.axis;
    j->xMotion = j->yMotion = j->zMotion = Motion::Locked;
    j->angularXMotion = c.x;
    j->angularYMotion = c.y;
    j->angularZMotion = c.z;
    j->lowAngularXLimit.limit = -30;
    j->highAngularXLimit.limit = 30;
    j->angularYLimit.limit = 20;
    // The z limit is 40 when z alone is limited, and otherwise 20 to match the y limit, which
    // gives the cone case the same limit on both swing axes.
    j->angularZLimit.limit = c.z == Motion::Limited && c.y == Motion::Locked ? 40 : 20;
    float deepest = 0;
    for (int i = 0; i < 40; ++i) {
      Run(0.1f);
      Vector3 dir = rod->transform()->right();
      // The rod's right axis points from the pivot to the free end, so the arcsine of its downward
      // part is the droop: a dir.y of -0.5 reads as 30 degrees. The clamp keeps rounding out of
      // asin's undefined range.
      deepest = std::max(deepest, std::asin(std::clamp(-dir.y, -1.0f, 1.0f)) * 57.2957795f);
    }
    if (c.maxDegrees < 90) {
      // Checked from both sides: the rod must reach its limit as well as stop there.
      EXPECT_NEAR(deepest, c.maxDegrees, 3) << c.name;
    } else {
      EXPECT_GT(deepest, 80) << c.name;
    }
    // The pivot stayed where it was.
    EXPECT_LT(glm::length(rod->transform()->TransformPoint(j->anchor) - Vector3(0, 5, 0)), 0.01f)
        << c.name;
    DestroyImmediate(rod->gameObject());
  }
}

TEST_P(JointTest, FixedJointKeepsTheSetUpPoseWhileTheyFall) {
  GameObject* ground = GameObject::Create("ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
  Rigidbody* a = Block("a", {0, 2, 0}, {0.5f, 0.5f, 0.5f}, 3);
  Rigidbody* b = Block("b", {0.8f, 2.3f, 0}, {0.3f, 0.3f, 0.3f}, 1);
  // The turn comes before the joint is added, because the joint holds the pose it finds when it is
  // set up.
  b->transform()->SetRotation(Quat::AngleAxis(30, Vec3::forward));
  Transform* ta = a->transform();
  Transform* tb = b->transform();
  Quaternion rel0 = glm::inverse(ta->rotation()) * tb->rotation();
  // Taken in a's frame, so the pair may land and tumble together without changing it.
  Vector3 offset0 = glm::inverse(ta->rotation()) * (tb->position() - ta->position());
  b->gameObject()->AddComponent<FixedJoint>()->connectedBody = a;
  Run(3);
  // Shows that the pair really fell and is not pinned to the world.
  EXPECT_LT(a->position().y, 1);
  Quaternion rel = glm::inverse(ta->rotation()) * tb->rotation();
  Vector3 offset = glm::inverse(ta->rotation()) * (tb->position() - ta->position());
  EXPECT_LT(AngleBetween(rel, rel0), 1.0f);
  EXPECT_LT(glm::length(offset - offset0), 0.01f);
}

TEST_P(JointTest, AJointBreaksAboveItsBreakForce) {
  struct Case {
    float breakForce;
    bool breaks;
  };
  for (Case c : {Case{50, true}, Case{1e6f, false}}) {
    Rigidbody* weight = Block("weight", {0, 4, 0}, {0.4f, 0.4f, 0.4f}, 10);  // 98 N
    auto* j = weight->gameObject()->AddComponent<FixedJoint>();
    j->breakForce = c.breakForce;
    Run(0.5f);
    // Breaking removes the component itself, so a null lookup is the sign of a broken joint.
    EXPECT_EQ(weight->GetComponent<FixedJoint>() == nullptr, c.breaks) << c.breakForce;
    // Half a second of free fall is about 1.2 m, which takes the weight from 4 to well below 3.5.
    EXPECT_EQ(weight->position().y < 3.5f, c.breaks) << c.breakForce;
    DestroyImmediate(weight->gameObject());
  }
}

TEST_P(JointTest, RewrittenConnectedAnchorMovesTheBody) {
  Rigidbody* base = Block("base", {0, 2, 0}, {0.4f, 0.4f, 0.4f}, 1);
  base->SetIsKinematic(true);
  Rigidbody* bob = Block("bob", {0, 1, 0}, {0.2f, 0.2f, 0.2f}, 1);
  ConfigurableJoint* j = Joint(bob, base, {0, 0, 0});
  // Turned off so that the written anchor counts and not one worked out from the pose.
  j->autoConfigureConnectedAnchor = false;
  j->connectedAnchor = {0, -1, 0};
  j->angularXMotion = j->angularYMotion = j->angularZMotion = Motion::Locked;
  Run(0.5f);
  EXPECT_NEAR(bob->position().y, 1, 0.01f);
  // Written on a joint already in use. The anchor on bob is its centre, so its position should go
  // straight to (0.5, 2 - 1).
  j->connectedAnchor = {0.5f, -1, 0};
  Run(1);
  EXPECT_NEAR(bob->position().x, 0.5f, 0.01f);
  EXPECT_NEAR(bob->position().y, 1, 0.01f);
}

TEST_P(JointTest, ClonedJointsConnectToTheClonedBodies) {
  GameObject* root = GameObject::CreateTemplate("rig");
  GameObject* upper = GameObject::Create("upper", root->transform());
  upper->AddComponent<BoxCollider>()->SetSize({0.2f, 0.5f, 0.2f});
  Rigidbody* up = upper->AddComponent<Rigidbody>();
  // Kinematic, so it stays put and the cloned joint has to carry the lower body's weight.
  up->SetIsKinematic(true);
  GameObject* lower = GameObject::Create("lower", root->transform());
  lower->transform()->SetLocalPosition({0, -0.6f, 0});
  lower->AddComponent<BoxCollider>()->SetSize({0.2f, 0.5f, 0.2f});
  lower->AddComponent<Rigidbody>();
  auto* j = lower->AddComponent<ConfigurableJoint>();
  j->connectedBody = up;
  j->anchor = {0, 0.3f, 0};
  j->xMotion = j->yMotion = j->zMotion = Motion::Locked;
  j->angularXMotion = j->angularYMotion = j->angularZMotion = Motion::Locked;

  GameObject* copy = Instantiate(root, Vector3(5, 3, 0), Quat::identity);
  auto* cj = copy->transform()->Find("lower")->gameObject()->GetComponent<ConfigurableJoint>();
  Rigidbody* cu = copy->transform()->Find("upper")->gameObject()->GetComponent<Rigidbody>();
  ASSERT_NE(cj, nullptr);
  // The reference must be remapped to the copy's own upper body; one still pointing into the
  // template would fail here.
  EXPECT_EQ(cj->connectedBody.get(), cu);
  Run(1);
  // The copy's root is at (5, 3, 0) and the lower part 0.6 beneath it, hence 2.4.
  Vector3 lowerPos = copy->transform()->Find("lower")->position();
  EXPECT_NEAR(lowerPos.y, 2.4f, 0.01f);
  EXPECT_NEAR(lowerPos.x, 5, 0.01f);
}

TEST_P(JointTest, DestroyingTheConnectedBodyLeavesTheJointOnTheWorld) {
  Rigidbody* base = Block("base", {0, 2, 0}, {0.4f, 0.4f, 0.4f}, 1);
  base->SetUseGravity(false);
  Rigidbody* bob = Block("bob", {0, 1, 0}, {0.2f, 0.2f, 0.2f}, 1);
  bob->SetUseGravity(false);
  ConfigurableJoint* j = Joint(bob, base, {0, 0, 0});
  Run(0.2f);
  Destroy(base->gameObject());
  Run(0.5f);
  // The reference reads as empty once its body is gone, while the joint component itself must
  // still exist for this line to read it.
  EXPECT_FALSE(j->connectedBody);
  EXPECT_TRUE(Finite(bob->position()));
}

}  // namespace
