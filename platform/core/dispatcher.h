#pragma once
// Work posted from other threads, run on the main thread at the start of the next frame.
#include <functional>

namespace engine {

class MainThreadDispatcher {
 public:
  static void Post(std::function<void()> work);
  // Runs everything posted so far (the loop calls it once per frame).
  static void Drain();
  static size_t Pending();
};

}  // namespace engine
