/*
 * Runs asynchronous operations from start to release on a per-frame step. Start executes an
 * operation and keeps an unfinished one in a shared list; Finish records the outcome and puts the
 * operation on a completion queue, and Update later calls the subscribers from that queue.
 * Handlers therefore run inside Update rather than inside Finish or AddSubscriber. The shared_ptr
 * count governs memory while refCount_ governs release, so a released operation can still exist as
 * an object, marked by released_.
 */
#include "platform/assets/resource_manager.h"

#include <deque>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {
namespace {

struct OperationState {
  std::vector<std::weak_ptr<AsyncOperationBase>> live;
  // Started and not done: kept alive until they finish or are released.
  std::vector<std::shared_ptr<AsyncOperationBase>> running;
  // Strong pointers, so an operation whose handles are all gone still survives until its
  // subscribers have been called.
  std::deque<std::shared_ptr<AsyncOperationBase>> completions;
  size_t pruneAt = 64;
};

// Never destroyed: operations may be freed by statics that go away at exit.
OperationState& S() {
  static OperationState* state = new OperationState;
  return *state;
}

class AssetOperationSystem : public System {
 public:
  void OnFrameStart() override { ResourceManager::Update(); }
  void OnShutdown() override { ResourceManager::ReleaseAll(); }
};

void EnsureSystem() {
  static AssetOperationSystem system;
  if (Engine::IsRunning() && !Engine::GetSystem<AssetOperationSystem>()) Engine::AddSystem(&system);
}

// A subscriber that re-subscribes itself forever would never let the frame go on.
constexpr int kMaxDeliveriesPerFrame = 1000000;

}  // namespace

namespace detail {
std::string ExceptionText(const std::exception_ptr& exception) {
  if (!exception) return {};
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}
}  // namespace detail

// ---- AsyncOperationBase ---------------------------------------------------------------------

void AsyncOperationBase::RequestUpdates() { wantsUpdates_ = true; }

void AsyncOperationBase::Finish(bool success, std::string errorText, std::exception_ptr exception) {
  // The first outcome stands: a second finish, or one that arrives after release, changes nothing.
  if (done_ || released_) return;
  done_ = true;
  status_ = success ? AsyncOperationStatus::Succeeded : AsyncOperationStatus::Failed;
  if (!success) {
    // A failure ends up with both an exception and a text, each made from the other when missing;
    // with neither given, both say "Operation failed".
    if (!exception)
      exception = std::make_exception_ptr(
          std::runtime_error(errorText.empty() ? std::string("Operation failed") : errorText));
    if (errorText.empty()) errorText = detail::ExceptionText(exception);
    exception_ = std::move(exception);
    errorText_ = std::move(errorText);
  }
  ResourceManager::QueueCompletion(this);
}

int AsyncOperationBase::AddSubscriber(std::function<void(const AsyncOperationHandle<>&)> handler) {
  int token = nextToken_++;
  subscribers_.push_back({token, std::move(handler)});
  if (done_) ResourceManager::QueueCompletion(this);
  return token;
}

// ---- ResourceManager ------------------------------------------------------------------------

std::shared_ptr<AsyncOperationBase> ResourceManager::Adopt(AsyncOperationBase* op) {
  // Nobody can release an operation that no handle names, so its last handle frees it.
  std::shared_ptr<AsyncOperationBase> owned(op, [](AsyncOperationBase* o) {
    Dispose(o);
    delete o;
  });
  // Must be set before Start, because Execute may finish at once and QueueCompletion needs self_
  // to get an owning pointer.
  op->self_ = owned;
  return owned;
}

void ResourceManager::Start(const std::shared_ptr<AsyncOperationBase>& op) {
  EnsureSystem();
  auto& s = S();
  s.live.push_back(op);
  if (s.live.size() >= s.pruneAt) {
    std::erase_if(s.live, [](const auto& w) { return w.expired(); });
    // Doubling spreads the cost of the sweep: if 50 of 64 survive, the next one waits for 100
    // entries; if 20 survive, for 64.
    s.pruneAt = std::max<size_t>(64, s.live.size() * 2);
  }
  if (op->started_) return;
  op->started_ = true;
  op->Execute();
  if (!op->done_ && !op->released_) s.running.push_back(op);
}

void ResourceManager::Acquire(const AsyncOperationHandle<>& handle) {
  if (handle.IsValid()) ++handle.operation()->refCount_;
}

void ResourceManager::Release(const AsyncOperationHandle<>& handle) {
  if (!handle.IsValid()) return;
  AsyncOperationBase* op = handle.operation().get();
  if (--op->refCount_ <= 0) Dispose(op);
}

void ResourceManager::Dispose(AsyncOperationBase* op) {
  if (op->released_) return;
  // Set before Destroy, so that a nested release of the same operation returns above instead of
  // tearing it down twice.
  op->released_ = true;
  op->refCount_ = 0;
  op->subscribers_.clear();
  op->Destroy();
  op->ClearResult();
}

void ResourceManager::QueueCompletion(AsyncOperationBase* op) {
  if (op->queued_ || op->released_) return;
  auto self = op->self_.lock();
  if (!self) return;
  op->queued_ = true;
  EnsureSystem();
  S().completions.push_back(std::move(self));
}

void ResourceManager::Update() {
  auto& s = S();
  {
    // A copy, because an Update may start operations that are appended to s.running and move its
    // storage.
    auto running = s.running;
    for (auto& op : running)
      if (op->wantsUpdates_ && !op->done_ && !op->released_) op->Update();
  }
  PruneRunning();

  int budget = kMaxDeliveriesPerFrame;
  while (!s.completions.empty() && budget > 0) {
    auto op = std::move(s.completions.front());
    s.completions.pop_front();
    op->queued_ = false;
    AsyncOperationHandle<> handle(op);
    while (!op->released_ && !op->subscribers_.empty() && budget-- > 0) {
      // Taken out of the list before the call, since the handler may add subscribers or release
      // the operation, which changes or clears that list.
      auto subscriber = std::move(op->subscribers_.front());
      op->subscribers_.erase(op->subscribers_.begin());
      try {
        subscriber.handler(handle);
      } catch (const std::exception& e) {
        Log::Exception(e.what());
      } catch (...) {
        Log::Exception("Unknown exception in an operation's Completed handler");
      }
    }
    // Subscribers are left here only when the budget ran out; they go back on the queue for the
    // next Update.
    if (!op->released_ && !op->subscribers_.empty()) QueueCompletion(op.get());
  }
  if (budget <= 0) Log::Error("Operation completions keep re-subscribing; the rest wait a frame");
  PruneRunning();
}

// Finished ones stay named by their handles, or go once none names them: after the list is
// rebuilt, so that freeing them cannot disturb it.
void ResourceManager::PruneRunning() {
  auto& s = S();
  std::vector<std::shared_ptr<AsyncOperationBase>> keep, finished;
  for (auto& op : s.running)
    (op->done_ || op->released_ ? finished : keep).push_back(std::move(op));
  s.running = std::move(keep);
  finished.clear();
}

void ResourceManager::ReleaseAll() {
  auto& s = S();
  // Moved to locals first, so that operations started or queued during disposal go to the fresh
  // lists and not to the ones being walked.
  auto live = std::move(s.live);
  s.live.clear();
  auto running = std::move(s.running);
  s.running.clear();
  auto completions = std::move(s.completions);
  s.completions.clear();
  for (auto& weak : live)
    if (auto op = weak.lock()) Dispose(op.get());
  running.clear();
  completions.clear();
}

int ResourceManager::LiveOperationCount() {
  int n = 0;
  for (auto& weak : S().live)
    if (auto op = weak.lock())
      if (!op->released_) ++n;
  return n;
}

}  // namespace engine
