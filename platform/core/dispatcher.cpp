/*
 * Passes callbacks between threads through one mutex-guarded queue, which Post fills and Drain
 * empties in posting order.
 */
#include "platform/core/dispatcher.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::vector<std::function<void()>>& Queue() {
  static std::vector<std::function<void()>> q;
  return q;
}

}  // namespace

void MainThreadDispatcher::Post(std::function<void()> work) {
  std::lock_guard lock(Mutex());
  Queue().push_back(std::move(work));
}

void MainThreadDispatcher::Drain() {
  std::vector<std::function<void()>> work;
  {
    // The lock covers the swap alone: a callback may call Post itself, which would deadlock if the
    // mutex were still held.
    std::lock_guard lock(Mutex());
    work.swap(Queue());
  }
  // Work posted while draining runs next frame.
  for (auto& w : work) w();
}

size_t MainThreadDispatcher::Pending() {
  std::lock_guard lock(Mutex());
  return Queue().size();
}

}  // namespace engine
