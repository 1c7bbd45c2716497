#pragma once
// Identity and weak handles. Every engine object (game object, component, asset) has a life token;
// handles keep the token, not the object, so a destroyed object reads as none.
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

struct LifeToken {
  Object* object = nullptr;
};

class Object {
 public:
  Object();
  // A copy is a new object with its own identity.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  int GetInstanceID() const { return instanceId_; }
  // False once destroyed (immediately, or at the end of the frame for a deferred destroy).
  bool IsAlive() const { return life_->object != nullptr; }
  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

  virtual std::string GetName() const { return {}; }

 private:
  friend struct CoreAccess;
  // Marks the object dead: every handle to it reads as none from now on.
  void Kill() { life_->object = nullptr; }

  std::shared_ptr<LifeToken> life_;
  int instanceId_;
};

// True for a live object; false for null or destroyed.
inline bool IsAlive(const Object* o) { return o != nullptr && o->IsAlive(); }

class RefBase;
namespace detail {
// Check builds record every handle copied while a hierarchy is cloned, so that a handle a
// component forgot to list in Fields (and so still points into the original) is reported.
#ifdef TERVANE_CLONE_CHECKS
void NoteCopiedRef(const RefBase* ref);
#else
inline void NoteCopiedRef(const RefBase*) {}
#endif
}  // namespace detail

// An untyped weak handle. A typed Ref<T> sets what it may hold; the untyped paths (field
// visitors remapping clones, readers) go through Assign, which refuses an object of another type.
// A typed handle learns its type check from its first typed write (where T is a complete type;
// handles often name types only declared); until then Assign refuses every object.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Object* o) { Reset(o); }
  RefBase(const RefBase& o) : token_(o.token_), fits_(o.fits_) { detail::NoteCopiedRef(this); }
  RefBase& operator=(const RefBase&) = default;
  Object* GetObject() const { return token_ ? token_->object : nullptr; }
  // Points the handle at `o` when it is of the handle's type (or none for null); false, and the
  // handle unchanged, when it is not.
  bool Assign(const Object* o) {
    if (o && fits_ && !fits_(o)) return false;
    Reset(o);
    return true;
  }
  // True when it names an object that was destroyed since (distinct from "never set").
  bool IsDangling() const { return token_ && !token_->object; }
  // Tells handles apart without reading their objects: handles to one object share it, and no
  // other object has it while a handle holds it.
  const void* id() const { return token_.get(); }
  bool operator==(const RefBase& o) const { return GetObject() == o.GetObject(); }

 protected:
  using Fits = bool (*)(const Object*);
  explicit RefBase(Fits fits) : fits_(fits) {}
  void Reset(const Object* o = nullptr) { token_ = o ? o->lifeToken() : nullptr; }
  void SetFits(Fits fits) { fits_ = fits; }
  static bool FitsNothing(const Object*) { return false; }

 private:
  std::shared_ptr<LifeToken> token_;
  Fits fits_ = nullptr;  // null: any object
};

// Weak handle to an engine object of type T; it only ever holds a T (or a type derived from it).
template <class T>
class Ref : public RefBase {
 public:
  Ref() : RefBase(&FitsNothing) {}
  Ref(std::nullptr_t) : RefBase(&FitsNothing) {}
  Ref(T* o) : RefBase(&FitsNothing) { Reset(o); }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : RefBase(&FitsNothing) {
    Reset(static_cast<T*>(o.get()));
  }
  Ref(const Ref&) = default;
  Ref& operator=(const Ref&) = default;

  T* get() const {
    Object* o = GetObject();
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return GetObject() != nullptr; }
  operator T*() const { return get(); }
  Ref& operator=(T* o) {
    Reset(o);
    return *this;
  }
  void Reset(T* o = nullptr) {
    SetFits(&Fits);
    RefBase::Reset(AsObject(o));
  }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  static const Object* AsObject(T* o) { return o ? static_cast<const Object*>(o) : nullptr; }
  static bool Fits(const Object* o) { return dynamic_cast<const T*>(o) != nullptr; }
};

}  // namespace engine
