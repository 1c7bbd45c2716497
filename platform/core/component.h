#pragma once
// Components: behaviour attached to a game object, stepped by the engine.
//
// Lifecycle: Awake runs inside AddComponent / Instantiate when the object is active (also for a
// disabled component), or when the object first becomes active. OnEnable follows for an enabled
// component. Start runs once, before the first Update. Disabling a component stops its steps but
// not its routines; deactivating or destroying its object stops both.
//
// Every concrete component class names itself with ENGINE_COMPONENT(ClassName): that gives the
// type name, the clone used by Instantiate (the copy constructor; engine state is not copied) and
// which of FixedUpdate, Update and LateUpdate the class (or a base between it and Component)
// overrides, decided at compile time: only those hooks are stepped, and an override may call its
// base's version freely.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/message.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class ControllerColliderHit;

#define ENGINE_COMPONENT(Type)                                    \
 public:                                                          \
  static constexpr const char* StaticTypeName() { return #Type; } \
  const char* TypeName() const override { return #Type; }         \
  std::unique_ptr<::engine::Component> Clone() const override {   \
    return std::unique_ptr<::engine::Component>(new Type(*this)); \
  }                                                               \
  uint8_t SteppedHooks() const override {                         \
    return ::engine::Component::HookBit(&Type::FixedUpdate, 0) |  \
           ::engine::Component::HookBit(&Type::Update, 1) |       \
           ::engine::Component::HookBit(&Type::LateUpdate, 2);    \
  }                                                               \
                                                                  \
 private:

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  virtual const char* TypeName() const = 0;
  virtual std::unique_ptr<Component> Clone() const = 0;
  // Bit h set: the class overrides hook h (kFixed, kUpdate, kLate), so the engine steps it.
  virtual uint8_t SteppedHooks() const = 0;
  // The fields a clone remaps, JSON writes and the tuning panel shows.
  virtual void Fields(FieldVisitor&) {}

  GameObject* gameObject() const { return gameObject_; }
  // Its object's transform, kept here: read several times per component per step.
  Transform* transform() const { return transform_; }
  std::string GetName() const override;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Routines run on this component. Starting one on an inactive object logs and returns none.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // Named handlers for SendMessage-style calls (animation events).
  void RegisterMessage(std::string name, MessageHandler handler);

  // Engine calls.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}

 public:
  enum Hook : uint8_t { kFixed = 0, kUpdate = 1, kLate = 2, kHookCount = 3 };
  // A hook still named by Component's own member is not overridden.
  static constexpr uint8_t HookBit(void (Component::*)(), int) { return 0; }
  template <class C>
  static constexpr uint8_t HookBit(void (C::*)(), int hook) {
    return static_cast<uint8_t>(1u << hook);
  }

 private:
  // Engine bookkeeping, kept consistent by the core's own classes and CoreAccess.
  friend struct CoreAccess;
  friend class GameObject;
  friend class Transform;

  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;  // gameObject_'s, set with it
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool startPending_ = false;
  bool destroyed_ = false;  // OnDestroy ran or is about to
  bool destroyQueued_ = false;
  int32_t listIndex_[kHookCount] = {-1, -1, -1};
  std::vector<uint32_t> routines_;
  std::unique_ptr<std::unordered_map<std::string, MessageHandler>> messages_;
};

}  // namespace engine
