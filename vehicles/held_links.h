#pragma once
// A few objects a component reaches every step, held as raw pointers so the step need not go
// through each handle's life token again. What is held stands while no component anywhere was
// added or destroyed and no parent link changed since it was taken (the structure version), and
// only for the handle identity it was taken for: a handle pointed elsewhere takes its object anew.
#include <cstddef>
#include <cstdint>

#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace tervane {

template <size_t N>
class HeldLinks {
 public:
  HeldLinks() { Clear(0); }
  // A copy (a clone's) takes its own.
  HeldLinks(const HeldLinks&) : HeldLinks() {}
  HeldLinks& operator=(const HeldLinks&) {
    Clear(0);
    return *this;
  }

  // Drops everything held when the structure changed since it was taken. Held and FindHeld
  // answer only after this, with nothing in between that adds or destroys a component or moves
  // an object to another parent.
  void Stamp() const {
    const uint64_t version = engine::GameObject::structureVersion();
    if (version != stamp_) Clear(version);
  }

  // The object `ref` names (null for none), held in `slot`.
  template <class T>
  T* Get(size_t slot, const engine::Ref<T>& ref) const {
    Stamp();
    return Held(slot, ref);
  }
  // As Get, just after a Stamp.
  template <class T>
  T* Held(size_t slot, const engine::Ref<T>& ref) const {
    Slot& s = slots_[slot];
    if (s.id != ref.id()) {
      s.id = ref.id();
      s.object = ref.GetObject();
    }
    return static_cast<T*>(s.object);
  }
  // The object `ref` names, just after a Stamp: the one a slot in [first, last] holds for the
  // same handle identity, else the handle's own answer.
  template <class T>
  T* FindHeld(const engine::Ref<T>& ref, size_t first, size_t last) const {
    const void* id = ref.id();
    for (size_t i = first; i <= last; ++i)
      if (slots_[i].id == id) return static_cast<T*>(slots_[i].object);
    return ref.get();
  }

 private:
  struct Slot {
    const void* id;
    engine::Object* object;
  };
  void Clear(uint64_t version) const {
    for (Slot& s : slots_) s = {&kUnresolved, nullptr};
    stamp_ = version;
  }

  static inline const char kUnresolved = 0;
  // 0: nothing taken yet (the structure version starts at 1).
  mutable uint64_t stamp_ = 0;
  mutable Slot slots_[N];
};

}  // namespace tervane
