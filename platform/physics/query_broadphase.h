#pragma once
// Bullet's tree broadphase with its pairing left exactly as it is, whose queries (rays, sweeps,
// box tests) walk a tree of our own over the proxies Bullet keeps in its fixed set. Bullet grows
// that set one insertion at a time, which suits pairing but leaves a poor tree to walk once a
// level holds thousands of still objects; ours is built top-down and rebuilt once enough has come
// and gone since. Each query still reaches every proxy Bullet's walk would, exactly once, tested
// with the same box test on the same box; only the order of the fixed ones differs.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <unordered_map>
#include <vector>

namespace engine::physics_internal {

class QueryBroadphase : public btDbvtBroadphase {
 public:
  // Below this many fixed proxies queries walk Bullet's own fixed tree.
  static constexpr int kOwnTreeFrom = 128;

  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin = btVector3(0, 0, 0),
               const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                btBroadphaseAabbCallback& callback) override;
  void resetPool(btDispatcher* dispatcher) override;

  // What the tree holds, for tests and benchmarks.
  struct Stats {
    int built = 0;     // live proxies in the built tree
    int recent = 0;    // fixed since the last build, kept in a small tree of their own
    int left = 0;      // built entries whose proxy has since moved or gone
    int rebuilds = 0;  // builds so far
  };
  Stats stats() const;

 private:
  // Holds entries [first, first + count); children at children and children + 1, if any.
  struct Node {
    btDbvtVolume volume;
    int first = 0;
    int count = 0;
    int children = -1;
  };
  struct Entry {
    btDbvtVolume volume;
    btDbvtProxy* proxy = nullptr;  // null once the proxy has left the fixed set
    int id = 0;                    // the proxy's, kept here for the build's ordering
  };
  struct Place {
    int entry = -1;                // in the built tree
    btDbvtNode* recent = nullptr;  // else its leaf in recent_
  };

  bool UsesOwnTree() const { return m_sets[FIXED_SET].m_leaves >= kOwnTreeFrom; }
  void Arrive(btDbvtProxy* proxy);
  void Leave(btDbvtProxy* proxy);
  void BuildIfWorn();
  // Visits the built tree's live proxies whose boxes `crosses` accepts, nodes pruned by it too.
  template <class Crosses>
  void VisitBuilt(Crosses crosses, btBroadphaseAabbCallback& callback) const;
  void Build();
  void BuildNode(int node, int begin, int end);
  void Clear();
  void ClearRecent();

  std::vector<Node> nodes_;
  std::vector<Entry> entries_;
  btDbvt recent_;
  std::unordered_map<const btDbvtProxy*, Place> places_;
  std::vector<btDbvtProxy*> arriving_;
  int left_ = 0;
  int rebuilds_ = 0;
};

}  // namespace engine::physics_internal
