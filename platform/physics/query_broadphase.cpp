/*
 * Answers ray and box queries from a compact prebuilt tree over the proxies of Bullet's fixed set,
 * while pair finding stays with btDbvtBroadphase. The overrides notice proxies entering and
 * leaving that set: an arrival waits in the small dynamic tree recent_, and a departure blanks its
 * entry in the built array. places_ records which of the two holds a proxy, so it is never in
 * both. A query first rebuilds the tree if enough changes have piled up, then visits Bullet's
 * moving set, the built tree and recent_. Queries can therefore change the shared state.
 */
#include "platform/physics/query_broadphase.h"

#include <algorithm>

namespace engine::physics_internal {

namespace {

constexpr int kLeafSize = 4;
// Large entries one node may hold before they are split like the others.
constexpr int kMaxHeld = 16;
// Median splits halve every level, so 64 levels are never reached.
constexpr int kMaxDepth = 64;
// Arrivals and departures tolerated before a rebuild: a few, or a quarter of what is held.
constexpr int kSlack = 8;

// Passes the leaves of a btDbvt walk on to the broadphase callback. The result of process is
// ignored, so a callback cannot end the walk early.
struct RayLeaves : btDbvt::ICollide {
  btBroadphaseRayCallback& callback;
  explicit RayLeaves(btBroadphaseRayCallback& c) : callback(c) {}
  void Process(const btDbvtNode* leaf) override {
    callback.process(static_cast<btDbvtProxy*>(leaf->data));
  }
};

struct BoxLeaves : btDbvt::ICollide {
  btBroadphaseAabbCallback& callback;
  explicit BoxLeaves(btBroadphaseAabbCallback& c) : callback(c) {}
  void Process(const btDbvtNode* leaf) override {
    callback.process(static_cast<btDbvtProxy*>(leaf->data));
  }
};

// Bullet's ray box test (btRayAabb2 on the box grown by the cast shape's box), step for step and
// in the same order of operations, so a box is reached exactly when Bullet's walk would reach it.
struct RaySlabs {
  // lambdaMax is copied once, so a callback that shortens its ray during the walk does not narrow
  // this test.
  btScalar from[3], inv[3], grow[2][3], lambdaMax;
  unsigned sign[3];

  RaySlabs(const btVector3& rayFrom, const btBroadphaseRayCallback& c, const btVector3& aabbMin,
           const btVector3& aabbMax)
      : lambdaMax(c.m_lambda_max) {
    for (int i = 0; i < 3; ++i) {
      from[i] = rayFrom[i];
      inv[i] = c.m_rayDirectionInverse[i];
      grow[0][i] = aabbMax[i];
      grow[1][i] = aabbMin[i];
      sign[i] = c.m_signs[i];
    }
  }

  // Growing a box by the cast shape swaps the shape's corners: a box from 4 to 6 and a shape from
  // -1 to 1 give 4 - 1 = 3 and 6 + 1 = 7. The ray can then be tested as a thin line.
  btScalar Bound(const btDbvtVolume& v, unsigned side, int axis) const {
    return side ? v.Maxs()[axis] - grow[1][axis] : v.Mins()[axis] - grow[0][axis];
  }

  // Keeps the stretch of the ray that lies inside all three slabs and fails once it is empty. The
  // signs choose the near and far side, so rays in negative directions work too.
  bool Cross(const btDbvtVolume& v) const {
    btScalar tmin = (Bound(v, sign[0], 0) - from[0]) * inv[0];
    btScalar tmax = (Bound(v, 1 - sign[0], 0) - from[0]) * inv[0];
    btScalar tymin = (Bound(v, sign[1], 1) - from[1]) * inv[1];
    btScalar tymax = (Bound(v, 1 - sign[1], 1) - from[1]) * inv[1];
    if (tmin > tymax || tymin > tmax) return false;
    if (tymin > tmin) tmin = tymin;
    if (tymax < tmax) tmax = tymax;
    btScalar tzmin = (Bound(v, sign[2], 2) - from[2]) * inv[2];
    btScalar tzmax = (Bound(v, 1 - sign[2], 2) - from[2]) * inv[2];
    if (tmin > tzmax || tzmin > tmax) return false;
    if (tzmin > tmin) tmin = tzmin;
    if (tzmax < tmax) tmax = tzmax;
    // The box must begin before the ray's end and must not lie wholly behind its start. A stretch
    // from 3 to 7 is hit with lambdaMax 5 and missed with 2.
    return tmin < lambdaMax && tmax > 0;
  }
};

}  // namespace

// ---- following Bullet's fixed set -----------------------------------------------------------

void QueryBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  auto* p = static_cast<btDbvtProxy*>(proxy);
  // STAGECOUNT is the stage Bullet gives to proxies in its fixed set. Leave has to run before the
  // base call, which frees the proxy.
  if (p->stage == STAGECOUNT) Leave(p);
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void QueryBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher* dispatcher) {
  auto* p = static_cast<btDbvtProxy*>(proxy);
  // Read before the base call, because that call can move the proxy back to the moving set and
  // change its stage.
  bool wasFixed = p->stage == STAGECOUNT;
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  if (wasFixed && p->stage != STAGECOUNT) Leave(p);
}

void QueryBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // Bullet moves the proxies of the stage it turns to into its fixed set.
  arriving_.clear();
  // The list is copied first because the base call relinks these proxies as it moves them. The
  // stage is checked afterwards, so only those that really became fixed are taken in.
  for (btDbvtProxy* p = m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]; p; p = p->links[1])
    arriving_.push_back(p);
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
  for (btDbvtProxy* p : arriving_)
    if (p->stage == STAGECOUNT) Arrive(p);
}

void QueryBroadphase::resetPool(btDispatcher* dispatcher) {
  btDbvtBroadphase::resetPool(dispatcher);
  // The base class resets only when it holds no proxies, so the tree is dropped only if the fixed
  // set is really empty.
  if (m_sets[FIXED_SET].m_leaves == 0) Clear();
}

void QueryBroadphase::Arrive(btDbvtProxy* proxy) {
  // Removes any earlier record, so a proxy cannot be held twice. The base class must already have
  // put the proxy in its fixed set, since the volume is read from its leaf there.
  Leave(proxy);
  places_[proxy] = Place{-1, recent_.insert(proxy->leaf->volume, proxy)};
}

void QueryBroadphase::Leave(btDbvtProxy* proxy) {
  auto it = places_.find(proxy);
  if (it == places_.end()) return;
  if (it->second.recent) {
    recent_.remove(it->second.recent);
  } else {
    // The entry is blanked and not erased, because nodes refer to entries by index and erasing
    // would shift their ranges. Boxes stay as large as they were until the next build.
    entries_[static_cast<size_t>(it->second.entry)].proxy = nullptr;
    ++left_;
  }
  places_.erase(it);
}

void QueryBroadphase::Clear() {
  nodes_.clear();
  entries_.clear();
  ClearRecent();
  places_.clear();
  left_ = 0;
}

void QueryBroadphase::ClearRecent() {
  recent_.clear();
  recent_.m_leaves = 0;  // btDbvt::clear leaves the count as it was
}

QueryBroadphase::Stats QueryBroadphase::stats() const {
  return {static_cast<int>(entries_.size()) - left_, recent_.m_leaves, left_, rebuilds_};
}

// ---- the built tree -------------------------------------------------------------------------

void QueryBroadphase::BuildIfWorn() {
  // Both limits must be passed. With 100 proxies held, 25 changes give 100 > 100 and no rebuild,
  // and 26 give 104 and a rebuild. With 20 held, 9 changes are enough.
  int worn = recent_.m_leaves + left_;
  int held = static_cast<int>(entries_.size()) - left_ + recent_.m_leaves;
  if (worn > kSlack && worn * 4 > held) Build();
}

void QueryBroadphase::Build() {
  std::vector<Entry> live;
  live.reserve(entries_.size() - static_cast<size_t>(left_) +
               static_cast<size_t>(recent_.m_leaves));
  for (const Entry& e : entries_)
    if (e.proxy) live.push_back(e);
  struct Collect : btDbvt::ICollide {
    std::vector<Entry>* out = nullptr;
    void Process(const btDbvtNode* leaf) override {
      auto* proxy = static_cast<btDbvtProxy*>(leaf->data);
      out->push_back({leaf->volume, proxy, proxy->m_uniqueId});
    }
  } collect;
  collect.out = &live;
  if (recent_.m_root) btDbvt::enumLeaves(recent_.m_root, collect);
  // Only after the leaves have been copied to live, as this frees them.
  ClearRecent();
  // By Bullet's proxy ids, so the tree depends only on what it holds.
  std::sort(live.begin(), live.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
  entries_ = std::move(live);
  left_ = 0;
  ++rebuilds_;
  nodes_.clear();
  if (!entries_.empty()) {
    // Every split leaves entries in both children, so n entries need at most 2n - 1 nodes and the
    // vector does not grow during the build.
    nodes_.reserve(2 * entries_.size() + 1);
    nodes_.emplace_back();
    BuildNode(0, 0, static_cast<int>(entries_.size()));
  }
  // Every proxy now has a new index and none is left in recent_. Departed proxies were taken out
  // of places_ by Leave, so overwriting is enough.
  for (size_t i = 0; i < entries_.size(); ++i)
    places_[entries_[i].proxy] = Place{static_cast<int>(i), nullptr};
}

namespace {

// Half the surface suffices, as it is only compared with other halves: a box of 1 by 2 by 3 gives
// 2 + 6 + 3 = 11.
btScalar HalfArea(const btDbvtVolume& v) {
  btVector3 l = v.Lengths();
  return l.x() * l.y() + l.y() * l.z() + l.z() * l.x();
}

}  // namespace

// Entries that alone cover a quarter of the node's surface (a track under its props) stay at the
// node rather than swell every box on their way down; the rest are halved at the median of
// their centres along the axis the centres spread most.
void QueryBroadphase::BuildNode(int node, int begin, int end) {
  auto at = [this](int i) { return entries_.begin() + i; };
  btDbvtVolume box = at(begin)->volume;
  for (int i = begin + 1; i < end; ++i) Merge(box, at(i)->volume, box);
  // The node is first filled in as a leaf holding the whole range, so both early returns below
  // leave it complete. The reference must not be used after the emplace_back calls, which may move
  // the nodes.
  Node& n = nodes_[static_cast<size_t>(node)];
  n.volume = box;
  n.first = begin;
  n.count = end - begin;
  n.children = -1;
  if (end - begin <= kLeafSize) return;
  btScalar area = HalfArea(box);
  int rest = begin;
  // With an area of zero every entry would pass the quarter test, so such a node goes straight to
  // the split.
  if (area > 0) {
    rest = static_cast<int>(
        std::partition(at(begin), at(end),
                       [area](const Entry& e) { return HalfArea(e.volume) * 4 >= area; }) -
        entries_.begin());
    // Many large ones together are no better held here than split.
    if (rest - begin > kMaxHeld) rest = begin;
  }
  if (end - rest <= kLeafSize) return;
  btVector3 lo = at(rest)->volume.Center(), hi = lo;
  for (int i = rest + 1; i < end; ++i) {
    lo.setMin(at(i)->volume.Center());
    hi.setMax(at(i)->volume.Center());
  }
  int axis = (hi - lo).maxAxis();
  int mid = rest + (end - rest) / 2;
  std::nth_element(at(rest), at(mid), at(end), [axis](const Entry& a, const Entry& b) {
    // The sum of both ends is twice the centre, which sorts the same way. Equal centres are
    // decided by id, so the halves do not depend on the order of the input.
    btScalar ca = a.volume.Mins()[axis] + a.volume.Maxs()[axis];
    btScalar cb = b.volume.Mins()[axis] + b.volume.Maxs()[axis];
    if (ca != cb) return ca < cb;
    return a.id < b.id;
  });
  int child = static_cast<int>(nodes_.size());
  // The node now keeps only the large entries at the front of its range. The recursive calls
  // reorder only their own parts, so these stay in place.
  nodes_[static_cast<size_t>(node)].count = rest - begin;
  nodes_[static_cast<size_t>(node)].children = child;
  nodes_.emplace_back();
  nodes_.emplace_back();
  BuildNode(child, rest, mid);
  BuildNode(child + 1, mid, end);
}

// ---- queries --------------------------------------------------------------------------------

template <class Crosses>
void QueryBroadphase::VisitBuilt(Crosses crosses, btBroadphaseAabbCallback& callback) const {
  if (nodes_.empty()) return;
  int todo[kMaxDepth];
  int depth = 0;
  todo[depth++] = 0;
  while (depth > 0) {
    // A node's box encloses everything below it, so a miss skips the whole branch. On a hit, both
    // children go on the stack, the second one first, so that the first is visited next.
    const Node& n = nodes_[static_cast<size_t>(todo[--depth])];
    if (!crosses(n.volume)) continue;
    for (int i = n.first; i < n.first + n.count; ++i) {
      const Entry& e = entries_[static_cast<size_t>(i)];
      // Blanked entries are skipped, and each entry's own box is tested because the node's box is
      // only an outer bound.
      if (e.proxy && crosses(e.volume)) callback.process(e.proxy);
    }
    if (n.children >= 0) {
      todo[depth++] = n.children + 1;
      todo[depth++] = n.children;
    }
  }
}

void QueryBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
  if (!UsesOwnTree()) {
    btDbvtBroadphase::rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
    return;
  }
  BuildIfWorn();
  RayLeaves leaves(callback);
  // Both dynamic tree walks below use this one stack in turn.
  btAlignedObjectArray<const btDbvtNode*>& stack = m_rayTestStacks[0];
  const btDbvt& moving = m_sets[DYNAMIC_SET];
  moving.rayTestInternal(moving.m_root, rayFrom, rayTo, callback.m_rayDirectionInverse,
                         callback.m_signs, callback.m_lambda_max, aabbMin, aabbMax, stack, leaves);
  RaySlabs slabs(rayFrom, callback, aabbMin, aabbMax);
  // The built tree gets the same ray, bounds and lambda limit as the two Bullet trees around it,
  // so which tree holds a proxy does not decide whether it is reported.
  VisitBuilt([&slabs](const btDbvtVolume& v) { return slabs.Cross(v); }, callback);
  recent_.rayTestInternal(recent_.m_root, rayFrom, rayTo, callback.m_rayDirectionInverse,
                          callback.m_signs, callback.m_lambda_max, aabbMin, aabbMax, stack, leaves);
}

void QueryBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
  if (!UsesOwnTree()) {
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
    return;
  }
  // Any rebuild happens before the walks, since it empties recent_ and replaces the nodes that
  // they read.
  BuildIfWorn();
  BoxLeaves leaves(callback);
  const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
  m_sets[DYNAMIC_SET].collideTV(m_sets[DYNAMIC_SET].m_root, bounds, leaves);
  VisitBuilt([&bounds](const btDbvtVolume& v) { return Intersect(v, bounds); }, callback);
  recent_.collideTV(recent_.m_root, bounds, leaves);
}

}  // namespace engine::physics_internal
