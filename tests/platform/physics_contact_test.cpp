/*
 * Checks which pairs of colliders touch, what their collision and trigger callbacks report, and
 * how materials shape the result. Each test builds a small scene with the helpers of the physics
 * rig, advances it with Step, where one step is 0.02 s, and then reads positions, velocities or
 * the logs of the Recorder components. A recorder has to be attached before the step whose events
 * it should catch. Logged events carry a frame number, which lets the trigger tests check order
 * and duration as well as counts. Many distances and step counts are chosen together, so changing
 * a speed, size or start position usually means working out the step count again.
 */
#include <algorithm>

#include "tests/platform/physics_rig.h"

using namespace engine;
using namespace physics_rig;

namespace {

class PhysicsContactTest : public physics_rig::PhysicsTest {};

// The body sits on the root, which has no collider of its own; the child foot is what lands. One
// contact must reach three logs: the foot's, the root's through its body, and the ground's.
TEST_F(PhysicsContactTest, CompoundChildReportsToItsObjectAndTheBodysObject) {
  GameObject* ground = Ground();
  auto* groundLog = ground->AddComponent<Recorder>();
  GameObject* root = GameObject::Create("car");
  root->transform()->SetPosition({0, 2, 0});
  auto* rootLog = root->AddComponent<Recorder>();
  GameObject* foot = Box("foot", {1, 1.5f, 0}, {1, 1, 1}, root->transform());
  auto* footLog = foot->AddComponent<Recorder>();
  Rigidbody* rb = Body(root, 1, true);
  Step(80);

  ASSERT_EQ(rootLog->Count("CollisionEnter"), 1);
  ASSERT_EQ(footLog->Count("CollisionEnter"), 1);
  ASSERT_EQ(groundLog->Count("CollisionEnter"), 1);
  EXPECT_GT(rootLog->Count("CollisionStay"), 10);
  EXPECT_EQ(rootLog->Count("CollisionExit"), 0);

  const Collision& seenByBody = rootLog->First("CollisionEnter")->collision;
  EXPECT_EQ(seenByBody.collider, ground->GetComponent<Collider>());
  // These fields describe the other side. The ground has no body, so rigidbody is null and
  // gameObject is the collider's own object.
  EXPECT_EQ(seenByBody.rigidbody, nullptr);
  EXPECT_EQ(seenByBody.gameObject, ground);
  ASSERT_GT(seenByBody.contactCount(), 0);
  ContactPoint cp = seenByBody.GetContact(0);
  // Although the root receives the callback, thisCollider names the child that touched. That is
  // how a compound body can tell its parts apart.
  EXPECT_EQ(cp.thisCollider, foot->GetComponent<Collider>());
  EXPECT_EQ(cp.otherCollider, ground->GetComponent<Collider>());
  EXPECT_NEAR(cp.normal.y, 1, 1e-3f);
  EXPECT_NEAR(cp.point.y, 0, 0.1f);
  EXPECT_GT(seenByBody.impulse.y, 0);

  const Collision& seenByGround = groundLog->First("CollisionEnter")->collision;
  EXPECT_EQ(seenByGround.collider, foot->GetComponent<Collider>());
  EXPECT_EQ(seenByGround.rigidbody, rb);
  // Seen from the ground, the collider is the foot but the transform is that of the body's object,
  // the root.
  EXPECT_EQ(seenByGround.transform, root->transform());
  // The normal points towards the side that receives the event, so the ground gets -1 where the
  // body got +1.
  EXPECT_NEAR(seenByGround.GetContact(0).normal.y, -1, 1e-3f);
  EXPECT_EQ(seenByGround.GetContact(0).thisCollider, ground->GetComponent<Collider>());
}

// One meeting of two objects. With bIsStatic set, B is a box without a body and velocityB is not
// applied to it, yet it still enters the expected value, so it has to be zero.
struct ApproachCase {
  Vector3 velocityA;
  Vector3 velocityB;  // B is static when zero and static is set
  bool bIsStatic;
};

TEST_F(PhysicsContactTest, RelativeVelocityIsTheApproachSpeedBeforeTheSolver) {
  const ApproachCase cases[] = {
      {{0, -5, 0}, {0, 0, 0}, true},
      {{3, 0, 0}, {-2, 0, 0}, false},
      {{0, 0, 8}, {0, 0, 1}, false},
  };
  int i = 0;
  for (const ApproachCase& c : cases) {
    // Cases share one world and run one after another; 20 m between them keeps earlier balls out
    // of the way.
    float x = i * 20.0f;
    Vector3 dir = glm::normalize(c.velocityA - c.velocityB);
    // A starts 1.3 m from B's center, back along the direction of approach. With radius 0.5 and a
    // B that reaches 0.5 m towards it, the gap is 0.3 m. At 5 m/s that closes in 0.06 s, about 3
    // of the 20 steps.
    GameObject* a = Ball(Named("a", i), Vector3(x, 30, 0) - dir * 1.3f);
    auto* logA = a->AddComponent<Recorder>();
    Body(a)->SetVelocity(c.velocityA);
    GameObject* b =
        c.bIsStatic ? Box(Named("b", i), {x, 30, 0}, {4, 1, 4}) : Ball(Named("b", i), {x, 30, 0});
    auto* logB = b->AddComponent<Recorder>();
    if (!c.bIsStatic) Body(b)->SetVelocity(c.velocityB);
    Step(20);
    const physics_rig::Event* ea = logA->First("CollisionEnter");
    const physics_rig::Event* eb = logB->First("CollisionEnter");
    ASSERT_TRUE(ea && eb) << "case " << i;
    Vector3 expected = c.velocityA - c.velocityB;
    // Each side sees its own velocity minus the other's, so A gets the difference and B its
    // negative. For 3 and -2 along x, A reads 5 and B reads -5. The tight tolerance rules out
    // speeds taken after the solver has changed them.
    EXPECT_NEAR(glm::length(ea->collision.relativeVelocity - expected), 0, 1e-4f) << "case " << i;
    EXPECT_NEAR(glm::length(eb->collision.relativeVelocity + expected), 0, 1e-4f) << "case " << i;
    // The solver did act: the bodies no longer close in.
    Vector3 after = a->GetComponent<Rigidbody>()->velocity() -
                    (c.bIsStatic ? Vector3(0) : b->GetComponent<Rigidbody>()->velocity());
    EXPECT_LT(glm::dot(after, dir), 0.5f) << "case " << i;
    ++i;
  }
}

TEST_F(PhysicsContactTest, IgnoreCollisionCanBeTurnedOnAndOffAgain) {
  GameObject* a = Ball("a", {0, 10, 0});
  GameObject* b = Ball("b", {3, 10, 0});
  Rigidbody* ra = Body(a);
  Rigidbody* rb = Body(b);
  Collider* ca = a->GetComponent<Collider>();
  Collider* cb = b->GetComponent<Collider>();
  Physics::IgnoreCollision(ca, cb);
  // The pair is asked for in the opposite order from the one it was set in, since ignoring has no
  // direction.
  EXPECT_TRUE(Physics::GetIgnoreCollision(cb, ca));
  ra->SetVelocity({2, 0, 0});
  rb->SetVelocity({-2, 0, 0});
  Step(75);  // 1.5 s: they pass through each other
  // 2 m/s for 1.5 s is exactly the 3 m between them, so the balls have traded places. A slight
  // deflection would break the 1 mm tolerance.
  EXPECT_NEAR(a->transform()->position().x, 3, 1e-3f);
  EXPECT_NEAR(b->transform()->position().x, 0, 1e-3f);

  Physics::IgnoreCollision(ca, cb, false);
  EXPECT_FALSE(Physics::GetIgnoreCollision(ca, cb));
  // After the swap a is on the right, so the signs are reversed to send the balls at each other
  // again. Their surfaces are 2 m apart and close at 4 m/s, so they meet after 0.5 s; passing
  // through would leave a at 0 and b at 3.
  ra->SetVelocity({-2, 0, 0});
  rb->SetVelocity({2, 0, 0});
  Step(75);
  // Equal balls swap speeds when they meet: neither gets through.
  EXPECT_GT(a->transform()->position().x, b->transform()->position().x + 0.9f);
  EXPECT_GT(ra->velocity().x, 0);
  EXPECT_LT(rb->velocity().x, 0);
}

TEST_F(PhysicsContactTest, IgnoredPairStopsTouchingAtOnce) {
  GameObject* ground = Ground();
  GameObject* ball = Ball("ball", {0, 0.5f, 0});
  Rigidbody* rb = Body(ball, 1, true);
  Step(20);
  ASSERT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
  // The pair is ignored while the ball already rests on the ground, so a contact that exists must
  // be let go, not just new ones refused. In 30 steps (0.6 s) free fall covers about 1.8 m, from
  // 0.5 to roughly -1.3.
  Physics::IgnoreCollision(ball->GetComponent<Collider>(), ground->GetComponent<Collider>());
  Step(30);
  EXPECT_LT(ball->transform()->position().y, -1.0f);
  EXPECT_LT(rb->velocity().y, -3.0f);
}

TEST_F(PhysicsContactTest, LayerMatrixDecidesWhoCollides) {
  Physics::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  // Ignoring 8 with 9 must leave layer 8 colliding with itself.
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
  GameObject* ground = Ground();
  ground->SetLayer(9);
  GameObject* through = Ball("through", {0, 2, 0});
  through->SetLayer(8);
  Body(through, 1, true);
  GameObject* lands = Ball("lands", {3, 2, 0});
  lands->SetLayer(10);
  Body(lands, 1, true);
  Step(60);
  EXPECT_LT(through->transform()->position().y, -2);
  EXPECT_NEAR(lands->transform()->position().y, 0.5f, 0.03f);

  // Queries do not follow the matrix.
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(Vector3(5, 5, 5), Vector3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());

  // Turned back on for new pairs, and for a layer change of an existing object.
  Physics::IgnoreLayerCollision(8, 9, false);
  GameObject* later = Ball("later", {-3, 2, 0});
  later->SetLayer(8);
  Body(later, 1, true);
  Physics::IgnoreLayerCollision(10, 9);
  GameObject* moved = Ball("moved", {6, 2, 0});
  Body(moved, 1, true);
  // Two steps on its first layer let the world take the object in before the layer changes. It
  // falls less than a centimetre in that time, so it is still well above the ground.
  Step(2);
  moved->SetLayer(10);
  Step(60);
  EXPECT_NEAR(later->transform()->position().y, 0.5f, 0.03f);
  EXPECT_LT(moved->transform()->position().y, -2);
}

// A body resting on one child while another, out of reach, keeps the body paired with the ground:
// the child's contacts follow its own layer from the step after the change.
TEST_F(PhysicsContactTest, AChildsNewLayerDecidesItsContactsFromTheNextStep) {
  struct Case {
    const char* name;
    int footLayer;
    bool rescale;  // the foot's shape is rebuilt in the same sync
    bool rests;
  };
  const Case cases[] = {
      {"to an ignored layer", 8, false, false},
      {"to an ignored layer, rebuilt", 8, true, false},
      {"to another layer that collides", 11, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture has already started an engine; each case replaces it, because the scene is
    // rebuilt with the same names in the same places.
    Engine::Shutdown();
    SetUp();
    Physics::IgnoreLayerCollision(8, 9);
    GameObject* ground = Ground();
    ground->SetLayer(9);
    GameObject* root = GameObject::Create("car");
    root->transform()->SetPosition({0, 2, 0});
    // The foot's center is 0.5 m below the root. Resting on the ground it sits at 0.5, which puts
    // the root at 1.0, the height checked below.
    GameObject* foot = Box("foot", {0, 1.5f, 0}, {1, 1, 1}, root->transform());
    // Rides 3 m above the root on a layer that does collide with the ground. Once the foot lets
    // go, 40 steps of falling cover about 3.1 m, which takes its center from 4 to about 0.9, so it
    // does not catch the body within the test.
    GameObject* keeper = Box("keeper", {0, 5, 0}, {0.2f, 0.2f, 0.2f}, root->transform());
    foot->SetLayer(10);
    keeper->SetLayer(10);
    Body(root, 1, true);
    Step(80);
    ASSERT_NEAR(root->transform()->position().y, 1.0f, 0.05f);

    foot->SetLayer(c.footLayer);
    // Only the width changes, so a rebuilt foot has the same height and would still rest at the
    // same level if it collided.
    if (c.rescale) foot->transform()->SetLocalScale({1.01f, 1, 1});
    Step(40);
    if (c.rests)
      EXPECT_NEAR(root->transform()->position().y, 1.0f, 0.05f);
    else
      EXPECT_LT(root->transform()->position().y, -1.0f);
  }
}

TEST_F(PhysicsContactTest, TriggerRaisesEnterEveryStayAndExit) {
  GameObject* zone = Box("zone", {0, 10, 0}, {2, 2, 2});
  zone->GetComponent<Collider>()->SetIsTrigger(true);
  auto* zoneLog = zone->AddComponent<Recorder>();
  GameObject* ball = Ball("ball", {-4, 10, 0});
  auto* ballLog = ball->AddComponent<Recorder>();
  Body(ball)->SetVelocity({5, 0, 0});
  // The ball overlaps while |x| < 1.5: 3 m at 5 m/s.
  int inside = 0;
  for (int i = 0; i < 80; ++i) {
    Step();
    if (std::fabs(ball->transform()->position().x - 0.1f) < 1.5f) ++inside;
  }
  for (Recorder* log : {zoneLog, ballLog}) {
    ASSERT_EQ(log->Count("TriggerEnter"), 1);
    ASSERT_EQ(log->Count("TriggerExit"), 1);
    int64_t enter = log->First("TriggerEnter")->frame;
    int64_t exit = log->First("TriggerExit")->frame;
    // The steps of entering and leaving raise no stay, so only those strictly between count: a
    // span of 30 steps gives 29 stays.
    EXPECT_EQ(log->Count("TriggerStay"), exit - enter - 1);
    // The ball covers 0.1 m a step, so 3 m of overlap take 30 steps; one step of slack allows for
    // where the edges fall between steps.
    EXPECT_NEAR(static_cast<double>(exit - enter), 30.0, 1.0);
    EXPECT_EQ(log->Count("CollisionEnter"), 0);
  }
  EXPECT_EQ(zoneLog->First("TriggerEnter")->other, ball->GetComponent<Collider>());
  EXPECT_EQ(ballLog->First("TriggerEnter")->other, zone->GetComponent<Collider>());
  // A trigger does not push.
  EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().x, 5, 1e-4f);
}

// Events of one kind from one other collider, in order.
std::vector<int64_t> FramesOf(const Recorder& log, const std::string& kind, const Collider* other) {
  std::vector<int64_t> frames;
  for (const physics_rig::Event& e : log.events)
    if (e.kind == kind && e.other == other) frames.push_back(e.frame);
  return frames;
}

TEST_F(PhysicsContactTest, EachPairKeepsItsOwnEnterStayAndExitWhileOthersComeAndGo) {
  // Four zones in a row; a runner crosses them all, a sitter rests across the middle two until
  // it is taken away while the runner is in the last. Pairs come and go before, between and
  // after pairs that stay.
  std::vector<Recorder*> logs;
  for (int i = 0; i < 4; ++i) {
    // Centers at x = 0, 3, 6 and 9 with a width of 2 leave gaps of 1 m. The runner is 0.8 m wide,
    // so it leaves one zone before it enters the next.
    GameObject* zone = Box(Named("zone", i), {3.0f * static_cast<float>(i), 10, 0}, {2, 2, 2});
    zone->GetComponent<Collider>()->SetIsTrigger(true);
    logs.push_back(zone->AddComponent<Recorder>());
  }
  GameObject* runner = Ball("runner", {-3, 10, -0.5f}, 0.4f);
  Body(runner)->SetVelocity({5, 0, 0});
  // Reaches from x = 3.8 to 5.2, so it overlaps zone 1 (up to 4) and zone 2 (from 5). The centers
  // of the two balls pass 1.2 m apart in z against radii adding up to 1.1, so the runner goes by
  // without touching it.
  GameObject* sitter = Ball("sitter", {4.5f, 10, 0.7f}, 0.7f);
  Body(sitter);
  const Collider* run = runner->GetComponent<Collider>();
  const Collider* sit = sitter->GetComponent<Collider>();
  for (int step = 1; step <= 160; ++step) {
    // By now the runner is near x = -3 + 118 x 0.1 = 8.8, inside the last zone, which it overlaps
    // from about 7.6 to 10.4. Moving either the speed or this step has to keep that true.
    if (step == 118) sitter->transform()->SetPosition({4.5f, 30, 0.7f});
    Step();
  }

  int64_t lastEnter = 0;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Recorder& log = *logs[static_cast<size_t>(i)];
    std::vector<int64_t> enter = FramesOf(log, "TriggerEnter", run);
    std::vector<int64_t> stay = FramesOf(log, "TriggerStay", run);
    std::vector<int64_t> exit = FramesOf(log, "TriggerExit", run);
    ASSERT_EQ(enter.size(), 1u);
    ASSERT_EQ(exit.size(), 1u);
    EXPECT_GT(enter[0], lastEnter);
    lastEnter = enter[0];
    // Stays on every step in between, and only then.
    ASSERT_EQ(static_cast<int64_t>(stay.size()), exit[0] - enter[0] - 1);
    // The right count could still hide one frame twice and another missing, so each stay is
    // matched to its own frame.
    for (size_t k = 0; k < stay.size(); ++k)
      EXPECT_EQ(stay[k], enter[0] + 1 + static_cast<int64_t>(k));

    bool sat = i == 1 || i == 2;
    std::vector<int64_t> sitEnter = FramesOf(log, "TriggerEnter", sit);
    std::vector<int64_t> sitStay = FramesOf(log, "TriggerStay", sit);
    std::vector<int64_t> sitExit = FramesOf(log, "TriggerExit", sit);
    ASSERT_EQ(sitEnter.size(), sat ? 1u : 0u);
    ASSERT_EQ(sitExit.size(), sat ? 1u : 0u);
    // Zones 0 and 3 never held the sitter; their lists are empty and must not be indexed below.
    if (!sat) continue;
    EXPECT_EQ(static_cast<int64_t>(sitStay.size()), sitExit[0] - sitEnter[0] - 1);
    // It left while the runner was inside the last zone.
    std::vector<int64_t> lastZone = FramesOf(*logs[3], "TriggerStay", run);
    EXPECT_NE(std::find(lastZone.begin(), lastZone.end(), sitExit[0]), lastZone.end());
  }
}

// The wall, the second zone and the carried box all overlap the big zone, but only the carried box
// has a body. Its being a trigger itself, and kinematic, does not prevent the event.
TEST_F(PhysicsContactTest, TriggerPairsNeedABodyOnOneSide) {
  GameObject* zone = Box("zone", {0, 0, 0}, {4, 4, 4});
  zone->GetComponent<Collider>()->SetIsTrigger(true);
  auto* zoneLog = zone->AddComponent<Recorder>();
  Box("static wall", {0, 0, 0}, {1, 1, 1});
  GameObject* otherZone = Box("static zone", {1, 0, 0}, {1, 1, 1});
  otherZone->GetComponent<Collider>()->SetIsTrigger(true);
  GameObject* carried = Box("carried", {-1, 0, 0}, {1, 1, 1});
  carried->GetComponent<Collider>()->SetIsTrigger(true);
  Body(carried)->SetIsKinematic(true);
  Step(3);
  ASSERT_EQ(zoneLog->Count("TriggerEnter"), 1);
  EXPECT_EQ(zoneLog->First("TriggerEnter")->other, carried->GetComponent<Collider>());
  // Three steps: the first raises the enter, the other two a stay each.
  EXPECT_EQ(zoneLog->Count("TriggerStay"), 2);
}

TEST_F(PhysicsContactTest, TriggerOnABodyFollowsItAndReportsToTheBodysObject) {
  GameObject* root = Ball("runner", {-5, 10, 0});
  auto* rootLog = root->AddComponent<Recorder>();
  GameObject* sensor = Box("sensor", {-5, 10, 0}, {0.5f, 0.5f, 0.5f}, root->transform());
  sensor->GetComponent<Collider>()->SetIsTrigger(true);
  Rigidbody* rb = Body(root);
  // The sensor has no body of its own and finds the one on its parent.
  EXPECT_EQ(sensor->GetComponent<Collider>()->attachedRigidbody(), rb);
  GameObject* post = Box("post", {0, 10, 0}, {0.2f, 5, 0.2f});
  post->GetComponent<Collider>()->SetIsTrigger(true);
  auto* postLog = post->AddComponent<Recorder>();
  rb->SetVelocity({5, 0, 0});
  Step(80);
  // Body's sphere and the sensor both cross the post.
  EXPECT_EQ(postLog->Count("TriggerEnter"), 2);
  EXPECT_EQ(rootLog->Count("TriggerEnter"), 2);
  EXPECT_EQ(rootLog->Count("TriggerExit"), 2);
}

TEST_F(PhysicsContactTest, DisablingAColliderDropsItsContactsWithoutExit) {
  GameObject* ground = Ground();
  auto* groundLog = ground->AddComponent<Recorder>();
  GameObject* ball = Ball("ball", {0, 0.5f, 0});
  auto* ballLog = ball->AddComponent<Recorder>();
  Body(ball, 1, true);
  GameObject* zone = Box("zone", {5, 0.5f, 0}, {2, 2, 2});
  zone->GetComponent<Collider>()->SetIsTrigger(true);
  auto* zoneLog = zone->AddComponent<Recorder>();
  // Has no gravity and starts at the zone's center, so it stays inside until it is destroyed.
  GameObject* visitor = Ball("visitor", {5, 0.5f, 0}, 0.25f);
  Body(visitor);
  Step(10);
  ASSERT_EQ(ballLog->Count("CollisionEnter"), 1);
  ASSERT_EQ(zoneLog->Count("TriggerEnter"), 1);

  // Both kinds of contact are live at this point. Switching a collider off ends them silently, so
  // code that waits for an exit to undo its enter will not get one here.
  ball->GetComponent<Collider>()->SetEnabled(false);
  zone->GetComponent<Collider>()->SetEnabled(false);
  Step(10);
  EXPECT_EQ(ballLog->Count("CollisionExit"), 0);
  EXPECT_EQ(groundLog->Count("CollisionExit"), 0);
  EXPECT_EQ(zoneLog->Count("TriggerExit"), 0);

  // Enabled again, the ball (now sunk in) and the zone start new contacts.
  ball->transform()->SetPosition({0, 0.5f, 0});
  ball->GetComponent<Collider>()->SetEnabled(true);
  zone->GetComponent<Collider>()->SetEnabled(true);
  Step(2);
  EXPECT_EQ(ballLog->Count("CollisionEnter"), 2);
  EXPECT_EQ(zoneLog->Count("TriggerEnter"), 2);

  // Destroying works the same way.
  DestroyImmediate(visitor);
  Step(2);
  EXPECT_EQ(zoneLog->Count("TriggerExit"), 0);
}

// Changes the world from inside its callbacks, while events of the same step may still be waiting
// to be delivered.
class Smasher : public Component {
  ENGINE_COMPONENT(Smasher)
 public:
  int hits = 0;
  void OnTriggerEnter(Collider& other) override {
    ++hits;
    // Comes last because the collider goes away with its object; other must not be used after this
    // call.
    DestroyImmediate(other.gameObject());
  }
  void OnCollisionEnter(const Collision& c) override {
    ++hits;
    // Disables the collider on this component's own side, not the one that hit it. front() relies
    // on the collision holding at least one contact.
    c.contacts.front().thisCollider->SetEnabled(false);
  }
};

TEST_F(PhysicsContactTest, CallbacksMayDestroyAndDisableWhatTheyTouch) {
  GameObject* zone = Box("zone", {0, 10, 0}, {2, 2, 2});
  zone->GetComponent<Collider>()->SetIsTrigger(true);
  auto* smasher = zone->AddComponent<Smasher>();
  // All three start inside the zone, so their enters fall due together. Three hits in the end mean
  // that destroying one victim does not lose the events of the others.
  for (int i = 0; i < 3; ++i) Body(Ball(Named("victim", i), {i * 0.3f, 10, 0}, 0.2f));
  GameObject* ground = Ground();
  auto* breaker = ground->AddComponent<Smasher>();
  GameObject* ball = Ball("ball", {0, 0.5f, 0});
  auto* ballLog = ball->AddComponent<Recorder>();
  Body(ball, 1, true);
  Step(5);
  EXPECT_EQ(smasher->hits, 3);
  EXPECT_EQ(GameObject::Find("victim0"), nullptr);
  // Switching the ground's collider off in the first callback ends the contact, so there is no
  // second hit. The ball's recorder stays empty only because the ground is told before the ball.
  EXPECT_EQ(breaker->hits, 1);
  EXPECT_FALSE(ground->GetComponent<Collider>()->enabled());
  // Later callbacks of the same pair were dropped with the collider.
  EXPECT_EQ(ballLog->Count("CollisionEnter"), 0);
}

TEST_F(PhysicsContactTest, MaterialsCombineFrictionAndBounce) {
  auto ice = std::make_shared<PhysicMaterial>("ice");
  ice->dynamicFriction = 0;
  ice->frictionCombine = PhysicMaterialCombine::Minimum;
  auto rubber = std::make_shared<PhysicMaterial>("rubber");
  rubber->bounciness = 1;
  rubber->bounceCombine = PhysicMaterialCombine::Maximum;
  // When the two modes differ, the stronger one is used whichever side it is on: Multiply beats
  // Average here, giving 0.2 x 0.6 = 0.12 where the average would be 0.4.
  EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, PhysicMaterialCombine::Average, 0.6f,
                                          PhysicMaterialCombine::Multiply),
                  0.12f);

  GameObject* slab = Ground();
  slab->GetComponent<Collider>()->SetSharedMaterial(ice);
  GameObject* slider = Box("slider", {0, 0.5f, 0});
  Rigidbody* slide = Body(slider, 1, true);
  GameObject* sticky = Box("sticky", {0, 0.5f, 5});
  Rigidbody* stick = Body(sticky, 1, true);
  auto grip = std::make_shared<PhysicMaterial>("grip");
  grip->dynamicFriction = 1;
  grip->frictionCombine = PhysicMaterialCombine::Maximum;
  sticky->GetComponent<Collider>()->SetSharedMaterial(grip);
  GameObject* bouncer = Ball("bouncer", {5, 3, 0});
  bouncer->GetComponent<Collider>()->SetSharedMaterial(rubber);
  Rigidbody* bounce = Body(bouncer, 1, true);
  Step(5);
  // The push comes after a few steps on the slab, so the boxes are already in contact when
  // friction is measured.
  slide->SetVelocity({3, 0, 0});
  stick->SetVelocity({3, 0, 0});
  // At friction 1 a box loses about 9.8 m/s each second, so 3 m/s is gone in some 0.3 s, well
  // within these 25 steps (0.5 s).
  Step(25);
  EXPECT_NEAR(slide->velocity().x, 3, 0.05f);  // Minimum wins over Average: 0
  EXPECT_NEAR(stick->velocity().x, 0, 0.05f);  // Maximum wins over Minimum: 1
  float top = 0;
  for (int i = 0; i < 80; ++i) {
    Step();
    // Only heights reached while rising count. The ball was dropped from 3 m and is still falling
    // when the loop starts, so without this test its own fall would pass for a bounce.
    if (bounce->velocity().y > 0) top = std::max(top, bouncer->transform()->position().y);
  }
  EXPECT_GT(top, 2.5f);
  // The hit hands back the very material the collider holds.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(-5, 5, -5), Vector3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider->sharedMaterial(), ice);
}

}  // namespace
