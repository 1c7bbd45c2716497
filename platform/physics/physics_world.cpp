// The world's lifetime, its listeners and the lookups from Bullet's objects back to ours.
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>

#include "platform/physics/physics_world_internal.h"
#include "platform/physics/query_broadphase.h"

namespace engine {

using namespace physics_internal;

namespace {

// Owns the world that Get() made. It can still hold a torn down world after a shutdown, until the
// next Get() replaces it.
std::unique_ptr<PhysicsWorld> gInstance;
// The world constructed last, not owned; null again once that world is torn down.
PhysicsWorld* gLive = nullptr;

}  // namespace

// ---- lifetime -------------------------------------------------------------------------------

PhysicsWorld* PhysicsWorld::Get() {
  if (PhysicsWorld* w = Engine::GetSystem<PhysicsWorld>()) return w;
  // A world left from before an engine restart goes first.
  gInstance.reset();
  // The old world is reset before this line because a plain assignment would construct the new
  // world while the old one still existed, with both sharing Bullet's global hooks.
  gInstance = std::make_unique<PhysicsWorld>();
  // The engine is handed a bare pointer; ownership stays with gInstance.
  Engine::AddSystem(gInstance.get());
  return gInstance.get();
}

// Unlike Get(), never creates a world, so the result may be null.
PhysicsWorld* PhysicsWorld::Current() { return gLive; }

// Builds Bullet's parts in order of dependence: the world keeps bare pointers to the
// configuration, dispatcher, broadphase and solver, all owned by the Backend, so they must outlive
// it.
PhysicsWorld::PhysicsWorld()
    : bt_(std::make_unique<Backend>()), contacts_(std::make_unique<ContactBuffers>()) {
  // Every bit set: each of the 32 layers starts out colliding with all others.
  for (uint32_t& row : layerMatrix_) row = ~0u;
  Backend& b = *bt_;
  b.config = std::make_unique<btDefaultCollisionConfiguration>();
  b.dispatcher = std::make_unique<btCollisionDispatcher>(b.config.get());
  b.dispatcher->setNearCallback(&Callbacks::NearCallback);
  // Pairs as Bullet finds them; queries among many still objects through a tree of our own.
  b.broadphase = std::make_unique<QueryBroadphase>();
  b.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  b.world = std::make_unique<btDiscreteDynamicsWorld>(b.dispatcher.get(), b.broadphase.get(),
                                                      b.solver.get(), b.config.get());
  b.filter = MakePairFilter();
  // The pair cache keeps only a pointer to the filter, which is why TearDown frees the filter
  // last.
  b.world->getPairCache()->setOverlapFilterCallback(b.filter.get());
  b.world->setGravity(ToBt(gravity_));
  // `this` is stored as the world's user info for the callback, and false asks for the call after
  // each internal tick, not before it.
  b.world->setInternalTickCallback(&Callbacks::AfterTick, this, false);
  // Static objects sleep; whatever moves them updates their boxes.
  b.world->setForceUpdateAllAabbs(false);
  // These three hooks are globals of Bullet, not members of a world, so they serve whichever world
  // set them last.
  gContactAddedCallback = &Callbacks::ContactAdded;
  gCompoundChildShapePairCallback = &Callbacks::ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = &Callbacks::ChildPairAllowed;
  Transform::SetChangeWatcher(this);
  gLive = this;
}

// After OnShutdown there is nothing left to do here. Otherwise a running engine still has live
// components, so the full teardown can run.
PhysicsWorld::~PhysicsWorld() {
  if (!tornDown_) {
    if (Engine::IsRunning()) {
      TearDown();
    } else {
      // Process exit with the engine never shut down: components may be gone already, so
      // nothing is touched and Bullet's objects are left to the process.
      (void)bt_.release();
      if (gLive == this) {
        gLive = nullptr;
        // Later transform changes must not be reported to a world that is gone.
        Transform::SetChangeWatcher(nullptr);
      }
    }
  }
}

// Tears down while the components still exist, then leaves the engine's list so that a later Get()
// builds a fresh world.
void PhysicsWorld::OnShutdown() {
  TearDown();
  Engine::RemoveSystem(this);
}

// Runs once; later calls return at once. The order matters: listeners hear of it while everything
// still stands, objects leave the Bullet world before they are freed, components are cut loose
// because they outlive the world, and Bullet's own parts go last.
void PhysicsWorld::TearDown() {
  if (tornDown_) return;
  ++shapeBuilds_;  // every object goes
  // A copy is walked, so a listener may remove itself without upsetting the loop.
  auto listeners = shutdownListeners_;
  for (auto& [id, fn] : listeners) fn();
  shutdownListeners_.clear();
  DropWatches();
  // Also a copy, since a Removing listener could change bodies_.
  for (Rigidbody* rb : std::vector<Rigidbody*>(bodies_)) {
    // Raised while the body is still in the world with its constraints attached.
    RaiseBody(*rb, BodyEvent::Removing);
    // Each removeConstraint also takes the reference off the body, so the loop keeps removing
    // index 0 until none is left. The constraints are only removed, not deleted.
    btRigidBody* b = rb->body_.get();
    while (b->getNumConstraintRefs() > 0) bt_->world->removeConstraint(b->getConstraintRef(0));
    bt_->world->removeRigidBody(b);
  }
  for (Collider* c : colliders_) {
    // The array is indexed by slot, so it can hold nulls.
    if (!c) continue;
    if (c->object_) bt_->world->removeCollisionObject(c->object_.get());
  }
  for (Collider* c : colliders_) {
    if (!c) continue;
    // The collision object is freed but shape_ is kept; the links to body, child and slot are
    // cleared so the collider no longer points into this world.
    c->object_.reset();
    if (c->shape_) c->shape_->setUserIndex(-1);
    c->body_ = nullptr;
    c->childIndex_ = -1;
    c->slot_ = -1;
  }
  for (Rigidbody* rb : bodies_) {
    // The velocities are read back before the Bullet body is freed, so the component keeps its
    // last motion.
    rb->velocity_ = FromBt(rb->body_->getLinearVelocity());
    rb->angularVelocity_ = FromBt(rb->body_->getAngularVelocity());
    rb->colliders_.clear();
    // The body goes before the compound and empty shapes, as a Bullet body holds only a bare
    // pointer to its shape.
    rb->body_.reset();
    rb->compound_.reset();
    rb->empty_.reset();
  }
  colliders_.clear();
  riders_ = 0;
  freeSlots_.clear();
  bodies_.clear();
  pending_.clear();
  dirtyCompounds_.clear();
  pairs_.clear();
  ignoredPairs_.clear();
  preCallbacks_.clear();
  postCallbacks_.clear();
  bodyListeners_.clear();
  // The world goes first because its destructor still uses the broadphase and dispatcher to clean
  // up.
  bt_->world.reset();
  bt_->solver.reset();
  bt_->broadphase.reset();
  bt_->dispatcher.reset();
  bt_->config.reset();
  bt_->filter.reset();
  // If a newer world has taken over, the global hooks are its own and must stay.
  if (gLive == this) {
    gLive = nullptr;
    Transform::SetChangeWatcher(nullptr);
    gContactAddedCallback = nullptr;
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
  }
  tornDown_ = true;
}

// Ignored once torn down, since the components were already detached then. Objects that are
// neither collider nor body are passed over.
void PhysicsWorld::OnObjectDestroyed(Object* object) {
  if (tornDown_) return;
  if (auto* c = dynamic_cast<Collider*>(object)) {
    RemoveCollider(c);
    if (!ignoredPairs_.empty()) {
      uint32_t id = static_cast<uint32_t>(c->GetInstanceID());
      // A key packs two instance ids into its halves. With 7 in the high half and 9 in the low,
      // destroying either collider forgets the pair.
      std::erase_if(ignoredPairs_, [id](uint64_t key) {
        return static_cast<uint32_t>(key >> 32) == id || static_cast<uint32_t>(key) == id;
      });
    }
  } else if (auto* rb = dynamic_cast<Rigidbody*>(object)) {
    RemoveBody(rb);
  }
}

// ---- listeners ------------------------------------------------------------------------------

int PhysicsWorld::AddPreStepCallback(StepCallback callback, int order) {
  // All listener lists draw from this one counter, so an id belongs to a single list and removing
  // it from another does nothing.
  int id = nextId_++;
  preCallbacks_.push_back({id, order, std::move(callback)});
  // Lower orders run first and the stable sort keeps equal ones as registered: A, B, C added with
  // orders 0, 10, 0 run as A, C, B.
  std::stable_sort(preCallbacks_.begin(), preCallbacks_.end(),
                   [](const Entry& a, const Entry& b) { return a.order < b.order; });
  return id;
}
void PhysicsWorld::RemovePreStepCallback(int id) {
  std::erase_if(preCallbacks_, [id](const Entry& e) { return e.id == id; });
}
int PhysicsWorld::AddPostStepCallback(StepCallback callback, int order) {
  int id = nextId_++;
  postCallbacks_.push_back({id, order, std::move(callback)});
  std::stable_sort(postCallbacks_.begin(), postCallbacks_.end(),
                   [](const Entry& a, const Entry& b) { return a.order < b.order; });
  return id;
}
void PhysicsWorld::RemovePostStepCallback(int id) {
  std::erase_if(postCallbacks_, [id](const Entry& e) { return e.id == id; });
}
int PhysicsWorld::AddBodyListener(BodyListener listener) {
  int id = nextId_++;
  bodyListeners_.emplace_back(id, std::move(listener));
  return id;
}
void PhysicsWorld::RemoveBodyListener(int id) {
  std::erase_if(bodyListeners_, [id](const auto& e) { return e.first == id; });
}
int PhysicsWorld::AddShutdownListener(std::function<void()> listener) {
  int id = nextId_++;
  shutdownListeners_.emplace_back(id, std::move(listener));
  return id;
}
void PhysicsWorld::RemoveShutdownListener(int id) {
  std::erase_if(shutdownListeners_, [id](const auto& e) { return e.first == id; });
}
void PhysicsWorld::RaiseBody(Rigidbody& rb, BodyEvent e) {
  // Walks a copy so listeners may add or remove listeners; such changes count from the next event.
  auto listeners = bodyListeners_;
  for (auto& [id, fn] : listeners) fn(rb, e);
}

// ---- lookups --------------------------------------------------------------------------------

btRigidBody* PhysicsWorld::BodyOf(Rigidbody* body) { return body ? body->btBody() : nullptr; }

// Null after TearDown.
btDiscreteDynamicsWorld* PhysicsWorld::world() { return bt_->world.get(); }

int PhysicsWorld::ContactManifoldCount() const {
  // The dispatcher is gone after TearDown, and the count is then 0.
  return bt_->dispatcher ? bt_->dispatcher->getNumManifolds() : 0;
}

// The user index tells what the untyped user pointer points to, so it must be checked before the
// cast: a Rigidbody for kBodyObject, a Collider for kOwnObject.
Rigidbody* PhysicsWorld::RigidbodyOf(const btCollisionObject* object) const {
  if (!object) return nullptr;
  if (object->getUserIndex() == kBodyObject)
    return static_cast<Rigidbody*>(object->getUserPointer());
  return nullptr;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
  if (!object) return nullptr;
  if (object->getUserIndex() == kOwnObject) return static_cast<Collider*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyObject) return nullptr;
  auto* rb = static_cast<Rigidbody*>(object->getUserPointer());
  if (!rb->compound_) return nullptr;
  int n = rb->compound_->getNumChildShapes();
  if (childIndex >= 0 && childIndex < n)
    return static_cast<Collider*>(rb->compound_->getChildShape(childIndex)->getUserPointer());
  // Without a valid child index only a body with a single collider has a clear answer. With three
  // children, index 1 gives the second child's collider and -1 gives null.
  return rb->colliders_.size() == 1 ? rb->colliders_[0] : nullptr;
}

// Resolves the part and triangle numbers of a Bullet hit. On a compound of four children, part -1
// with triangle 2 means child 2, while part 0 with triangle 2 is a triangle inside a mesh and
// leads to the body's first non-convex mesh collider.
Collider* PhysicsWorld::ColliderOfPart(const btCollisionObject* object, int shapePart,
                                       int triangleIndex) const {
  if (!object) return nullptr;
  if (object->getUserIndex() == kBodyObject) {
    auto* rb = static_cast<Rigidbody*>(object->getUserPointer());
    int n = rb->compound_ ? rb->compound_->getNumChildShapes() : 0;
    // Compounds name the child in the triangle index (unless the child is a mesh).
    if (shapePart == -1 && triangleIndex >= 0 && triangleIndex < n)
      return ColliderOf(object, triangleIndex);
    for (Collider* c : rb->colliders_)
      if (auto* m = dynamic_cast<MeshCollider*>(c); m && !m->convex()) return c;
    return ColliderOf(object, -1);
  }
  // An object of a collider's own needs no index.
  return ColliderOf(object, -1);
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObjectWrapper* wrapper) const {
  // Climbs from the innermost shape outwards, because shapes Bullet makes during the test, such as
  // single triangles, carry no user pointer; the first shape that has one names the collider.
  for (const btCollisionObjectWrapper* w = wrapper; w; w = w->m_parent)
    if (void* p = w->getCollisionShape()->getUserPointer()) return static_cast<Collider*>(p);
  if (!wrapper) return nullptr;
  return ColliderOf(wrapper->getCollisionObject(), wrapper->m_index);
}

Collider* PhysicsWorld::ColliderOfPoint(const btCollisionObject* object, int index) const {
  // Values from -2 down encode a collider slot; -1 and up are ordinary child indices.
  if (index <= -2) {
    int slot = DecodeSlot(index);
    // The slot may have been emptied or reused since the index was stored, so its collider counts
    // only if it still belongs to this object. Otherwise the negative index goes to ColliderOf,
    // which can still answer for a collider's own object or a body with one collider.
    if (slot < static_cast<int>(colliders_.size()))
      if (Collider* c = colliders_[static_cast<size_t>(slot)])
        if (c->collisionObject() == object) return c;
  }
  return ColliderOf(object, index);
}

}  // namespace engine
