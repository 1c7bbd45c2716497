// The character capsule: steps, walls, slopes, grounding, velocity, on/off, and how the world
// sees it (queries, bodies, triggers).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

using namespace engine;

// Keeps what the callbacks deliver, in order, so a test can read it once the moves are done. Hits
// are stored as copies and trigger events as strings with the other object's name, such as "enter
// zone". It sits on the character and, in the trigger test, on the zone too, so both sides of a
// pair can be compared.
class HitLog : public Component {
  ENGINE_COMPONENT(HitLog)
 public:
  std::vector<ControllerColliderHit> hits;
  std::vector<std::string> triggers;
  void OnControllerColliderHit(const ControllerColliderHit& hit) override { hits.push_back(hit); }
  void OnTriggerEnter(Collider& other) override { triggers.push_back("enter " + other.GetName()); }
  void OnTriggerExit(Collider& other) override { triggers.push_back("exit " + other.GetName()); }
};

class CapsuleTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Init(); }
  void TearDown() override { Engine::Shutdown(); }

  // The size goes on the collider, not into the transform's scale, and center is the middle of the
  // box. A face therefore lies half a size from the center: a step at z = 5 that is 6 deep starts
  // at z = 2. No Rigidbody is added, so the block is static.
  static GameObject* Block(const std::string& name, const Vector3& center, const Vector3& size,
                           const Quaternion& rotation = Quat::identity) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPositionAndRotation(center, rotation);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }
  static GameObject* Floor() {
    auto mesh = std::make_shared<MeshData>();
    mesh->vertices = {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};
    // Both triangles are wound so that the cross product of their edges points up (+y). The mesh
    // has no thickness, so the winding is what tells its top from its underside.
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    GameObject* g = GameObject::Create("floor");
    g->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
    return g;
  }
  // Feet at the transform: a 2 m capsule of radius 0.5 standing on its position.
  static CharacterController* Character(const Vector3& feet) {
    GameObject* go = GameObject::Create("character");
    go->transform()->SetPosition(feet);
    auto* cc = go->AddComponent<CharacterController>();
    // Lifts the capsule by half of its 2 m height, which puts its lowest point at the transform.
    // Position checks can then compare y directly with a ground height plus the skin width.
    cc->SetCenter({0, 1, 0});
    go->AddComponent<HitLog>();
    return cc;
  }
  // One frame's move per call, as a controller walking at `speed` m/s would do.
  static void Walk(CharacterController* cc, const Vector3& velocity, int frames) {
    for (int i = 0; i < frames; ++i) {
      Engine::RunFrames(1);
      // Move takes a distance, not a speed, so the velocity is divided by the 60 frames of a
      // second: 3 m/s becomes 0.05 m a call, or 3 m over 60 calls. No gravity is added here; a
      // walk with y = 0 asks for level motion only.
      cc->Move(velocity / 60.0f);
    }
  }
};

TEST_F(CapsuleTest, ClimbsAStepNoHigherThanTheStepOffset) {
  struct Case {
    float height;
    bool climbs;
  };
  // The step offset is left as the component has it; 0.28 and 0.35 bracket the limit closely from
  // either side.
  for (Case c : {Case{0.15f, true}, Case{0.28f, true}, Case{0.35f, false}, Case{0.6f, false}}) {
    GameObject* floor = Floor();
    GameObject* step = Block("step", {0, c.height / 2, 5}, {4, c.height, 6});  // face at z = 2
    CharacterController* cc = Character({0, 0.08f, 0});
    // Unblocked, this walk would end at z = 3. A blocked capsule stops with its center a radius
    // and a skin before the face, near 2 - 0.5 = 1.5 or less, hence the 1.6 limit below; one that
    // climbs passes 2.5, where all of it is over the step.
    Walk(cc, {0, 0, 3}, 60);
    float y = cc->transform()->position().y;
    float z = cc->transform()->position().z;
    if (c.climbs) {
      EXPECT_NEAR(y, c.height + cc->skinWidth, 0.02f) << c.height;
      EXPECT_GT(z, 2.5f) << c.height;
      EXPECT_TRUE(cc->isGrounded()) << c.height;
    } else {
      EXPECT_NEAR(y, cc->skinWidth, 0.02f) << c.height;
      EXPECT_LT(z, 1.6f) << c.height;
      EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides)) << c.height;
    }
    // The cases share one engine and build in the same place, so a step left behind would block
    // the next character.
    for (GameObject* go : {floor, step, cc->gameObject()}) DestroyImmediate(go);
  }
}

TEST_F(CapsuleTest, SlidesAlongAWallAndReportsTheHit) {
  Floor();
  GameObject* wall = Block("wall", {0, 1.5f, 3}, {20, 3, 1});  // face at z = 2.5
  CharacterController* cc = Character({0, 0.08f, 0});
  Walk(cc, {3, 0, 3}, 60);
  Vector3 p = cc->transform()->position();
  EXPECT_NEAR(p.z, 2.5f - cc->radius() - cc->skinWidth, 0.03f);
  EXPECT_GT(p.x, 2.5f);  // kept most of its sideways motion
  EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
  auto* log = cc->GetComponent<HitLog>();
  // Without this flag the loop would also pass when no hit on the wall was logged, for instance
  // with only floor hits.
  bool wallHit = false;
  for (const auto& h : log->hits)
    if (h.collider == wall->GetComponent<BoxCollider>()) {
      wallHit = true;
      EXPECT_EQ(h.controller, cc);
      EXPECT_NEAR(h.normal.z, -1, 0.05f);
      EXPECT_NEAR(h.point.z, 2.5f, 0.02f);
    }
  EXPECT_TRUE(wallHit);
  // Moving at 3 m/s along the wall.
  EXPECT_NEAR(cc->velocity().x, 3, 0.05f);
  // The walk asked for 3 m/s in z as well, so velocity() must report the motion achieved, not the
  // motion requested.
  EXPECT_NEAR(cc->velocity().z, 0, 0.05f);
}

TEST_F(CapsuleTest, StandsOnAWalkableSlopeAndSlidesOffASteepOne) {
  struct Case {
    float degrees;
    bool slides;
  };
  for (Case c : {Case{25, false}, Case{40, false}, Case{55, true}, Case{70, true}}) {
    // A wide ramp through the origin, rising towards +z.
    Quaternion tilt = Quat::AngleAxis(-c.degrees, Vec3::right);
    // Rotating the offset (0, -0.5, 0) with the ramp keeps its upper face passing through the
    // origin at every angle, as the ramp is 1 m thick.
    GameObject* ramp = Block("ramp", tilt * Vector3(0, -0.5f, 0), {10, 1, 40}, tilt);
    CharacterController* cc = Character({0, 1.5f, 0});
    // The first 60 frames let the character drop and settle, the next 60 measure drift alone.
    // SimpleMove gets zero speed, so motion in the second half comes from the slope.
    for (int i = 0; i < 60; ++i) {
      Engine::RunFrames(1);
      cc->SimpleMove(Vector3(0));
    }
    Vector3 settled = cc->transform()->position();
    for (int i = 0; i < 60; ++i) {
      Engine::RunFrames(1);
      cc->SimpleMove(Vector3(0));
    }
    Vector3 moved = cc->transform()->position() - settled;
    if (c.slides) {
      EXPECT_LT(moved.z, -0.2f) << c.degrees;
      EXPECT_LT(moved.y, -0.2f) << c.degrees;
    } else {
      EXPECT_LT(glm::length(moved), 0.01f) << c.degrees;
      EXPECT_TRUE(cc->isGrounded()) << c.degrees;
    }
    for (GameObject* go : {ramp, cc->gameObject()}) DestroyImmediate(go);
  }
}

TEST_F(CapsuleTest, GroundedOnlyWhileTouchingGround) {
  Floor();
  CharacterController* cc = Character({0, 3, 0});
  Engine::RunFrames(1);
  EXPECT_FALSE(cc->SimpleMove(Vector3(0)));
  int frames = 0;
  // The cap of 200 frames turns a character that never lands into a failed check below instead of
  // an endless loop.
  while (!cc->isGrounded() && frames < 200) {
    Engine::RunFrames(1);
    cc->SimpleMove(Vector3(0));
    ++frames;
  }
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(cc->transform()->position().y, cc->skinWidth, 0.02f);
  // Free fall from 3 m takes about 0.75 s.
  EXPECT_NEAR(frames / 60.0f, 0.75f, 0.1f);
  // Walking on flat ground keeps it grounded and at the same height.
  for (int i = 0; i < 30; ++i) {
    Engine::RunFrames(1);
    cc->SimpleMove({2, 0, 0});
    EXPECT_TRUE(cc->isGrounded());
  }
  EXPECT_NEAR(cc->transform()->position().y, cc->skinWidth, 0.02f);
  EXPECT_NEAR(cc->velocity().x, 2, 0.01f);
}

TEST_F(CapsuleTest, TinyMovesAndADisabledControllerDoNothing) {
  Floor();
  CharacterController* cc = Character({0, 0.08f, 0});
  Engine::RunFrames(1);
  // Half a millimetre is too short a move to be carried out. The position is compared exactly, so
  // even a partial move would show.
  EXPECT_EQ(cc->Move({0.0005f, 0, 0}), CollisionFlags::None);
  EXPECT_EQ(cc->transform()->position().x, 0);
  cc->SetEnabled(false);
  // A full metre is far above the tiny-move limit, so only the disabled state can hold the
  // character back.
  EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
  EXPECT_EQ(cc->transform()->position().x, 0);
}

TEST_F(CapsuleTest, QueriesAndBodiesSeeTheCapsuleOnlyWhileItIsOn) {
  Floor();
  CharacterController* cc = Character({0, 0.08f, 0});
  Engine::RunFrames(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(-5, 1, 0), Vector3(1, 0, 0), hit, 10));
  EXPECT_EQ(hit.collider, cc);
  EXPECT_NEAR(hit.point.x, -0.5f, 0.01f);
  // It moves with the controller.
  cc->Move({2, 0, 0});
  // No frame runs between the move and this ray, so queries must see the new place at once: center
  // 2 less radius 0.5 gives 1.5.
  ASSERT_TRUE(Physics::Raycast(Vector3(-5, 1, 0), Vector3(1, 0, 0), hit, 10));
  EXPECT_NEAR(hit.point.x, 1.5f, 0.01f);
  cc->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(Vector3(-5, 1, 0), Vector3(1, 0, 0), hit, 10));
  cc->SetEnabled(true);

  // A ball dropped on the capsule rests on it; with detectCollisions off it falls through.
  for (bool detect : {true, false}) {
    // The capsule now stands at x = 2 with its top near y = 2.08. A ball of radius 0.2 held by it
    // stays above 2; one that falls through ends on the floor with its center near 0.2.
    cc->SetDetectCollisions(detect);
    GameObject* ball = GameObject::Create("ball");
    ball->transform()->SetPosition({2, 3, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.2f);
    ball->AddComponent<Rigidbody>();
    Engine::RunFrames(90);
    float y = ball->transform()->position().y;
    if (detect) {
      EXPECT_GT(y, 2.0f);
    } else {
      EXPECT_LT(y, 0.5f);
    }
    DestroyImmediate(ball);
  }
}

TEST_F(CapsuleTest, WalkingThroughAStaticTriggerRaisesEnterAndExit) {
  Floor();
  GameObject* zone = Block("zone", {0, 1, 3}, {4, 2, 1});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  auto* zoneLog = zone->AddComponent<HitLog>();
  CharacterController* cc = Character({0, 0.08f, 0});
  auto* log = cc->GetComponent<HitLog>();
  // The zone spans z = 2.5 to 3.5, so with radius 0.5 the overlap lasts while the center is
  // between 2 and 4. 50 frames bring it to 2.5, inside; the 60 after that bring it to 5.5, well
  // clear. The test adds no Rigidbody to either object.
  Walk(cc, {0, 0, 3}, 50);  // into it
  ASSERT_EQ(log->triggers.size(), 1u);
  EXPECT_EQ(log->triggers[0], "enter zone");
  ASSERT_EQ(zoneLog->triggers.size(), 1u);
  EXPECT_EQ(zoneLog->triggers[0], "enter character");
  // The trigger does not block or report a controller hit.
  for (const auto& h : log->hits) EXPECT_NE(h.collider, zone->GetComponent<BoxCollider>());
  Walk(cc, {0, 0, 3}, 60);  // out the far side
  EXPECT_GT(cc->transform()->position().z, 4.5f);
  ASSERT_EQ(log->triggers.size(), 2u);
  EXPECT_EQ(log->triggers[1], "exit zone");
}

TEST_F(CapsuleTest, StartingInsideABoxPushesTheCapsuleOut) {
  Floor();
  Block("crate", {0.9f, 0.5f, 0}, {1, 1, 1});  // overlaps the capsule by 0.1 m
  CharacterController* cc = Character({0, 0.08f, 0});
  Engine::RunFrames(1);
  // Asks for 1 cm along z only, enough not to be dropped as a tiny move. The shift of about 0.1 m
  // along -x must then come from Move resolving the overlap.
  cc->Move({0, 0, 0.01f});
  EXPECT_LT(cc->transform()->position().x, -0.09f);
}

}  // namespace
