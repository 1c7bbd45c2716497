#pragma once
// Multicast events and single callbacks. Neither is copied with its owner: a clone starts with no
// subscribers, since owners wire them again.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }

  // Returns a token for Remove.
  int Add(Handler handler) {
    int token = nextToken_++;
    subscribers_.push_back({token, nullptr, {}, std::move(handler)});
    return token;
  }
  // Member-function subscription, removable by the same object and member.
  template <class T>
  int Add(T* object, void (T::*method)(Args...)) {
    int token = nextToken_++;
    Subscriber s{token, object, {}, [object, method](Args... a) { (object->*method)(a...); }};
    StoreKey(s.methodKey, method);
    subscribers_.push_back(std::move(s));
    return token;
  }
  void Remove(int token) {
    std::erase_if(subscribers_, [token](const Subscriber& s) { return s.token == token; });
  }
  // Removes the last subscription of this object and member (as a delegate's -= does).
  template <class T>
  void Remove(T* object, void (T::*method)(Args...)) {
    MethodKey key{};
    StoreKey(key, method);
    for (auto it = subscribers_.rbegin(); it != subscribers_.rend(); ++it)
      if (it->object == object && it->methodKey == key) {
        subscribers_.erase(std::next(it).base());
        return;
      }
  }
  // Drops every subscription of one object.
  void RemoveAll(const void* object) {
    std::erase_if(subscribers_, [object](const Subscriber& s) { return s.object == object; });
  }
  void Clear() { subscribers_.clear(); }
  bool Empty() const { return subscribers_.empty(); }
  size_t Count() const { return subscribers_.size(); }

  // Runs over a copy, so a subscriber may add or remove subscribers while it runs.
  void Invoke(Args... args) const {
    if (subscribers_.empty()) return;
    auto copy = subscribers_;
    for (auto& s : copy) s.handler(args...);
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
    MethodKey methodKey;
    Handler handler;
  };
  std::vector<Subscriber> subscribers_;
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
