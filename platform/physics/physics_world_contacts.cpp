// Contacts: materials combined as Bullet adds a point, then after each step the touching pairs
// are compared with the last step's and Enter, Stay and Exit reach the components of both sides.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>

#include "platform/physics/physics_world_internal.h"

namespace engine {

using namespace physics_internal;

bool PhysicsWorld::Callbacks::ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0,
                                           int part0, int index0,
                                           const btCollisionObjectWrapper* w1, int part1,
                                           int index1) {
  // Bullet's hook is a plain function with no world argument, so the live world is looked up.
  // Current is used because Get could create one in the middle of a callback.
  PhysicsWorld* w = Current();
  if (!w) return true;
  // Concave meshes: bend normals at shared edges so sliding shapes do not catch on them.
  if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE &&
      w1->getCollisionObject()->getCollisionShape()->getShapeType() ==
          TRIANGLE_MESH_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
  else if (w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE &&
           w0->getCollisionObject()->getCollisionShape()->getShapeType() ==
               TRIANGLE_MESH_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(cp, w0, w1, part0, index0);

  Collider* c0 = w->ColliderOf(w0);
  Collider* c1 = w->ColliderOf(w1);
  // One for the process: a material per added point would cost an object each.
  static const PhysicMaterial fallback;
  // A collider that cannot be resolved, or has no material, takes the default one, so both sides
  // always have values to combine.
  const PhysicMaterial* m0 = c0 && c0->sharedMaterial() ? c0->sharedMaterial().get() : &fallback;
  const PhysicMaterial* m1 = c1 && c1->sharedMaterial() ? c1->sharedMaterial().get() : &fallback;
  cp.m_combinedFriction = PhysicMaterial::Combine(m0->dynamicFriction, m0->frictionCombine,
                                                  m1->dynamicFriction, m1->frictionCombine);
  cp.m_combinedRestitution =
      PhysicMaterial::Combine(m0->bounciness, m0->bounceCombine, m1->bounciness, m1->bounceCombine);
  // A manifold names only the two collision objects, and for a compound that does not tell which
  // child was hit. The point's index fields carry the collider's slot instead, and
  // CollectAndDispatch reads it back through ColliderOfPoint.
  if (c0 && c0->slot_ >= 0) cp.m_index0 = EncodeSlot(c0->slot_);
  if (c1 && c1->slot_ >= 0) cp.m_index1 = EncodeSlot(c1->slot_);
  return true;
}

// Uses the velocity recorded before the simulation, since the solver has already changed the
// current one when callbacks run. Colliders with an object of their own report zero, even when
// they ride on a body.
Vector3 PhysicsWorld::PreStepVelocity(const Collider* c) const {
  Rigidbody* rb = c->object_ ? nullptr : c->body_;
  return rb && rb->body_ ? rb->preVelocity_ : Vector3(0);
}

void PhysicsWorld::DropPairsOf(const Collider* c) {
  if (pairs_.empty()) return;
  std::erase_if(pairs_, [c](const PairState& p) { return p.a == c || p.b == c; });
}

// Compares the pointer without following it, so it may be asked about a collider that has since
// been destroyed. A slot reused by another collider fails the test too.
bool PhysicsWorld::StillThere(const Collider* c, int slot) const {
  return slot >= 0 && static_cast<size_t>(slot) < colliders_.size() &&
         colliders_[static_cast<size_t>(slot)] == c;
}

template <class F>
void PhysicsWorld::Deliver(Collider* self, int slot, F&& call) {
  // Raw pointers, re-checked before every call: a callback may destroy or disable anything.
  struct Level {
    // A callback can lead to another Deliver, so each nesting depth has its own list. This
    // reference is held while a deeper level may append a list, so the container must keep
    // references valid when it grows.
    ContactBuffers& buffers;
    std::vector<Component*>& comps;
    explicit Level(ContactBuffers& b)
        : buffers(b),
          comps(b.deliveryDepth < b.componentLists.size() ? b.componentLists[b.deliveryDepth]
                                                          : b.componentLists.emplace_back()) {
      ++buffers.deliveryDepth;
    }
    ~Level() { --buffers.deliveryDepth; }
  };
  auto deliverTo = [&](GameObject* go) {
    Level level(*contacts_);
    std::vector<Component*>& comps = level.comps;
    comps.clear();
    // Copied first because a callback may add or remove components and so invalidate an iteration
    // over the live list.
    for (auto& c : go->components()) comps.push_back(c.get());
    for (size_t i = 0; i < comps.size(); ++i) {
      if (!StillThere(self, slot)) return;
      const auto& now = go->components();
      Component* comp = comps[i];
      // The same index is the usual case; the search below runs only when the list has shifted.
      // Only addresses are compared, so a destroyed component is skipped without being read.
      bool present = i < now.size() && now[i].get() == comp;
      if (!present)
        for (auto& c : now) present = present || c.get() == comp;
      if (!present || !comp->isActiveAndEnabled()) continue;
      call(*comp);
    }
  };
  GameObject* own = self->gameObject();
  deliverTo(own);
  // The calls above may have removed the collider, so this check must come before its body is
  // read. The body's object is then told as well, unless it is the same object and has already
  // been told.
  if (!StillThere(self, slot)) return;
  Rigidbody* rb = self->body_;
  if (rb && rb->gameObject() != own) deliverTo(rb->gameObject());
}

// All points and events are gathered before the first callback runs, so callbacks can change the
// world without disturbing the walk over Bullet's manifolds.
void PhysicsWorld::CollectAndDispatch() {
  using Phase = ContactBuffers::Phase;
  using PointRecord = ContactBuffers::PointRecord;
  using PendingEvent = ContactBuffers::PendingEvent;
  auto& points = contacts_->points;
  auto& events = contacts_->events;
  Collision& forA = contacts_->forA;
  Collision& forB = contacts_->forB;
  points.clear();
  events.clear();

  int manifolds = bt_->dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = bt_->dispatcher->getManifoldByIndexInternal(i);
    int n = m->getNumContacts();
    // A manifold can exist while only the bounding boxes overlap; without points there is no
    // touch.
    if (n == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (!Ours(o0) || !Ours(o1)) continue;
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Collider* c0 = ColliderOfPoint(o0, pt.m_index0);
      Collider* c1 = ColliderOfPoint(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool trigger = c0->isTrigger_ || c1->isTrigger_;
      // Solid pairs count as touching while still up to kContactOffset apart; a trigger needs real
      // contact, with a distance of zero or less.
      if (pt.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
      // The lower instance id becomes side a, whichever order Bullet used. With ids 7 and 3 the
      // sides are swapped and the normal is negated, so it still points towards a.
      bool flip = c0->GetInstanceID() > c1->GetInstanceID();
      PointRecord r;
      r.key = PairKey(c0, c1);
      r.a = flip ? c1 : c0;
      r.b = flip ? c0 : c1;
      r.trigger = trigger;
      // Bullet's normal points from body 1 towards body 0.
      Vector3 n0 = FromBt(pt.m_normalWorldOnB);
      r.contact.normal = flip ? -n0 : n0;
      r.contact.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      r.contact.separation = pt.getDistance();
      r.contact.thisCollider = r.a;
      r.contact.otherCollider = r.b;
      r.impulse = pt.getAppliedImpulse();
      points.push_back(r);
    }
  }
  // Puts all points of a pair next to each other, even from several manifolds, and in the key
  // order that the merge below relies on. A stable sort keeps the order in which they were
  // collected within a pair.
  std::stable_sort(points.begin(), points.end(),
                   [](const PointRecord& x, const PointRecord& y) { return x.key < y.key; });

  // Pairs in touch now, in key order, merged with the last step's (also in key order); pairs_
  // becomes this set.
  std::vector<PairState>& next = contacts_->nextPairs;
  std::vector<PairState>& gone = contacts_->gonePairs;
  next.clear();
  gone.clear();
  // Walks both sorted lists once. If the last step had keys 2 and 5 and this one has 5 and 9, then
  // 2 goes to gone, 5 is a Stay and 9 an Enter.
  size_t old = 0;
  for (size_t i = 0; i < points.size();) {
    size_t end = i;
    Vector3 impulse(0);
    while (end < points.size() && points[end].key == points[i].key) {
      // Normals point towards a, so the sum is the normal impulse on a; friction is not part of
      // it.
      impulse += points[end].contact.normal * points[end].impulse;
      ++end;
    }
    const PointRecord& r = points[i];
    while (old < pairs_.size() && pairs_[old].key < r.key) gone.push_back(pairs_[old++]);
    bool known = old < pairs_.size() && pairs_[old].key == r.key;
    events.push_back({known ? Phase::Stay : Phase::Enter, r.trigger, r.a, r.b, r.a->slot_,
                      r.b->slot_, i, r.trigger ? 0 : end - i, impulse});
    if (known)
      next.push_back(pairs_[old++]);
    else
      next.push_back(PairState{r.key, r.a, r.b, r.trigger});
    i = end;
  }
  while (old < pairs_.size()) gone.push_back(pairs_[old++]);
  // Exit events carry no points and no impulse. The colliders are read here, which is why
  // DropPairsOf must clear removed ones from pairs_.
  for (const PairState& st : gone)
    events.push_back(
        {Phase::Exit, st.trigger, st.a, st.b, st.a->slot_, st.b->slot_, 0, 0, Vector3(0)});
  // Swapped before any callback, so a collider removed during dispatch is dropped from the new set
  // and cannot be read through it in the next step.
  pairs_.swap(next);

  for (size_t k = 0; k < events.size(); ++k) {
    PendingEvent e = events[k];
    auto live = [&] { return StillThere(e.a, e.slotA) && StillThere(e.b, e.slotB); };
    if (!live()) continue;
    if (e.trigger) {
      auto tell = [&](Collider& other) {
        return [&](Component& c) {
          if (!live()) return;
          if (e.phase == Phase::Enter)
            c.OnTriggerEnter(other);
          else if (e.phase == Phase::Stay)
            c.OnTriggerStay(other);
          else
            c.OnTriggerExit(other);
        };
      };
      Deliver(e.a, e.slotA, tell(*e.b));
      if (!live()) continue;
      Deliver(e.b, e.slotB, tell(*e.a));
      continue;
    }
    Vector3 va = PreStepVelocity(e.a), vb = PreStepVelocity(e.b);
    auto describe = [](Collider* other, Collision& col) {
      col.collider = other;
      col.rigidbody = other->attachedRigidbody();
      col.transform = col.rigidbody ? col.rigidbody->transform() : other->transform();
      col.gameObject = other->gameObject();
    };
    // Both descriptions are filled before the first call, while both colliders are known to exist.
    describe(e.b, forA);
    // Each side sees its own velocity minus the other's: a falling at 5 onto a still floor gives a
    // (0, -5, 0) and the floor (0, 5, 0).
    forA.relativeVelocity = va - vb;
    forA.impulse = e.impulseA;
    forA.contacts.clear();
    describe(e.a, forB);
    forB.relativeVelocity = vb - va;
    forB.impulse = -e.impulseA;
    forB.contacts.clear();
    for (size_t p = e.first; p < e.first + e.count; ++p) {
      const ContactPoint& cp = points[p].contact;
      forA.contacts.push_back(cp);
      // The same point seen from b: the normal is turned round and the colliders trade places.
      forB.contacts.push_back({cp.point, -cp.normal, cp.separation, e.b, e.a});
    }
    auto tell = [&](const Collision& col) {
      return [&](Component& c) {
        if (!live()) return;
        if (e.phase == Phase::Enter)
          c.OnCollisionEnter(col);
        else if (e.phase == Phase::Stay)
          c.OnCollisionStay(col);
        else
          c.OnCollisionExit(col);
      };
    };
    Deliver(e.a, e.slotA, tell(forA));
    if (!live()) continue;
    Deliver(e.b, e.slotB, tell(forB));
  }
}

}  // namespace engine
