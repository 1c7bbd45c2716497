#pragma once
// Starts, chains and releases asynchronous operations, and delivers their completions at the
// start of each frame (the engine's asset step), in the order they finished.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/assets/async_operation.h"

namespace engine {

class ResourceManager {
 public:
  // Done at once: succeeded when errorText is empty, else failed with that text.
  template <class T>
  static AsyncOperationHandle<T> CreateCompletedOperation(
      typename AsyncOperationOf<T>::Stored result, const std::string& errorText = {});
  template <class T>
  static AsyncOperationHandle<T> CreateCompletedOperationWithException(
      typename AsyncOperationOf<T>::Stored result, std::exception_ptr exception);

  // Waits for dependency, then runs callback(dependency) and completes as the operation it
  // returns does. It holds a reference to the dependency (and to what the callback returned)
  // until it is released itself, so an in-flight dependency stays alive for it. A failed
  // dependency fails the chain without calling callback; an exception thrown by callback fails it
  // with the exception's text.
  template <class T, class TDep, class F>
  static AsyncOperationHandle<T> CreateChainOperation(const AsyncOperationHandle<TDep>& dependency,
                                                      F callback);

  // Makes an operation of type Op (derived from AsyncOperationOf<R>) and starts it.
  template <class Op, class... Args>
  static AsyncOperationHandle<typename Op::ResultType> StartOperation(Args&&... args) {
    auto op = Adopt(new Op(std::forward<Args>(args)...));
    Start(op);
    return AsyncOperationHandle<typename Op::ResultType>(std::move(op));
  }

  static void Acquire(const AsyncOperationHandle<>& handle);
  // Drops one reference; the last one frees the operation. An invalid handle is ignored.
  static void Release(const AsyncOperationHandle<>& handle);

  // The frame-start step: running operations advance, then completions are delivered.
  static void Update();
  // Frees every live operation (engine shutdown).
  static void ReleaseAll();
  // Operations not yet freed.
  static int LiveOperationCount();

 private:
  friend class AsyncOperationBase;
  static std::shared_ptr<AsyncOperationBase> Adopt(AsyncOperationBase* op);
  static void Start(const std::shared_ptr<AsyncOperationBase>& op);
  static void Dispose(AsyncOperationBase* op);
  static void QueueCompletion(AsyncOperationBase* op);
  static void PruneRunning();
};

namespace detail {

template <class T>
class CompletedOperation : public AsyncOperationOf<T> {
 public:
  CompletedOperation(typename AsyncOperationOf<T>::Stored result, std::string errorText,
                     std::exception_ptr exception)
      : pending_(std::move(result)), error_(std::move(errorText)), exception_(exception) {
    this->SetDebugName("CompletedOperation");
  }

 protected:
  void Execute() override {
    bool success = error_.empty() && !exception_;
    this->Complete(std::move(pending_), success, std::move(error_), exception_);
  }

 private:
  typename AsyncOperationOf<T>::Stored pending_;
  std::string error_;
  std::exception_ptr exception_;
};

template <class T, class TDep>
class ChainOperation : public AsyncOperationOf<T> {
 public:
  using Callback = std::function<AsyncOperationHandle<T>(const AsyncOperationHandle<TDep>&)>;
  ChainOperation(AsyncOperationHandle<TDep> dependency, Callback callback)
      : dependency_(std::move(dependency)), callback_(std::move(callback)) {
    this->SetDebugName("ChainOperation<" + dependency_.DebugName() + ">");
  }

 protected:
  void Execute() override {
    if (!dependency_.IsValid()) {
      dependency_ = {};
      this->Complete({}, false, "Cannot chain on an invalid operation.");
      return;
    }
    ResourceManager::Acquire(dependency_);
    std::weak_ptr<AsyncOperationBase> self = this->WeakSelf();
    dependency_.Completed().Add([self](const AsyncOperationHandle<TDep>&) {
      if (auto op = self.lock()) static_cast<ChainOperation*>(op.get())->OnDependencyDone();
    });
  }
  void Destroy() override {
    ResourceManager::Release(dependency_);
    ResourceManager::Release(wrapped_);
    dependency_ = {};
    wrapped_ = {};
  }
  float Progress() const override {
    return (dependency_.PercentComplete() + wrapped_.PercentComplete()) * 0.5f;
  }

 private:
  void OnDependencyDone() {
    if (this->isReleased() || this->isDone()) return;
    if (dependency_.Status() != AsyncOperationStatus::Succeeded) {
      this->Complete({}, false, dependency_.ErrorText(), dependency_.OperationException());
      return;
    }
    try {
      wrapped_ = callback_(dependency_);
    } catch (...) {
      this->Complete({}, false, {}, std::current_exception());
      return;
    }
    if (!wrapped_.IsValid()) {
      this->Complete({}, false, "The chained step gave an invalid operation.");
      return;
    }
    std::weak_ptr<AsyncOperationBase> self = this->WeakSelf();
    wrapped_.Completed().Add([self](const AsyncOperationHandle<T>&) {
      if (auto op = self.lock()) static_cast<ChainOperation*>(op.get())->OnWrappedDone();
    });
  }
  void OnWrappedDone() {
    if (this->isReleased() || this->isDone()) return;
    bool success = wrapped_.Status() == AsyncOperationStatus::Succeeded;
    this->Complete(wrapped_.Result(), success, wrapped_.ErrorText(), wrapped_.OperationException());
  }

  AsyncOperationHandle<TDep> dependency_;
  AsyncOperationHandle<T> wrapped_;
  Callback callback_;
};

}  // namespace detail

template <class T>
AsyncOperationHandle<T> ResourceManager::CreateCompletedOperation(
    typename AsyncOperationOf<T>::Stored result, const std::string& errorText) {
  return StartOperation<detail::CompletedOperation<T>>(std::move(result), errorText,
                                                       std::exception_ptr());
}

template <class T>
AsyncOperationHandle<T> ResourceManager::CreateCompletedOperationWithException(
    typename AsyncOperationOf<T>::Stored result, std::exception_ptr exception) {
  return StartOperation<detail::CompletedOperation<T>>(std::move(result), std::string(),
                                                       std::move(exception));
}

template <class T, class TDep, class F>
AsyncOperationHandle<T> ResourceManager::CreateChainOperation(
    const AsyncOperationHandle<TDep>& dependency, F callback) {
  return StartOperation<detail::ChainOperation<T, TDep>>(
      dependency, typename detail::ChainOperation<T, TDep>::Callback(std::move(callback)));
}

}  // namespace engine
