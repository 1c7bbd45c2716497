#pragma once
// The SDK's own thread: services that call back off the main thread (the direct ad network, the
// analytics readiness check) deliver their callbacks here, as the real services do. Game code
// hands such callbacks to the main thread (MainThreadDispatcher, or OnMainThread() in
// callback_guard.h) before it touches game state.
//
// Held (the default, for tests): posted work waits until Drain(), which runs it on the SDK thread
// and returns when it and everything it posted has run, so a test decides exactly when a
// callback arrives. Free (the running game): work runs as soon as it is posted.
#include <cstddef>
#include <functional>

namespace engine::sdk {

class SdkThread {
 public:
  static void Post(std::function<void()> work);
  static void SetHeld(bool held);
  static bool held();
  // Runs what is queued (and what that posts) on the SDK thread; returns how many ran.
  static size_t Drain();
  static size_t Pending();
  static bool IsCurrent();
  // Drops queued work and joins the thread (it starts again on the next Post).
  static void Stop();
};

}  // namespace engine::sdk
