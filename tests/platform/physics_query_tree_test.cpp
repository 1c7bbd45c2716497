// Queries among many still objects walk a tree of the world's own over Bullet's fixed set: it
// must reach every object Bullet's own walk would, once, through moves, arrivals and departures,
// and leave Bullet's pairing exactly as it was.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <functional>
#include <random>
#include <utility>

#include "platform/physics/query_broadphase.h"
#include "tests/platform/physics_rig.h"

using namespace engine;
using namespace physics_rig;
using engine::physics_internal::QueryBroadphase;

namespace {

// ---- against Bullet's own broadphase ----------------------------------------------------------

struct RayRecorder : btBroadphaseRayCallback {
  std::vector<int> ids;
  // Fills in the base fields that a broadphase ray test reads. A zero component gets a huge
  // inverse instead of a division by zero, a sign of 1 marks a negative direction, and the lambda
  // limit is the ray's length. From the origin to (0, -12, 0) the inverse is (large, -1, large),
  // the signs are 0, 1, 0 and the limit is 12. The two points must differ, since the direction is
  // normalised.
  RayRecorder(const btVector3& from, const btVector3& to) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* p) override {
    // Ids can be compared between the two broadphases because both receive their proxies in the
    // same order.
    ids.push_back(p->m_uniqueId);
    // Returning true keeps the walk going, so every candidate is recorded.
    return true;
  }
};

struct BoxRecorder : btBroadphaseAabbCallback {
  std::vector<int> ids;
  bool process(const btBroadphaseProxy* p) override {
    ids.push_back(p->m_uniqueId);
    return true;
  }
};

// Keeps the cache's own order and does not sort, so comparing two results also compares the order
// in which pairs are stored.
std::vector<std::pair<int, int>> Pairs(btBroadphaseInterface& b) {
  std::vector<std::pair<int, int>> out;
  const btBroadphasePairArray& pairs = b.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i)
    out.emplace_back(pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId);
  return out;
}

// Draws from the generator's raw output: the same numbers on every standard library.
class Draw {
 public:
  explicit Draw(unsigned seed) : rng_(seed) {}
  // One of 1,000,001 even steps from 0 to 1, both ends included.
  float Unit() { return static_cast<float>(rng_() % 1000001u) / 1000000.0f; }
  float In(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  // Gives 0 to n - 1. n must be above zero, as it is the divisor.
  int Below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  // A braced list is evaluated left to right, so x, y and z take their draws in that order.
  btVector3 Point(float half) { return {In(-half, half), In(-half, half), In(-half, half)}; }

 private:
  std::mt19937 rng_;
};

// Both broadphases get the same proxies and the same changes, step by step.
class Twin {
 public:
  // Runs before the two broadphases are destroyed as members, so the proxies go back while their
  // owners still exist.
  ~Twin() {
    for (auto& [a, b] : proxies_) {
      ours_.destroyProxy(a, nullptr);
      bullets_.destroyProxy(b, nullptr);
    }
  }

  void Create(const btVector3& mn, const btVector3& mx) {
    // Each pair holds the same object in both broadphases; every later change goes to both halves,
    // or the comparison would mean nothing.
    proxies_.emplace_back(Make(ours_, mn, mx), Make(bullets_, mn, mx));
  }
  void Move(int i, const btVector3& mn, const btVector3& mx) {
    ours_.setAabb(proxies_[static_cast<size_t>(i)].first, mn, mx, nullptr);
    bullets_.setAabb(proxies_[static_cast<size_t>(i)].second, mn, mx, nullptr);
  }
  void Destroy(int i) {
    ours_.destroyProxy(proxies_[static_cast<size_t>(i)].first, nullptr);
    bullets_.destroyProxy(proxies_[static_cast<size_t>(i)].second, nullptr);
    // Erasing shifts later entries down by one, so an index is good just until the next Destroy;
    // the proxies' ids do not change.
    proxies_.erase(proxies_.begin() + i);
  }
  // Besides finding pairs, this call is where Bullet moves objects that have stayed put into its
  // fixed set, so without it the tree over that set would have nothing to hold.
  void Step() {
    ours_.calculateOverlappingPairs(nullptr);
    bullets_.calculateOverlappingPairs(nullptr);
  }
  int size() const { return static_cast<int>(proxies_.size()); }
  // Read from Bullet's side, so the reference decides where the test aims.
  const btVector3& Min(int i) const { return proxies_[static_cast<size_t>(i)].second->m_aabbMin; }

  QueryBroadphase ours_;
  btDbvtBroadphase bullets_;

 private:
  static btBroadphaseProxy* Make(btBroadphaseInterface& b, const btVector3& mn,
                                 const btVector3& mx) {
    // The filters let everything pair with everything, so the boxes alone decide the pairs.
    return b.createProxy(mn, mx, BOX_SHAPE_PROXYTYPE, nullptr, btBroadphaseProxy::AllFilter,
                         btBroadphaseProxy::AllFilter, nullptr);
  }
  std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> proxies_;
};

// Rays (thin and swept), straight down and along the axes as the game casts them, and at random.
void ExpectSameQueries(Twin& t, Draw& d, int round) {
  for (int r = 0; r < 40; ++r) {
    // Even rays start 3 above the lower corner of an existing box, so they have something near to
    // hit; odd ones start anywhere. The size check also keeps Below from being called with 0.
    btVector3 from = t.size() > 0 && r % 2 == 0
                         ? t.Min(d.Below(t.size())) + btVector3(0.2f, 3, 0.2f)
                         : d.Point(110);
    // By r modulo 4: 0 goes 12 straight down, 1 runs along x, and 2 and 3 go in a random
    // direction.
    btVector3 to = r % 4 == 0   ? from - btVector3(0, 12, 0)
                   : r % 4 == 1 ? from + btVector3(d.In(-80, 80), 0, 0)
                                : from + d.Point(80);
    // Every third ray is swept with a half size of 0.5 and the others are thin. Ray 0, for
    // example, is a swept one, straight down over a box.
    btVector3 grow = r % 3 == 0 ? btVector3(0.5f, 0.5f, 0.5f) : btVector3(0, 0, 0);
    RayRecorder ours(from, to), bullets(from, to);
    t.ours_.rayTest(from, to, ours, -grow, grow);
    t.bullets_.rayTest(from, to, bullets, -grow, grow);
    // The two walks visit objects in different orders, so the ids are sorted before comparison.
    // Duplicates are kept, which lets the check below find an object reported twice.
    std::sort(ours.ids.begin(), ours.ids.end());
    std::sort(bullets.ids.begin(), bullets.ids.end());
    ASSERT_EQ(ours.ids, bullets.ids) << "round " << round << " ray " << r;
    EXPECT_TRUE(std::adjacent_find(ours.ids.begin(), ours.ids.end()) == ours.ids.end());
  }
  for (int q = 0; q < 10; ++q) {
    // Half sizes run from 0.1 to 15, so the boxes range from almost a point to a good part of the
    // field.
    btVector3 c = d.Point(100), e(d.In(0.1f, 15), d.In(0.1f, 15), d.In(0.1f, 15));
    BoxRecorder ours, bullets;
    t.ours_.aabbTest(c - e, c + e, ours);
    t.bullets_.aabbTest(c - e, c + e, bullets);
    std::sort(ours.ids.begin(), ours.ids.end());
    std::sort(bullets.ids.begin(), bullets.ids.end());
    ASSERT_EQ(ours.ids, bullets.ids) << "round " << round << " box " << q;
  }
}

TEST(QueryBroadphaseTest, AnswersAsBulletsOwnAndPairsAlike) {
  Twin t;
  Draw d(20261229);
  // Builds the corners from a centre and random half sizes of 0.1 up to size.
  auto box = [&](btVector3 c, float size) {
    btVector3 e(d.In(0.1f, size), d.In(0.1f, size), d.In(0.1f, size));
    return std::make_pair(c - e, c + e);
  };
  for (int i = 0; i < 600; ++i) {
    auto [mn, mx] = box(d.Point(100), 2);
    t.Create(mn, mx);
  }
  QueryBroadphase::Stats most;
  for (int round = 0; round < 60; ++round) {
    // A few movers every round, now and then a burst of them; some come and go.
    int moves = round % 15 == 7 ? 250 : 12;
    // The bursts of 250 come in rounds 7, 22, 37 and 52, against about 600 objects in all.
    for (int m = 0; m < moves; ++m) {
      int i = d.Below(t.size());
      // About a third of the moves jump anywhere. The others place the new centre within 1 along x
      // of the box's old lower corner, a small shift that leaves it among the same neighbours.
      btVector3 c = d.Below(3) == 0 ? d.Point(100) : (t.Min(i) + btVector3(d.In(-1, 1), 0, 0));
      auto [mn, mx] = box(c, 2);
      t.Move(i, mn, mx);
    }
    // Three go and three come, so the count is 600 again at the end of each round.
    for (int k = 0; k < 3; ++k) t.Destroy(d.Below(t.size()));
    for (int k = 0; k < 3; ++k) {
      // Rounds 3, 13, 23 and so on add boxes with half sizes of up to 60, which overlap large
      // parts of the field.
      auto [mn, mx] = box(d.Point(100), round % 10 == 3 ? 60 : 2);
      t.Create(mn, mx);
    }
    t.Step();
    // Pairs are compared before the queries run, and the next round shows whether those queries
    // disturbed them.
    ASSERT_EQ(Pairs(t.ours_), Pairs(t.bullets_)) << "round " << round;
    // A fatal assertion inside the helper leaves just the helper; this wrapper ends the test at
    // the first round that differs.
    ASSERT_NO_FATAL_FAILURE(ExpectSameQueries(t, d, round));
    QueryBroadphase::Stats s = t.ours_.stats();
    // recent and left can shrink again, so their peaks are kept, while rebuilds takes its latest
    // value.
    most.recent = std::max(most.recent, s.recent);
    most.left = std::max(most.left, s.left);
    most.rebuilds = s.rebuilds;
  }
  // The walk went through every part of the tree: rebuilt, with arrivals and departures between.
  EXPECT_GE(most.rebuilds, 2);
  EXPECT_GT(most.recent, 0);
  EXPECT_GT(most.left, 0);
}

// ---- through the game's queries ---------------------------------------------------------------

constexpr int kSide = 20;
constexpr float kSpacing = 3;

// The grid runs from -30 to 19 * 3 - 30 = 27 on both axes. Unit boxes 3 apart leave gaps of 2
// between them.
Vector3 At(int i, int j) {
  return {static_cast<float>(i) * kSpacing - 30, 0.5f, static_cast<float>(j) * kSpacing - 30};
}

class PhysicsQueryTreeTest : public PhysicsTest {
 protected:
  // The base set-up comes first, because the props need its world.
  void SetUp() override {
    PhysicsTest::SetUp();
    for (int i = 0; i < kSide; ++i)
      for (int j = 0; j < kSide; ++j) props[i][j] = Box(Named("prop", i * kSide + j), At(i, j));
    // Settled into Bullet's fixed set, and a first query builds the tree.
    Step(3);
    Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), 10);
  }

 public:
  static QueryBroadphase& Tree() {
    // The reference cast throws if the world was built on another broadphase, so these tests
    // cannot pass without the tree.
    return dynamic_cast<QueryBroadphase&>(*PhysicsWorld::Get()->world()->getBroadphase());
  }
  // What a ray straight down through (x, z) hits first, or null.
  static GameObject* Below(const Vector3& p) {
    // Uses p's x and z and ignores its height. The ray starts at y 5 and ends at -5, so whatever
    // is probed must have its top below 5.
    RaycastHit hit;
    if (!Physics::Raycast(Vector3(p.x, 5, p.z), Vector3(0, -1, 0), hit, 10)) return nullptr;
    return hit.collider->gameObject();
  }

  // Public, because the case table's functions are not members and reach the props through the
  // fixture. The first index goes along x and the second along z.
  GameObject* props[kSide][kSide] = {};
};

TEST_F(PhysicsQueryTreeTest, ManyStillPropsAreQueriedThroughTheBuiltTree) {
  EXPECT_GE(Tree().stats().built, kSide * kSide);
  EXPECT_EQ(Below(At(4, 9)), props[4][9]);
  // Halfway between two props: each reaches 0.5 from its centre, so a ray 1.5 away from both meets
  // nothing.
  EXPECT_EQ(Below(At(4, 9) + Vector3(1.5f, 0, 0)), nullptr);

  // Along a row: every prop once, nearest first.
  auto row = Physics::RaycastAll(At(0, 7) - Vector3(10, 0, 0), Vector3(1, 0, 0), 100);
  // The ray starts 10 before the first prop, at x -40, and its length of 100 carries it well past
  // the last at 27.
  ASSERT_EQ(row.size(), static_cast<size_t>(kSide));
  for (int i = 0; i < kSide; ++i)
    EXPECT_EQ(row[static_cast<size_t>(i)].collider->gameObject(), props[i][7]);

  // A sphere reaching the four faces around it, not the corners.
  auto touching = Physics::OverlapSphere(At(6, 6), 2.7f);
  // The four direct neighbours have faces 3 - 0.5 = 2.5 away, inside the radius of 2.7. The
  // diagonal ones begin about 3.5 away.
  std::vector<GameObject*> got;
  for (Collider* c : touching) got.push_back(c->gameObject());
  std::vector<GameObject*> want = {props[6][6], props[5][6], props[7][6], props[6][5], props[6][7]};
  // Overlap results have no fixed order, so both lists are sorted by address.
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

struct TreeCase {
  const char* name;
  // Runs in the test body after SetUp, so it may move, add or destroy props of the live scene.
  std::function<void(PhysicsQueryTreeTest&)> change;
  // Probes straight down and what each should hit first (null: nothing).
  std::vector<std::pair<Vector3, std::function<GameObject*(PhysicsQueryTreeTest&)>>> probes;
};

// GoogleTest finds this by name and prints the case's name instead of the raw bytes of the struct.
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class PhysicsQueryTreeCaseTest : public PhysicsQueryTreeTest,
                                 public ::testing::WithParamInterface<TreeCase> {};

GameObject* Nothing(PhysicsQueryTreeTest&) { return nullptr; }

// The first pass queries right after the change with no step between, when the tree may still hold
// the old state. The second repeats the same probes after three steps, when the changed objects
// have settled again.
TEST_P(PhysicsQueryTreeCaseTest, QueriesFollowTheChangeBeforeAndAfterItSettles) {
  GetParam().change(*this);
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& [at, expected] : GetParam().probes)
      EXPECT_EQ(Below(at), expected(*this)) << "pass " << pass << " at " << at.x << ", " << at.z;
    // The moved and the new settle into Bullet's fixed set, and so into the world's tree.
    Step(3);
  }
}

// The expected objects are given as functions because the table is built before any scene exists;
// they are looked up when a probe runs, which also lets a case name an object that its own change
// creates.
const TreeCase kTreeCases[] = {
    {"Nothing", [](PhysicsQueryTreeTest&) {}, {{At(3, 3), [](auto& t) { return t.props[3][3]; }}}},
    {"MovedAway",
     [](PhysicsQueryTreeTest& t) {
       t.props[3][3]->transform()->SetPosition({100, 0.5f, 100});
     },
     {{At(3, 3), Nothing}, {{100, 0, 100}, [](auto& t) { return t.props[3][3]; }}}},
    {"MovedOntoAnother",
     [](PhysicsQueryTreeTest& t) {
       // Raised by 2, it spans y 2 to 3 above the other prop's top at 1, so the ray from y 5 must
       // report the moved one.
       t.props[3][3]->transform()->SetPosition(At(8, 8) + Vector3(0, 2, 0));
     },
     {{At(3, 3), Nothing}, {At(8, 8), [](auto& t) { return t.props[3][3]; }}}},
    {"AddedBetween",
     [](PhysicsQueryTreeTest&) { Box("late", At(2, 2) + Vector3(1.5f, 0, 1.5f)); },
     {{At(2, 2) + Vector3(1.5f, 0, 1.5f), [](auto&) { return GameObject::Find("late"); }},
      {At(2, 2), [](auto& t) { return t.props[2][2]; }}}},
    {"Destroyed",
     [](PhysicsQueryTreeTest& t) { DestroyImmediate(t.props[3][3]); },
     {{At(3, 3), Nothing}, {At(3, 4), [](auto& t) { return t.props[3][4]; }}}},
    {"Disabled",
     [](PhysicsQueryTreeTest& t) { t.props[3][3]->GetComponent<Collider>()->SetEnabled(false); },
     {{At(3, 3), Nothing}}},
    {"LayerIgnoresRaycasts",
     [](PhysicsQueryTreeTest& t) { t.props[3][3]->SetLayer(LayerMask::kIgnoreRaycast); },
     {{At(3, 3), Nothing}}},
    {"BecomesATriggerNotHitByQueries",
     [](PhysicsQueryTreeTest& t) {
       // With the setting off, a plain raycast skips triggers, so the prop disappears from queries
       // while it still stands in its place.
       Physics::SetQueriesHitTriggers(false);
       t.props[3][3]->GetComponent<Collider>()->SetIsTrigger(true);
     },
     {{At(3, 3), Nothing}, {At(3, 4), [](auto& t) { return t.props[3][4]; }}}},
    // Enough leaves and comes back at once to rebuild the tree.
    {"HalfTheRowsMoveFar",
     [](PhysicsQueryTreeTest& t) {
       // Moves 10 rows of 20, so 200 of the 400 props leave the fixed set together. Their new x,
       // 170 to 197, is far outside the grid.
       for (int i = 0; i < kSide / 2; ++i)
         for (int j = 0; j < kSide; ++j)
           t.props[i][j]->transform()->SetPosition(At(i, j) + Vector3(200, 0, 0));
     },
     {{At(1, 5), Nothing},
      {At(1, 5) + Vector3(200, 0, 0), [](auto& t) { return t.props[1][5]; }},
      {At(15, 5), [](auto& t) { return t.props[15][5]; }}}},
    // A body at rest falls asleep into the fixed set, and leaves it when placed elsewhere.
    {"SleepingBodyIsPlaced",
     [](PhysicsQueryTreeTest& t) {
       Rigidbody* rb = Body(t.props[3][3]);
       Engine::RunFrames(200);
       // Confirms the state the case is about: a body still awake would not test leaving the fixed
       // set from sleep.
       EXPECT_TRUE(rb->IsSleeping());
       RaycastHit hit;
       ASSERT_TRUE(Physics::Raycast(At(3, 3) + Vector3(0, 5, 0), Vector3(0, -1, 0), hit, 10));
       EXPECT_EQ(hit.rigidbody, rb);
       // Placed through the transform while asleep, so the first pass must find it at the new spot
       // without a step to wake it.
       t.props[3][3]->transform()->SetPosition({-100, 0.5f, 40});
     },
     {{At(3, 3), Nothing}, {{-100, 0, 40}, [](auto& t) { return t.props[3][3]; }}}},
};

// The case name becomes part of the test's name, so each must be unique and made of letters,
// digits and underscores, with no spaces.
INSTANTIATE_TEST_SUITE_P(Changes, PhysicsQueryTreeCaseTest, ::testing::ValuesIn(kTreeCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
