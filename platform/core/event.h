#pragma once
// Multicast events and single callbacks. Neither is copied with its owner: a clone starts with no
// subscribers, since owners wire them again.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"

namespace engine {

// Subscriptions of engine objects (a member function of one, or a handler given an owner) hold
// the object's life token: a raise skips and drops them once the object is destroyed, so static
// events that outlive scenes never call into a freed component.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }

  // Returns a token for Remove.
  int Add(Handler handler) { return Push(nullptr, {}, {}, std::move(handler)); }
  // A handler that lives as long as `owner`: dropped once the owner is destroyed.
  int Add(const Object* owner, Handler handler) {
    return Push(nullptr, owner ? owner->lifeToken() : nullptr, {}, std::move(handler));
  }
  // Member-function subscription, removable by the same object and member.
  template <class T>
  int Add(T* object, void (T::*method)(Args...)) {
    std::shared_ptr<LifeToken> life;
    if constexpr (std::is_base_of_v<Object, T>) life = object->lifeToken();
    MethodKey key{};
    StoreKey(key, method);
    return Push(object, std::move(life), key,
                [object, method](Args... a) { (object->*method)(a...); });
  }
  void Remove(int token) {
    EraseIf([token](const Subscriber& s) { return s.token == token; });
  }
  // Removes the last subscription of this object and member (as a delegate's -= does).
  template <class T>
  void Remove(T* object, void (T::*method)(Args...)) {
    MethodKey key{};
    StoreKey(key, method);
    if (!list_) return;
    for (size_t i = list_->size(); i-- > 0;)
      if ((*list_)[i].object == object && (*list_)[i].methodKey == key) {
        auto& list = Writable();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  // Drops every subscription of one object.
  void RemoveAll(const void* object) {
    EraseIf([object](const Subscriber& s) { return s.object == object; });
  }
  void Clear() { list_.reset(); }
  bool Empty() const { return Count() == 0; }
  // Live subscriptions (those of destroyed objects are not counted).
  size_t Count() const {
    if (!list_) return 0;
    size_t n = 0;
    for (const Subscriber& s : *list_) n += s.Dead() ? 0 : 1;
    return n;
  }

  // Subscribers present when the raise began run in order; one that is added or removed
  // meanwhile takes effect from the next raise (the list is copied only when it changes during
  // a raise). A subscriber whose object died, before or during the raise, is skipped.
  void Invoke(Args... args) const {
    if (!list_ || list_->empty()) return;
    std::shared_ptr<const std::vector<Subscriber>> snapshot = list_;
    bool sawDead = false;
    for (const Subscriber& s : *snapshot) {
      if (s.Dead()) {
        sawDead = true;
        continue;
      }
      s.handler(args...);
    }
    snapshot.reset();
    if (sawDead) EraseIf([](const Subscriber& s) { return s.Dead(); });
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
  template <class M>
  static void StoreKey(MethodKey& key, M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey));
    key.fill(0);
    std::memcpy(key.data(), &method, sizeof(M));
  }
  struct Subscriber {
    int token;
    const void* object;
    std::shared_ptr<LifeToken> life;  // null for a handler with no owner
    MethodKey methodKey;
    Handler handler;
    bool Dead() const { return life && !life->object; }
  };

  int Push(const void* object, std::shared_ptr<LifeToken> life, const MethodKey& key,
           Handler handler) {
    int token = nextToken_++;
    Writable().push_back({token, object, std::move(life), key, std::move(handler)});
    return token;
  }
  // The list to change: copied first while a raise still walks it.
  std::vector<Subscriber>& Writable() const {
    if (!list_)
      list_ = std::make_shared<std::vector<Subscriber>>();
    else if (list_.use_count() > 1)
      list_ = std::make_shared<std::vector<Subscriber>>(*list_);
    return *list_;
  }
  template <class Pred>
  void EraseIf(Pred pred) const {
    if (!list_ || std::none_of(list_->begin(), list_->end(), pred)) return;
    std::erase_if(Writable(), pred);
  }

  // Shared with the raises walking it; a raise drops dead subscribers, hence mutable.
  mutable std::shared_ptr<std::vector<Subscriber>> list_;
  int nextToken_ = 1;
};

// A single callback field, assigned by the owner; a clone starts empty.
template <class Sig>
class Callback {
 public:
  Callback() = default;
  template <class F>
  requires std::is_constructible_v<std::function<Sig>, F> Callback(F f) : fn_(std::move(f)) {}
  Callback(const Callback&) {}
  Callback(Callback&&) = default;
  Callback& operator=(const Callback& o) {
    if (this != &o) fn_ = o.fn_;
    return *this;
  }
  Callback& operator=(Callback&&) = default;
  template <class F>
  requires std::is_constructible_v<std::function<Sig>, F> Callback& operator=(F f) {
    fn_ = std::move(f);
    return *this;
  }
  Callback& operator=(std::nullptr_t) {
    fn_ = nullptr;
    return *this;
  }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  template <class... A>
  auto operator()(A&&... a) const {
    return fn_(std::forward<A>(a)...);
  }
  // Calls when set (the "?.Invoke()" pattern).
  template <class... A>
  void Invoke(A&&... a) const {
    if (fn_) fn_(std::forward<A>(a)...);
  }
  const std::function<Sig>& function() const { return fn_; }

 private:
  std::function<Sig> fn_;
};

}  // namespace engine
