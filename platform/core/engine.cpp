/*
 * Runs the frame loop and owns the registered game objects. ActivateComponent queues a component
 * for Start, RunStarts calls it and enters the component in a list per stepped hook, and RunList
 * steps it from there until DeactivateComponent takes it out. While the engine runs, Destroy only
 * queues; ProcessDestroyQueue tears the queued objects down late in the frame and FlushDead frees
 * them after it. The state is a single static EngineState without a lock, so other threads must go
 * through MainThreadDispatcher.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/dispatcher.h"
#include "platform/core/engine_internal.h"
#include "platform/core/log.h"
#include "platform/core/routine_scheduler.h"
#include "platform/math/random.h"
#include "platform/math/types.h"

namespace engine {

namespace {

// Starts that enable more components, and destroys that queue more destroys, settle within this
// many rounds per frame; what is left waits for the next frame.
constexpr int kStartRounds = 16;
constexpr int kDestroyRounds = 64;
// How far ahead of the running component the step loop prefetches.
constexpr size_t kPrefetchAhead = 8;

// The components stepped for one hook. A removed entry becomes null and is counted in holes until
// Compact closes the gaps; a listed component's listIndex_ for the hook is its position here.
struct UpdateList {
  std::vector<Component*> items;
  size_t holes = 0;
};

// Holds a handle, not a pointer, as the target may be destroyed some other way before its time
// comes.
struct DelayedDestroy {
  RefBase target;
  double when;
};

// `objects` owns the registered game objects. Teardown moves them to deadObjects, and singly
// destroyed components to deadComponents, so their memory outlasts the callbacks still on the
// stack. frameDepth above zero holds back the freeing.
struct EngineState {
  bool running = false;
  EngineOptions options;
  std::vector<System*> systems;
  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects;
  UpdateList lists[3];
  std::vector<Ref<Component>> pendingStart;
  std::vector<RefBase> destroyQueue;
  std::vector<DelayedDestroy> delayedDestroy;
  std::vector<std::unique_ptr<GameObject>> deadObjects;
  std::vector<std::unique_ptr<Component>> deadComponents;
  double lastReal = 0;
  double fixedAccumulator = 0;
  int frameDepth = 0;
  bool inFrame = false;
};

EngineState& E() {
  static EngineState state;
  return state;
}

}  // namespace

void CoreAccess::AddToList(Component* c, int hook) {
  // A listed component is not added twice, and one that does not override the hook is left out:
  // overriding Update alone gives a mask of 2, which passes for hook 1 and not for 0 or 2.
  if (c->listIndex_[hook] >= 0 || !(c->SteppedHooks() & (1u << hook))) return;
  auto& list = E().lists[hook];
  c->listIndex_[hook] = static_cast<int32_t>(list.items.size());
  list.items.push_back(c);
}

void CoreAccess::RemoveFromList(Component* c, int hook) {
  int32_t idx = c->listIndex_[hook];
  if (idx < 0) return;
  auto& list = E().lists[hook];
  // Leaves a null instead of erasing, because RunList may be in the middle of this list and the
  // other components' indices must stay right.
  list.items[idx] = nullptr;
  ++list.holes;
  c->listIndex_[hook] = -1;
}

// Closes the gaps while keeping the order: in [A, null, C], C moves from index 2 to 1 and its
// listIndex_ follows. It must not run during a pass over the same list, as shifted entries would
// be skipped.
void CoreAccess::Compact(int hook) {
  auto& list = E().lists[hook];
  if (list.holes == 0) return;
  size_t out = 0;
  for (size_t i = 0; i < list.items.size(); ++i) {
    Component* c = list.items[i];
    if (!c) continue;
    c->listIndex_[hook] = static_cast<int32_t>(out);
    list.items[out++] = c;
  }
  list.items.resize(out);
  list.holes = 0;
}

template <class Call>
void CoreAccess::RunList(int hook, Call call) {
  // The loop goes by index and reads the size anew at each turn, because a hook that enables a
  // component can make the vector reallocate.
  auto& items = E().lists[hook].items;
  // Components added while running join at the end and run this pass too, as they are enabled.
  for (size_t i = 0; i < items.size(); ++i) {
    Component* c = items[i];
    if (i + kPrefetchAhead < items.size()) __builtin_prefetch(items[i + kPrefetchAhead]);
    if (!c) continue;
    call(c);
  }
  CoreAccess::Compact(hook);
}

void CoreAccess::AddToLists(Component* c) {
  for (int h = 0; h < 3; ++h) CoreAccess::AddToList(c, h);
}
void CoreAccess::RemoveFromLists(Component* c) {
  for (int h = 0; h < 3; ++h) CoreAccess::RemoveFromList(c, h);
}

namespace {

// A hook may add or remove systems: the pass runs over the list as it stood, copied to the stack
// unless it is long, as a frame runs a dozen passes.
template <class Hook, class... Args>
void RunSystems(Hook hook, const Args&... args) {
  const std::vector<System*>& live = E().systems;
  constexpr size_t kOnStack = 16;
  System* onStack[kOnStack];
  std::vector<System*> onHeap;
  System* const* pass = onStack;
  const size_t n = live.size();
  if (n <= kOnStack) {
    std::copy(live.begin(), live.end(), onStack);
  } else {
    onHeap = live;
    pass = onHeap.data();
  }
  for (size_t i = 0; i < n; ++i) (pass[i]->*hook)(args...);
}

// Walks the live list, unlike RunSystems, so OnObjectDestroyed must not add or remove systems.
void NotifyDestroyed(Object* o) {
  for (System* s : E().systems) s->OnObjectDestroyed(o);
}

// The objects' components as handles: the callbacks a teardown runs may add components, create
// children or destroy things, so it never walks the live lists themselves.
std::vector<Ref<Component>> ComponentsOf(const std::vector<GameObject*>& objects) {
  std::vector<Ref<Component>> out;
  for (GameObject* go : objects)
    for (auto& c : go->components()) out.emplace_back(c.get());
  return out;
}

}  // namespace

void CoreAccess::DisableTree(GameObject* go) {
  for (auto& c : go->components()) {
    CoreAccess::StopRoutinesOf(c.get());
    CoreAccess::DeactivateComponent(c.get());
  }
  for (Transform* t : go->transform()->children()) CoreAccess::DisableTree(t->gameObject());
}

// Lists a parent before its children; teardown callbacks follow this order.
void CoreAccess::CollectTree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* t : go->transform()->children()) CoreAccess::CollectTree(t->gameObject(), out);
}

// ---- internal -------------------------------------------------------------------------------

void CoreAccess::RegisterObject(std::unique_ptr<GameObject> object) {
  // The key is read before the move, as the order in which the arguments below take effect should
  // not matter.
  GameObject* raw = object.get();
  E().objects.emplace(raw, std::move(object));
}

Scene* CoreAccess::ActiveSceneForNewObjects() { return &SceneManager::GetActiveScene(); }

void CoreAccess::AddRoot(GameObject* go, Scene* scene) {
  go->scene_ = scene;
  if (scene) scene->roots_.push_back(go);
}

void CoreAccess::RemoveRoot(GameObject* go) {
  if (Scene* s = go->scene_) std::erase(s->roots_, go);
  go->scene_ = nullptr;
}

void CoreAccess::SetTemplateFlag(GameObject* go, bool isTemplate) {
  go->isTemplate_ = isTemplate;
  for (Transform* t : go->transform()->children())
    CoreAccess::SetTemplateFlag(t->gameObject(), isTemplate);
}

// Brings a component as far as its state allows: Awake once, OnEnable when enabled, then the Start
// queue or, if Start has already run, straight back to the step lists. Callers make sure that its
// object is active.
void CoreAccess::ActivateComponent(Component* c) {
  if (c->destroyed_) return;
  if (!c->awakened_) {
    // Set before the call, so activating the component again from inside Awake does not run Awake
    // twice.
    c->awakened_ = true;
    c->Awake();
    if (c->destroyed_ || !c->gameObject_->activeInHierarchy()) return;
  }
  if (c->enabled_ && !c->enabledCalled_) {
    c->enabledCalled_ = true;
    c->OnEnable();
    // OnEnable may have disabled or destroyed the component; enabledCalled_ is then false again
    // and nothing may be queued.
    if (c->destroyed_ || !c->enabledCalled_) return;
    if (!c->started_) {
      // A component switched off and on before its Start is still in the queue, and the flag keeps
      // it from being entered twice.
      if (!c->startPending_) {
        c->startPending_ = true;
        E().pendingStart.emplace_back(c);
      }
    } else {
      CoreAccess::AddToLists(c);
    }
  }
}

void CoreAccess::DeactivateComponent(Component* c) {
  if (!c->enabledCalled_) return;
  // Cleared before OnDisable, so disabling again from the callback returns at once. A pending
  // Start stays queued, and RunStarts skips it while this flag is false.
  c->enabledCalled_ = false;
  CoreAccess::RemoveFromLists(c);
  c->OnDisable();
}

void CoreAccess::OnComponentEnabledChanged(Component* c) {
  if (!c->gameObject_ || !c->gameObject_->activeInHierarchy() || c->destroyed_) return;
  if (c->enabled_)
    CoreAccess::ActivateComponent(c);
  else
    CoreAccess::DeactivateComponent(c);
}

void CoreAccess::StopRoutinesOf(Component* c) {
  if (!c->routines_.empty()) RoutineScheduler::StopAll(c);
}

// ---- destruction ----------------------------------------------------------------------------

void CoreAccess::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Error(
        "Destroying the transform component is not permitted. Destroy the game object instead.");
    return;
  }
  CoreAccess::StopRoutinesOf(c);
  CoreAccess::DeactivateComponent(c);
  // From here on a nested destroy of the same component returns at the first check, so OnDestroy
  // does not run twice.
  c->destroyed_ = true;
  CoreAccess::StructureChanged();
  if (c->awakened_) c->OnDestroy();
  // Stops what OnDisable may have started: destroyed_ was not set at that point, so StartRoutine
  // could still accept a routine.
  CoreAccess::StopRoutinesOf(c);
  GameObject* go = c->gameObject();
  auto& comps = const_cast<std::vector<std::unique_ptr<Component>>&>(go->components());
  for (auto it = comps.begin(); it != comps.end(); ++it)
    if (it->get() == c) {
      // The component is moved, not deleted, because one of its own methods may be what called for
      // the destroy. FlushDead frees it later.
      E().deadComponents.push_back(std::move(*it));
      comps.erase(it);
      break;
    }
  c->Kill();
  // A pointer taken while OnDestroy ran, after the bump above, must not outlive the object.
  CoreAccess::StructureChanged();
  NotifyDestroyed(c);
}

// Spawning debris or an effect from OnDisable can chain (the new component's OnDisable spawns
// again); past this many rounds the rest is torn down without its OnDisable.
constexpr int kMaxDisableRounds = 32;

// Every OnDisable of the trees, then every OnDestroy, then they are gone. Components and children
// that the callbacks add to the dying trees go with them.
void CoreAccess::DestroyTrees(const std::vector<GameObject*>& roots) {
  // Roots already dead or being torn down are dropped, which ends the recursion when a callback
  // destroys its own tree again.
  std::vector<Ref<GameObject>> rootRefs;
  for (GameObject* r : roots)
    if (r->IsAlive() && !r->destroyed_) rootRefs.emplace_back(r);
  if (rootRefs.empty()) return;
  // Gathers the trees afresh and marks their objects as destroyed. It runs again after callbacks,
  // since those may have added children.
  auto collect = [&rootRefs] {
    std::vector<GameObject*> all;
    for (auto& r : rootRefs)
      if (GameObject* go = r.get()) CollectTree(go, all);
    for (GameObject* go : all) go->destroyed_ = true;
    return all;
  };
  std::vector<GameObject*> all = collect();

  // Disable with the active flags still set, as the callbacks may read them.
  for (int round = 0;; ++round) {
    // Repeats until a round finds nothing left to disable. If the OnDisable of A adds an enabled
    // B, round 0 disables A, round 1 disables B, and round 2 finds neither and ends the loop.
    bool disabled = false;
    for (auto& ref : ComponentsOf(all)) {
      Component* c = ref.get();
      if (!c) continue;
      CoreAccess::StopRoutinesOf(c);
      // Has to be read before DeactivateComponent, which clears it.
      disabled |= c->enabledCalled_;
      CoreAccess::DeactivateComponent(c);
    }
    all = collect();
    if (!disabled) break;
    if (round == kMaxDisableRounds) {
      Log::Error("Destroy: OnDisable kept adding components to a destroyed object; giving up");
      break;
    }
  }
  for (GameObject* go : all) go->activeInHierarchy_ = false;
  for (auto& ref : ComponentsOf(all)) {
    Component* c = ref.get();
    if (!c || c->destroyed_) continue;
    // Marked before the callback, so a destroy of this component from its own OnDestroy is
    // ignored.
    c->destroyed_ = true;
    CoreAccess::StructureChanged();
    if (c->awakened_) c->OnDestroy();
  }
  // What OnDestroy added sits under inactive objects, so it never woke and owes no callbacks.
  all = collect();
  for (GameObject* go : all) go->activeInHierarchy_ = false;
  for (auto& ref : ComponentsOf(all))
    if (Component* c = ref.get()) {
      c->destroyed_ = true;
      CoreAccess::StopRoutinesOf(c);
    }
  CoreAccess::StructureChanged();
  // Detach the roots from their parents or scenes; the subtrees go with them.
  for (auto& ref : rootRefs) {
    GameObject* r = ref.get();
    if (!r) continue;
    if (r->transform()->parent()) {
      // Edits the parent's list directly. Links inside the tree stay whole, so destructors can
      // still follow them.
      auto& siblings = r->transform()->parent()->children_;
      std::erase(siblings, r->transform());
      r->transform()->parent_ = nullptr;
      CoreAccess::StructureChanged();
    } else {
      CoreAccess::RemoveRoot(r);
    }
  }
  // Objects are killed after the last OnDestroy, so no callback of these trees meets a sibling
  // that is already killed.
  for (GameObject* go : all) {
    for (auto& c : go->components()) {
      c->Kill();
      NotifyDestroyed(c.get());
    }
    go->Kill();
    NotifyDestroyed(go);
  }
  // As for one component: nothing taken during the callbacks outlives the trees.
  CoreAccess::StructureChanged();
  for (GameObject* go : all) {
    // Ownership passes from the registry to deadObjects; the raw pointers in `all` stay valid
    // until FlushDead.
    auto it = E().objects.find(go);
    if (it != E().objects.end()) {
      E().deadObjects.push_back(std::move(it->second));
      E().objects.erase(it);
    }
  }
}

void CoreAccess::DestroyNow(Object* o) {
  if (!IsAlive(o)) return;
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    if (go->destroyed_) return;
    CoreAccess::DestroyTrees({go});
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    CoreAccess::DestroyComponentNow(c);
  } else {
    Log::Error("Destroy: unsupported object");
  }
}

void CoreAccess::FlushDead() {
  auto& e = E();
  // Inside a frame nothing is freed, as callers further up may still use the memory. Objects
  // destroyed between frames wait for the next Frame or Shutdown.
  if (e.frameDepth > 0) return;
  // Components first: their destructors may still look at their object.
  auto comps = std::move(e.deadComponents);
  // The list was moved to a local first, so a destructor that destroys something else appends to
  // the emptied member and not to the list being cleared.
  e.deadComponents.clear();
  comps.clear();
  auto objs = std::move(e.deadObjects);
  e.deadObjects.clear();
  objs.clear();
}

void CoreAccess::ProcessDestroyQueue() {
  auto& e = E();
  double now = Time::timeAsDouble();
  // Moves entries that are due into the queue. The index stays put after an erase, because the
  // next entry has slid into its place.
  for (size_t i = 0; i < e.delayedDestroy.size();) {
    if (e.delayedDestroy[i].when <= now) {
      e.destroyQueue.push_back(e.delayedDestroy[i].target);
      e.delayedDestroy.erase(e.delayedDestroy.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  for (int round = 0; round < kDestroyRounds && !e.destroyQueue.empty(); ++round) {
    // Takes the whole queue, so whatever the callbacks of this round destroy lands in a new queue
    // for the next round.
    auto queue = std::move(e.destroyQueue);
    e.destroyQueue.clear();
    std::vector<GameObject*> roots;
    std::vector<Component*> comps;
    for (auto& ref : queue) {
      Object* o = ref.GetObject();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        roots.push_back(go);
      else if (auto* c = dynamic_cast<Component*>(o))
        comps.push_back(c);
    }
    // The liveness check is repeated, since an earlier destroy in this loop may have taken this
    // component along. The raw pointer still holds because dead components are kept until
    // FlushDead.
    for (Component* c : comps)
      if (c->IsAlive()) CoreAccess::DestroyComponentNow(c);
    // A queued child of a queued parent goes with the parent.
    std::vector<GameObject*> topRoots;
    // Keeps the topmost objects, once each: with parent P queued twice and its child C once,
    // topRoots ends up as just P.
    for (GameObject* go : roots) {
      bool underOther = false;
      for (GameObject* other : roots)
        if (other != go && go->transform()->IsChildOf(other->transform())) underOther = true;
      if (!underOther && std::find(topRoots.begin(), topRoots.end(), go) == topRoots.end())
        topRoots.push_back(go);
    }
    CoreAccess::DestroyTrees(topRoots);
  }
}

// Without a running engine there is no frame to wait for, so the object goes at once. Otherwise it
// joins the queue for the end of the frame, or waits its delay: 0.5 s asked for at time 2 falls
// due in the first frame whose time reaches 2.5. A negative delay counts as none.
void Destroy(Object* object, float delaySeconds) {
  if (!IsAlive(object)) return;
  if (!Engine::IsRunning()) {
    CoreAccess::DestroyNow(object);
    return;
  }
  if (delaySeconds > 0) {
    E().delayedDestroy.push_back({RefBase(object), Time::timeAsDouble() + delaySeconds});
    return;
  }
  E().destroyQueue.emplace_back(object);
}

void DestroyImmediate(Object* object) { CoreAccess::DestroyNow(object); }

// ---- finds ----------------------------------------------------------------------------------

bool CoreAccess::VisitTree(GameObject* go, const std::function<bool(GameObject*)>& visit,
                           bool includeInactive) {
  if (!includeInactive && !go->activeInHierarchy()) return true;
  // An object in the middle of its teardown is still visited; it is skipped once it has been
  // killed.
  if (go->destroyed_ && !go->IsAlive()) return true;
  if (!visit(go)) return false;
  // A copy, because the visitor may add, move or destroy children. The return value says whether
  // to go on: a false from the visitor ends the whole walk.
  auto children = go->transform()->children();
  for (Transform* t : children)
    if (!CoreAccess::VisitTree(t->gameObject(), visit, includeInactive)) return false;
  return true;
}

void ForEachGameObject(const std::function<bool(GameObject*)>& visit, bool includeInactive) {
  Scene* scenes[2] = {&SceneManager::GetActiveScene(), &SceneManager::dontDestroyOnLoadScene()};
  for (Scene* s : scenes) {
    auto roots = s->GetRootGameObjects();
    for (GameObject* go : roots)
      if (!CoreAccess::VisitTree(go, visit, includeInactive)) return;
  }
}

// ---- loop -----------------------------------------------------------------------------------

void Engine::Init(const EngineOptions& options) {
  if (E().running) Shutdown();
  auto& e = E();
  e.options = options;
  if (options.simulatedClock)
    Time::SetClock(std::make_shared<SimulatedClock>());
  else
    Time::SetClock(std::make_shared<SystemClock>());
  Time::Reset();
  Random::InitState(static_cast<int>(options.seed));
  SceneManager::Reset();
  e.running = true;
  // Read after the setup above, so the time spent there does not show up in the first frame's
  // delta.
  e.lastReal = Time::clock().RealSeconds();
  e.fixedAccumulator = 0;
}

void Engine::Shutdown() {
  auto& e = E();
  if (!e.running) return;
  // Every scene object goes the way of a scene unload.
  std::vector<GameObject*> roots;
  for (Scene* s : {&SceneManager::GetActiveScene(), &SceneManager::dontDestroyOnLoadScene()})
    for (GameObject* go : s->GetRootGameObjects()) roots.push_back(go);
  CoreAccess::DestroyTrees(roots);
  // What is left belongs to neither scene, such as templates. It is gathered after the first
  // teardown, which has removed its objects from the map, and parentless objects suffice since
  // their children go with them.
  std::vector<GameObject*> rest;
  for (auto& [ptr, owned] : e.objects)
    if (!ptr->transform()->parent()) rest.push_back(ptr);
  CoreAccess::DestroyTrees(rest);
  // Systems shut down after the objects, so they still receive OnObjectDestroyed for them.
  RunSystems(&System::OnShutdown);
  RoutineScheduler::Reset();
  // FlushDead would return without freeing anything if the depth were not zero.
  e.frameDepth = 0;
  CoreAccess::FlushDead();
  SceneManager::ReleaseRetired();
  // Clears the list of systems too, so they have to be added again after the next Init. The static
  // object itself stays in place and `e` remains valid.
  e = EngineState{};
  // Work still queued runs now instead of leaking into a later Init. The engine counts as stopped
  // by then, so a Destroy in it acts immediately.
  MainThreadDispatcher::Drain();
}

bool Engine::IsRunning() { return E().running; }
const EngineOptions& Engine::options() { return E().options; }
bool Engine::InFrame() { return E().inFrame; }
std::vector<System*>& Engine::systems() { return E().systems; }

// Keeps a bare pointer: the system must outlive its registration. Systems are called in the order
// they were added, and adding one twice has no effect.
void Engine::AddSystem(System* system) {
  auto& s = E().systems;
  if (std::find(s.begin(), s.end(), system) == s.end()) s.push_back(system);
}

void Engine::RemoveSystem(System* system) { std::erase(E().systems, system); }

void CoreAccess::RunStarts() {
  auto& e = E();
  for (int round = 0; round < kStartRounds && !e.pendingStart.empty(); ++round) {
    auto pending = std::move(e.pendingStart);
    e.pendingStart.clear();
    for (auto& ref : pending) {
      Component* c = ref.get();
      if (!c) continue;
      // Cleared before the checks: a component disabled in the meantime is skipped now and can
      // queue again at its next OnEnable.
      c->startPending_ = false;
      if (c->started_ || c->destroyed_ || !c->enabledCalled_) continue;
      // Set before Start, so that a component which turns itself off and on inside it goes to the
      // step lists and not back into this queue. The AddToLists below then finds it listed and
      // does nothing.
      c->started_ = true;
      c->Start();
      if (!c->destroyed_ && c->enabledCalled_) CoreAccess::AddToLists(c);
    }
  }
}

void Engine::Frame() {
  auto& e = E();
  if (!e.running) Init();
  if (e.options.simulatedClock)
    if (SimulatedClock* clock = Time::simulatedClock())
      clock->Advance(e.options.headlessFrameSeconds);

  double real = Time::clock().RealSeconds();
  // A clock that steps backwards counts as no time. The delta is also capped: with a maximum of
  // 0.1, a stall of 2 s advances the game by 0.1 and the remaining 1.9 s are dropped, as lastReal
  // has already moved on.
  double rawDelta = std::max(0.0, real - e.lastReal);
  e.lastReal = real;
  float unscaled = static_cast<float>(std::min<double>(rawDelta, Time::maximumDeltaTime_));
  Time::unscaledDeltaTime_ = unscaled;
  Time::deltaTime_ = unscaled * Time::timeScale_;
  Time::time_ += Time::deltaTime_;
  Time::unscaledTime_ += unscaled;
  ++Time::frameCount_;

  e.inFrame = true;
  ++e.frameDepth;
  MainThreadDispatcher::Drain();
  RunSystems(&System::OnFrameStart);
  SceneManager::ProcessPendingLoad();
  RunSystems(&System::OnInput);
  // Lets components that are waiting get their Start before the first fixed step of this frame.
  CoreAccess::RunStarts();

  e.fixedAccumulator += Time::deltaTime_;
  const double fixedDt = Time::fixedDeltaTime_;
  // Takes as many fixed steps as the gathered time holds: 0.05 s at a step of 0.02 gives two and
  // leaves 0.01, so OnAfterFixedSteps gets 0.5. The tolerance admits a step that rounding left a
  // hair short; the remainder may then dip below zero, which the clamp below lifts to 0. A step
  // that sets the time scale to 0 ends the loop.
  while (e.fixedAccumulator >= fixedDt - 1e-9 && Time::timeScale_ > 0) {
    e.fixedAccumulator -= fixedDt;
    Time::fixedTime_ += fixedDt;
    Time::inFixed_ = true;
    CoreAccess::RunList(Component::kFixed, [](Component* c) { c->FixedUpdate(); });
    float dt = Time::fixedDeltaTime_;
    RunSystems(&System::OnPhysicsStep, dt);
    RunSystems(&System::OnAfterPhysicsStep, dt);
    RoutineScheduler::StepFixed();
    Time::inFixed_ = false;
  }
  RunSystems(&System::OnAfterFixedSteps,
             static_cast<float>(std::clamp(e.fixedAccumulator / fixedDt, 0.0, 1.0)));

  // Components enabled during the fixed steps get their Start here, ahead of their first Update.
  CoreAccess::RunStarts();
  CoreAccess::RunList(Component::kUpdate, [](Component* c) { c->Update(); });
  RoutineScheduler::StepFrame();
  RunSystems(&System::OnTweens, Time::deltaTime_, Time::unscaledDeltaTime_);
  RunSystems(&System::OnAnimators, Time::deltaTime_);
  CoreAccess::RunList(Component::kLate, [](Component* c) { c->LateUpdate(); });
  RunSystems(&System::OnRender);
  RoutineScheduler::StepEndOfFrame();
  RunSystems(&System::OnEndOfFrame);
  // Runs after rendering and the end-of-frame routines, so an object destroyed during the frame is
  // still there for both.
  CoreAccess::ProcessDestroyQueue();
  // Must come down before FlushDead, which frees nothing while a frame is open.
  --e.frameDepth;
  e.inFrame = false;
  CoreAccess::FlushDead();
  SceneManager::ReleaseRetired();
}

void Engine::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Frame();
}

void Engine::RunSeconds(double seconds) {
  // The small margin keeps rounding in the summed frame times from costing one more frame.
  double end = Time::realtimeSinceStartupAsDouble() + seconds - 1e-9;
  while (Time::realtimeSinceStartupAsDouble() < end) Frame();
}

// Asks before each frame and once more after the last: with maxFrames at 3, up to four checks
// around three frames, and with 0 a single check and no frame.
bool Engine::RunUntil(const std::function<bool()>& predicate, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (predicate()) return true;
    Frame();
  }
  return predicate();
}

namespace {
// Every active, enabled component of the loaded scenes, as handles (a callback may destroy others).
std::vector<Ref<Component>> ActiveComponents() {
  std::vector<Ref<Component>> all;
  ForEachGameObject(
      [&](GameObject* go) {
        // Takes disabled components along as well; the two senders below filter them.
        for (auto& c : go->components()) all.emplace_back(c.get());
        return true;
      },
      false);
  return all;
}
}  // namespace

// The enabled check comes right before each call, because an earlier callback may have disabled
// this component or deactivated its object after the list was made.
void Engine::SendApplicationPause(bool paused) {
  for (auto& ref : ActiveComponents())
    if (Component* c = ref.get())
      if (c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void Engine::SendApplicationQuit() {
  for (auto& ref : ActiveComponents())
    if (Component* c = ref.get())
      if (c->isActiveAndEnabled()) c->OnApplicationQuit();
}

}  // namespace engine
