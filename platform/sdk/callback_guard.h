#pragma once
// Callbacks that outlive their caller safely. A service may answer after the component that
// asked is gone: Guard drops the call then, instead of running into a destroyed object.
// OnMainThread also carries a call from the SDK thread to the main thread (the main-thread
// dispatcher runs it at the start of the next frame), and checks the owner there.
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/core/dispatcher.h"
#include "platform/core/object.h"

namespace engine::sdk {

// Runs `fn` only while `owner` is alive. Call the result on the main thread. Name the
// argument types: Guard<const std::string&>(this, [this](const std::string& s) { ... }).
template <class... Args>
std::function<void(Args...)> Guard(const Object* owner,
                                   std::type_identity_t<std::function<void(Args...)>> fn) {
  std::shared_ptr<LifeToken> life = owner ? owner->lifeToken() : nullptr;
  return [life, fn = std::move(fn)](Args... args) {
    if (!life || !life->object || !fn) return;
    fn(args...);
  };
}

// Callable on any thread: posts `fn` with copies of the arguments to the main thread, where it
// runs only if `owner` is still alive.
template <class... Args>
std::function<void(Args...)> OnMainThread(const Object* owner,
                                          std::type_identity_t<std::function<void(Args...)>> fn) {
  std::shared_ptr<LifeToken> life = owner ? owner->lifeToken() : nullptr;
  return [life, fn = std::move(fn)](Args... args) {
    MainThreadDispatcher::Post([life, fn, ... copies = std::decay_t<Args>(args)] {
      if (!life || !life->object || !fn) return;
      fn(copies...);
    });
  };
}

}  // namespace engine::sdk
