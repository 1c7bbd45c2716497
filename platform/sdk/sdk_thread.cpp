/*
 * Runs posted functions one at a time, in posting order, on one worker thread started on demand.
 * The state sits in a single Worker guarded by its mutex: Post and SetHeld change it and signal
 * wake, Loop takes work when MayRun allows it, and Drain lifts the hold for a while and waits on
 * idle.
 */
#include "platform/sdk/sdk_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/sdk/journal.h"

namespace engine::sdk {
namespace {

struct Worker {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<std::function<void()>> queue;
  std::thread thread;
  std::thread::id id;
  bool held = true;
  bool draining = false;
  // True from taking an item until it returns; during that time the queue can be empty although
  // work is unfinished.
  bool busy = false;
  bool stop = false;
  size_t ran = 0;

  ~Worker() { Join(); }

  bool MayRun() const { return !queue.empty() && (!held || draining); }

  void Loop() {
    Journal::NameThisThread("sdk");
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return stop || MayRun(); });
      if (stop) break;
      auto work = std::move(queue.front());
      queue.pop_front();
      busy = true;
      // Work runs unlocked because it may itself call Post, which takes this mutex.
      lock.unlock();
      work();
      lock.lock();
      busy = false;
      ++ran;
      idle.notify_all();
    }
    busy = false;
    idle.notify_all();
  }

  // Called with the lock held.
  void StartLocked() {
    if (thread.joinable()) return;
    stop = false;
    thread = std::thread([this] { Loop(); });
    id = thread.get_id();
  }

  void Join() {
    {
      // The lock ends before the join, since Loop needs the mutex to see stop and leave.
      std::lock_guard lock(mutex);
      stop = true;
      queue.clear();
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
  }
};

Worker& W() {
  static Worker w;
  return w;
}

}  // namespace

void SdkThread::Post(std::function<void()> work) {
  Worker& w = W();
  {
    std::lock_guard lock(w.mutex);
    w.StartLocked();
    w.queue.push_back(std::move(work));
  }
  w.wake.notify_all();
}

void SdkThread::SetHeld(bool held) {
  Worker& w = W();
  {
    std::lock_guard lock(w.mutex);
    w.held = held;
  }
  w.wake.notify_all();
}

bool SdkThread::held() {
  std::lock_guard lock(W().mutex);
  return W().held;
}

size_t SdkThread::Drain() {
  Worker& w = W();
  if (IsCurrent()) return 0;  // draining from inside its own work would wait forever
  std::unique_lock lock(w.mutex);
  if (w.queue.empty() && !w.busy) return 0;
  w.StartLocked();
  size_t before = w.ran;
  w.draining = true;
  w.wake.notify_all();
  // Work that posts more does so while busy is still true, so this wait cannot end between the
  // two: one item that posts another gives a count of 2.
  w.idle.wait(lock, [&] { return w.queue.empty() && !w.busy; });
  w.draining = false;
  return w.ran - before;
}

size_t SdkThread::Pending() {
  std::lock_guard lock(W().mutex);
  return W().queue.size();
}

bool SdkThread::IsCurrent() {
  std::lock_guard lock(W().mutex);
  return W().thread.joinable() && std::this_thread::get_id() == W().id;
}

void SdkThread::Stop() { W().Join(); }

}  // namespace engine::sdk
