#pragma once
// The engine: object registry, frame loop, deferred destruction, cloning and finds.
//
// One frame: dispatcher drained, systems' frame start (asset completions), a loaded scene
// activated -> input -> Start of components enabled since the last frame -> zero or more fixed
// steps (FixedUpdate, physics, routines waiting for a fixed step) -> Update -> routines -> tweens
// -> animators -> LateUpdate -> render -> end-of-frame routines -> deferred destruction.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace engine {

// A subsystem stepped by the loop (physics, tweens, animators, rendering, audio, input, assets).
class System {
 public:
  virtual ~System() = default;
  virtual void OnFrameStart() {}
  virtual void OnInput() {}
  virtual void OnPhysicsStep(float /*dt*/) {}
  // After the physics step's callbacks, before fixed-step routines.
  virtual void OnAfterPhysicsStep(float /*dt*/) {}
  // Once a frame after its fixed steps, before Update: alpha (0..1) is how far the frame's time
  // has gone from the last step towards the next (interpolated bodies are placed by it).
  virtual void OnAfterFixedSteps(float /*alpha*/) {}
  virtual void OnTweens(float /*dt*/, float /*unscaledDt*/) {}
  virtual void OnAnimators(float /*dt*/) {}
  virtual void OnRender() {}
  virtual void OnEndOfFrame() {}
  // A component is gone for good (its handles read none): drop every reference to it.
  virtual void OnObjectDestroyed(Object* /*object*/) {}
  virtual void OnShutdown() {}
};

struct EngineOptions {
  bool headless = true;
  // Headless runs step a simulated clock by this much per frame.
  float headlessFrameSeconds = 1.0f / 60.0f;
  uint32_t seed = 12345;
  bool simulatedClock = true;
};

class Engine {
 public:
  static void Init(const EngineOptions& options = {});
  static void Shutdown();
  static bool IsRunning();
  static const EngineOptions& options();

  // One frame; with a simulated clock, advances it by headlessFrameSeconds first.
  static void Frame();
  static void RunFrames(int frames);
  // Runs frames until at least this much game-independent (real) time has passed.
  static void RunSeconds(double seconds);
  // Runs frames until the predicate holds or maxFrames ran; returns whether it held.
  static bool RunUntil(const std::function<bool()>& predicate, int maxFrames = 100000);

  static void AddSystem(System* system);
  static void RemoveSystem(System* system);
  template <class T>
  static T* GetSystem() {
    for (System* s : systems())
      if (T* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
  }

  // Application notifications, delivered to every active component.
  static void SendApplicationPause(bool paused);
  static void SendApplicationQuit();

  // True inside a component or routine callback dispatched by the loop.
  static bool InFrame();

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SceneManager;
  friend class RoutineScheduler;
  friend void Destroy(Object*, float);
  friend void DestroyImmediate(Object*);
  friend GameObject* InstantiateObject(const GameObject*, Transform*, bool, const Vector3*,
                                       const Quaternion*);
  static std::vector<System*>& systems();
};

// Deferred: the object stays live until the end of the frame (or after delay seconds of game
// time), then OnDisable and OnDestroy run and its handles read as none.
void Destroy(Object* object, float delaySeconds = 0);
inline void Destroy(const RefBase& ref, float delaySeconds = 0) {
  Destroy(ref.GetObject(), delaySeconds);
}
// At once, also from inside Awake.
void DestroyImmediate(Object* object);

GameObject* InstantiateObject(const GameObject* original, Transform* parent,
                              bool worldPositionStays, const Vector3* position,
                              const Quaternion* rotation);

// Deep copy of a hierarchy; handles that point inside it point into the copy.
inline GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                               bool worldPositionStays = false) {
  return InstantiateObject(original, parent, worldPositionStays, nullptr, nullptr);
}
inline GameObject* Instantiate(const GameObject* original, const Vector3& position,
                               const Quaternion& rotation, Transform* parent = nullptr) {
  return InstantiateObject(original, parent, false, &position, &rotation);
}
// Copies the component's object and returns the matching component of the copy.
template <class T>
T* Instantiate(const T* original, Transform* parent = nullptr, bool worldPositionStays = false);
template <class T>
T* Instantiate(const T* original, const Vector3& position, const Quaternion& rotation,
               Transform* parent = nullptr);

// Every object of the loaded scenes, depth-first from the roots in order.
void ForEachGameObject(const std::function<bool(GameObject*)>& visit, bool includeInactive);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  ForEachGameObject(
      [&](GameObject* go) {
        for (auto& c : go->components()) {
          if (!c->IsAlive()) continue;
          if (!includeInactive && !c->enabled()) continue;
          if (T* t = dynamic_cast<T*>(c.get())) {
            found = t;
            return false;
          }
        }
        return true;
      },
      includeInactive);
  return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  ForEachGameObject(
      [&](GameObject* go) {
        for (auto& c : go->components()) {
          if (!c->IsAlive()) continue;
          if (!includeInactive && !c->enabled()) continue;
          if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return true;
      },
      includeInactive);
  return out;
}

namespace detail {
// Position of the component in its object's list; -1 when it is none or not there.
int IndexOfComponent(const Component* c);
// The object to copy for a component, with the component's index; null (logged) for a dead one.
GameObject* InstantiateOwner(const Component* original, int& index);
// The component at index on the copy, or null.
Component* MatchingComponent(GameObject* copy, int index);
}  // namespace detail

template <class T>
T* Instantiate(const T* original, Transform* parent, bool worldPositionStays) {
  int index = -1;
  const GameObject* go = detail::InstantiateOwner(original, index);
  if (!go) return nullptr;
  return dynamic_cast<T*>(
      detail::MatchingComponent(Instantiate(go, parent, worldPositionStays), index));
}

template <class T>
T* Instantiate(const T* original, const Vector3& position, const Quaternion& rotation,
               Transform* parent) {
  int index = -1;
  const GameObject* go = detail::InstantiateOwner(original, index);
  if (!go) return nullptr;
  return dynamic_cast<T*>(
      detail::MatchingComponent(Instantiate(go, position, rotation, parent), index));
}

}  // namespace engine
